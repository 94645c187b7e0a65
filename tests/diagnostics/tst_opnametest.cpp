#include "EigenGeluidServer.h"
#include "Opnamebestand.h"
#include "Speler.h"
#include "TestOmgeving.h"
#include "base/Bestanden.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The program run as a support engineer runs it, its lines without time
// stamps. Every wait lasts while the program works, however slowly a busy
// machine lets it: what it waits for comes while it runs, or not at all.
class Programma {
public:
    // `inHetKind` runs in the new process before the program starts.
    explicit Programma(const QStringList& args, const QString& server = {}, std::function<void()> inHetKind = {})
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!server.isEmpty())
            env.insert(QStringLiteral("PULSE_SERVER"), server);
        m_proces.setProcessEnvironment(env);
        if (inHetKind)
            m_proces.setChildProcessModifier(inHetKind);
        QObject::connect(&m_proces, &QProcess::finished, &m_proces,
                         [this] { m_duur = double(m_looptijd.elapsed()) / 1000; });
        m_proces.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        m_proces.waitForStarted();
        m_looptijd.start();
    }
    ~Programma()
    {
        m_proces.kill();
        m_proces.waitForFinished();
    }

    // The exit status, -1 after a crash or a kill, -2 when it stands still
    // without ending.
    int wacht()
    {
        if (!wachtOp([this] { return m_proces.state() == QProcess::NotRunning; }))
            return -2;
        return m_proces.exitStatus() == QProcess::NormalExit ? m_proces.exitCode() : -1;
    }
    // Seconds from the start to the end the test saw: more than the tool recorded.
    double looptijd() const { return m_duur.value_or(double(m_looptijd.elapsed()) / 1000); }
    // Waits until `klaar` holds; false when the program ended or stood still first.
    bool wachtOp(const std::function<bool()>& klaar) { return TestOmgeving::wachtTerwijlHetWerkt(m_proces, klaar); }
    // Waits for a line that starts with `begin`.
    bool wachtOpRegel(const QString& begin)
    {
        return wachtOp([&] {
            const QStringList r = regels();
            return std::any_of(r.cbegin(), r.cend(), [&](const QString& regel) { return regel.startsWith(begin); });
        });
    }
    QStringList regels()
    {
        m_uit += QString::fromUtf8(m_proces.readAllStandardOutput());
        QStringList uit;
        for (const QString& regel : m_uit.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            uit.append(regel.mid(regel.indexOf(QLatin1Char(' ')) + 1));
        return uit;
    }
    QProcess& proces() { return m_proces; }

private:
    QProcess m_proces;
    QString m_uit;
    QElapsedTimer m_looptijd;
    std::optional<double> m_duur;
};

struct Samenvatting {
    double seconden = -1, links = -1, rechts = -1;
    int aanroepen = -1;
};

std::optional<Samenvatting> samenvatting(const QString& regel)
{
    static const QRegularExpression vorm(QStringLiteral(
        R"(^\[opname-test\] (\d+\.\d) s, piek links \(microfoon\) (\d\.\d{3}), piek rechts \(app\) (\d\.\d{3}), )"
        R"((\d+) aanroepen, eerste: \d+ch/\d+B$)"));
    const auto treffer = vorm.match(regel);
    if (!treffer.hasMatch())
        return std::nullopt;
    return Samenvatting{treffer.captured(1).toDouble(), treffer.captured(2).toDouble(), treffer.captured(3).toDouble(),
                        treffer.captured(4).toInt()};
}

// What pactl printed, nothing when it failed.
std::optional<QString> pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished() || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The server's number of the stream the process plays.
std::optional<int> sinkInput(qint32 pid)
{
    const auto lijst =
        QJsonDocument::fromJson(pactl({"-f", "json", "list", "sink-inputs"}).value_or(QString()).toUtf8()).array();
    for (const auto& input : lijst) {
        const auto eigenschappen = input[QStringLiteral("properties")].toObject();
        if (eigenschappen.value(QStringLiteral("application.process.id")).toString() == QString::number(pid))
            return input[QStringLiteral("index")].toInt();
    }
    return std::nullopt;
}

// The longest stretch (in tenths of a second) where the right side is
// silent, and where it begins.
std::pair<int, int> langsteStilte(const Opnamebestand::Samples& samples)
{
    int langste = 0, nu = 0, eersteStil = -1;
    for (int tiende = 0; tiende < int(samples.seconden() * 10); ++tiende) {
        const bool stil = Opnamebestand::piekDb(samples.rechts, tiende / 10.0, (tiende + 1) / 10.0) <= -60;
        nu = stil ? nu + 1 : 0;
        if (nu > langste) {
            langste = nu;
            eersteStil = tiende - nu + 1;
        }
    }
    return {langste, eersteStil};
}

// Runs `opname` for a call of `lengte` seconds recorded to `pad`, and again
// for one twice as long while it sets `teKort`: the call ended too soon after
// what it had to show, as late as a busy machine let that come. Up to a call
// of 32 s. Each try starts without the file, or a wait for it to be readable
// would see the shorter try's.
template <typename Opname>
void langGenoeg(const QString& pad, double lengte, Opname opname)
{
    for (;; lengte *= 2) {
        bool teKort = false;
        QFile::remove(pad);
        QVERIFY(!QFileInfo::exists(pad));
        opname(lengte, teKort);
        if (QTest::currentTestFailed() || !teKort)
            return;
        QVERIFY2(2 * lengte <= 32, qPrintable(QStringLiteral("still too short a call at %1 s").arg(lengte)));
        qInfo("too short a call at %.0f s for what it had to show: again, twice as long", lengte);
    }
}

// The recording's length against the call's: the tool's own count (the time
// between its start and its stop), and the file as ffmpeg decodes it.
#define VERGELIJK_LENGTE(programma, som, pad, gevraagd)                                                                \
    do {                                                                                                               \
        const auto samples_ = Opnamebestand::decodeer(pad);                                                            \
        QVERIFY(samples_);                                                                                             \
        QVERIFY2((som).seconden >= (gevraagd)-0.05 && (som).seconden <= (programma).looptijd(),                        \
                 qPrintable(QStringLiteral("%1 s of %2 s").arg((som).seconden).arg((programma).looptijd())));          \
        QVERIFY2(std::fabs(samples_->seconden() - (som).seconden) <= 0.2,                                              \
                 qPrintable(QStringLiteral("file %1 s, call %2 s").arg(samples_->seconden()).arg((som).seconden)));    \
    } while (false)

} // namespace

// "--opname-test" on the test environment's PulseAudio: the stand-in app
// plays a 440 Hz tone at 0.25 on "callsink", a louder app beside it must not
// be heard, and a 1 kHz tone at 0.5 goes into the microphone ("micsink").
class TestOpnameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_map;

private Q_SLOTS:
    void init()
    {
        VEREIS_DIENST(Geluid);
        // The suite runs this program twice: once the cases that play into
        // the desktop's one microphone or run a player under Teams' name,
        // one program at a time, and once the rest, beside everything else.
        static const QStringList losVanDeRest{"eenMonitorIsGeenMicrofoon",
                                              "naKill9Leesbaar",
                                              "appVerhuist",
                                              "spelerPauzeert",
                                              "recorderStaatStil",
                                              "serverHerstart",
                                              "schrijfFoutEnWeerVerder",
                                              "volumeInDeMixer"};
        const QString deel = qEnvironmentVariable("VELMOR_OPNAMETEST_DEEL");
        if (!deel.isEmpty()
            && (deel == QLatin1String("los")) != losVanDeRest.contains(QLatin1String(QTest::currentTestFunction())))
            QSKIP("in the suite's other run of this program");
    }

    void neemtEenAppOp_data()
    {
        QTest::addColumn<bool>("microfoon");
        QTest::newRow("with the microphone") << true;
        QTest::newRow("zonder-mic") << false;
    }
    void neemtEenAppOp()
    {
        QFETCH(bool, microfoon);
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        Speler luid({600, 0.9, 60, 2}, QStringLiteral("callsink"));
        Speler stem({1000, 0.5}, QStringLiteral("micsink"));
        QVERIFY(app.speelt() && luid.speelt() && stem.speelt());

        const QString pad = m_map.filePath(QStringLiteral("opname %1.m4a").arg(QTest::currentDataTag()));
        QStringList args{"--opname-test", QString::number(app.pid()), "3", pad};
        if (!microfoon)
            args.prepend(QStringLiteral("zonder-mic"));
        Programma programma(args);
        QCOMPARE(programma.wacht(), 0);
        const QStringList regels = programma.regels();
        QCOMPARE(regels.size(), 2);
        const QString begin = microfoon
            ? QStringLiteral("[opname-test] 1 processen, kanalen per buffer [1, 2], 48000 Hz, microfoon \"")
            : QStringLiteral("[opname-test] 1 processen, kanalen per buffer [2], 48000 Hz, microfoon uit");
        QVERIFY2(regels[0].startsWith(begin), qPrintable(regels[0]));
        const auto som = samenvatting(regels[1]);
        QVERIFY2(som, qPrintable(regels[1]));
        // The tool sleeps its time on the wall clock: on a loaded machine it wakes late.
        QVERIFY2(som->seconden >= 2.95 && som->seconden <= programma.looptijd(), qPrintable(regels[1]));
        QVERIFY2(std::fabs(som->links - (microfoon ? 0.5 : 0.0)) <= 0.01, qPrintable(regels[1]));
        QVERIFY2(std::fabs(som->rechts - 0.25) <= 0.01, qPrintable(regels[1]));
        QVERIFY(som->aanroepen > 0);

        const auto stroom = Opnamebestand::lees(pad);
        QVERIFY(stroom);
        QCOMPARE(stroom->codec, QStringLiteral("aac"));
        QCOMPARE(stroom->rate, 48000);
        QCOMPARE(stroom->kanalen, 2);
        QCOMPARE(stroom->indeling, QStringLiteral("stereo"));
        // A silent channel costs next to nothing, so the bit rate holds for two
        // sounding ones. On a file this short the fragments' headers and the
        // encoder's bit reservoir move the measured rate by a tenth or more.
        if (microfoon)
            QVERIFY2(stroom->bitrate >= 80000 && stroom->bitrate <= 120000,
                     qPrintable(QString::number(stroom->bitrate)));
        QVERIFY2(std::fabs(stroom->duur - som->seconden) <= 0.2, qPrintable(QString::number(stroom->duur)));

        // The loud app (0.9, about -1 dB) would stand out on the right.
        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        const double links =
            microfoon ? Opnamebestand::niveauDb(samples->links) : Opnamebestand::piekDb(samples->links);
        const double rechts = Opnamebestand::niveauDb(samples->rechts);
        if (microfoon)
            QVERIFY2(std::fabs(links + 6) <= 1, qPrintable(QString::number(links)));
        else
            QVERIFY2(links <= -90, qPrintable(QString::number(links)));
        QVERIFY2(std::fabs(rechts + 12) <= 1, qPrintable(QString::number(rechts)));
    }

    void geenGeluidIsEenFout_data()
    {
        QTest::addColumn<QString>("doel");
        QTest::newRow("a process that plays nothing") << QString::number(QCoreApplication::applicationPid());
        QTest::newRow("teams, not playing") << QStringLiteral("teams");
        QTest::newRow("not a process id") << QStringLiteral("12abc");
    }
    void geenGeluidIsEenFout()
    {
        QFETCH(QString, doel);
        const QString pad = m_map.filePath(QStringLiteral("leeg.m4a"));
        Programma programma({"--opname-test", doel, "1", pad});
        QCOMPARE(programma.wacht(), 1);
        QCOMPARE(programma.regels(), QStringList{"[opname-test] fout: de app speelt geen geluid af"});
        QVERIFY(!QFile::exists(pad));
    }

    // Where the recording goes, as a shell's ">" would take it: missing
    // folders are made, for the user alone; a FIFO another program reads, a
    // device and a link are written into. A FIFO nobody reads and a folder
    // are said in Dutch at once, with status 1.
    void uitvoer_data()
    {
        QTest::addColumn<QString>("soort");
        QTest::addColumn<QString>("fout"); // after "[opname-test] fout: "; empty: the recording is made
        QTest::newRow("missing folders") << "nieuwe mappen"
                                         << "";
        QTest::newRow("a FIFO with a reader") << "fifo"
                                              << "";
        QTest::newRow("a FIFO without a reader")
            << "fifo zonder lezer"
            << "bestand: niemand leest aan de andere kant (geen lezer of geen apparaat)";
        QTest::newRow("a folder") << "map"
                                  << "bestand: dit is een map, geen bestand";
        QTest::newRow("a character device") << "/dev/null"
                                            << "";
        QTest::newRow("a link to a file") << "link"
                                          << "";
    }
    void uitvoer()
    {
        QFETCH(QString, soort);
        QFETCH(QString, fout);
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        QTemporaryDir map;
        QString pad = map.filePath(QStringLiteral("opname.m4a"));
        const QString doel = map.filePath(QStringLiteral("doel.m4a"));
        QProcess lezer; // the other end of the FIFO
        if (soort == QLatin1String("nieuwe mappen")) {
            pad = map.filePath(QStringLiteral("een/twee/opname.m4a"));
        } else if (soort.startsWith(QLatin1String("fifo"))) {
            QCOMPARE(::mkfifo(QFile::encodeName(pad).constData(), 0600), 0);
            if (soort == QLatin1String("fifo")) {
                lezer.setStandardOutputFile(doel);
                lezer.start(QStringLiteral("cat"), {pad});
                QVERIFY(lezer.waitForStarted());
            }
        } else if (soort == QLatin1String("map")) {
            QVERIFY(QDir().mkdir(pad));
        } else if (soort == QLatin1String("link")) {
            QVERIFY(QFile(doel).open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(doel, pad));
        } else {
            pad = soort;
        }

        Programma programma({"--opname-test", QString::number(app.pid()), "1", pad, "zonder-mic"});
        const int status = programma.wacht();
        const QStringList regels = programma.regels();
        qInfo("%s: status %d after %.2f s: %s", qPrintable(soort), status, programma.looptijd(),
              qPrintable(regels.join(u'|')));
        if (!fout.isEmpty()) {
            QCOMPARE(status, 1);
            QCOMPARE(regels, QStringList{QStringLiteral("[opname-test] fout: ") + fout});
            return;
        }
        QCOMPARE(status, 0);
        const auto som = samenvatting(regels.value(1));
        QVERIFY2(som, qPrintable(regels.join(u'\n')));
        if (soort == QLatin1String("fifo"))
            QCOMPARE(TestOmgeving::wachtOpEinde(lezer), 0);
        if (soort == QLatin1String("nieuwe mappen"))
            for (const QString& nieuw : {QStringLiteral("een"), QStringLiteral("een/twee")})
                QCOMPARE(QFileInfo(map.filePath(nieuw)).permissions(),
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                             | QFile::ExeUser);
        if (soort != QLatin1String("/dev/null")) {
            const QString geschreven = soort == QLatin1String("nieuwe mappen") ? pad : doel;
            const auto samples = Opnamebestand::decodeer(geschreven);
            QVERIFY(samples);
            QVERIFY2(std::fabs(samples->seconden() - som->seconden) <= 0.2, qPrintable(regels.join(u'\n')));
        }
    }

    // Without a real microphone the default source is what an output plays:
    // that must not count as one, or the caller ends up on both sides.
    void eenMonitorIsGeenMicrofoon()
    {
        EigenGeluidServer server;
        QVERIFY2(server.fout().isEmpty(), qPrintable(server.fout()));
        Speler app({440, 0.25}, QStringLiteral("uitsink"), server.adres());
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("zonder microfoon.m4a"));
        Programma programma({"--opname-test", QString::number(app.pid()), "2", pad}, server.adres());
        QCOMPARE(programma.wacht(), 0);
        const QStringList regels = programma.regels();
        QVERIFY(!regels.isEmpty());
        QVERIFY2(regels[0].endsWith(QLatin1String(" Hz, microfoon uit")), qPrintable(regels[0]));
        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        QVERIFY2(Opnamebestand::piekDb(samples->links) <= -90,
                 qPrintable(QString::number(Opnamebestand::piekDb(samples->links))));
        QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts) + 12) <= 1);
    }

    // Killed mid-recording, the file still plays up to its last second or so.
    void naKill9Leesbaar()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("afgebroken.m4a"));
        Programma programma({"--opname-test", QString::number(app.pid()), "30", pad});
        QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 4.0; }));
        programma.proces().kill();
        QCOMPARE(programma.wacht(), -1);

        const auto stroom = Opnamebestand::lees(pad);
        QVERIFY(stroom);
        QCOMPARE(stroom->kanalen, 2);
        QVERIFY2(Opnamebestand::leesbaar(pad) >= 3.5, qPrintable(QString::number(Opnamebestand::leesbaar(pad))));
    }

    // The app's stream moves to another output mid-call: the stream that
    // recorded it dies, and the recorder follows it to its new place.
    void appVerhuist()
    {
        const QString elders = QStringLiteral("elders%1").arg(QCoreApplication::applicationPid());
        const auto module = pactl({"load-module", "module-null-sink", "sink_name=" + elders});
        QVERIFY(module);
        auto opruimen = qScopeGuard([&] { pactl({"unload-module", *module}); });
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const auto input = sinkInput(app.pid());
        QVERIFY(input);

        const QString pad = m_map.filePath(QStringLiteral("verhuisd.m4a"));
        Programma programma({"--opname-test", QString::number(app.pid()), "4", pad, "zonder-mic"});
        QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 1.0; }));
        QVERIFY(pactl({"move-sink-input", QString::number(*input), elders}));
        QCOMPARE(programma.wacht(), 0);
        const auto som = samenvatting(programma.regels().value(1));
        QVERIFY2(som, qPrintable(programma.regels().join(u'\n')));
        VERGELIJK_LENGTE(programma, *som, pad, 4.0);

        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        const double laatste =
            Opnamebestand::niveauDb(samples->rechts, samples->seconden() - 1, samples->seconden() - 0.1);
        QVERIFY2(std::fabs(laatste + 12) <= 1, qPrintable(QString::number(laatste)));
    }

    // A player that stops delivering for a while: the recording goes on in
    // one file of the full length, silent on the right for as long as the
    // player stood still. Without a microphone nothing else keeps time. On a
    // busy machine the pause can come so late that the call ends in it.
    void spelerPauzeert()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("met pauze.m4a"));
        langGenoeg(pad, 8, [&](double lengte, bool& teKort) {
            Programma programma(
                {"--opname-test", QString::number(app.pid()), QString::number(lengte), pad, "zonder-mic"});
            QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 1.0; }));
            QElapsedTimer pauze;
            pauze.start();
            app.pauzeer();
            QTest::qWait(2000);
            app.hervat();
            const double gepauzeerd = double(pauze.elapsed()) / 1000;
            // Counted from the tool's start, so never earlier than in the recording.
            const double hervatOp = programma.looptijd();
            QCOMPARE(programma.wacht(), 0);
            const auto som = samenvatting(programma.regels().value(1));
            QVERIFY2(som, qPrintable(programma.regels().join(u'\n')));
            VERGELIJK_LENGTE(programma, *som, pad, lengte);

            const auto samples = Opnamebestand::decodeer(pad);
            QVERIFY(samples);
            const auto [langste, eersteStil] = langsteStilte(*samples);
            const QString gezien =
                QStringLiteral("%1 tenths silent from %2 of %3 s, paused %4 s, playing again at %5 s")
                    .arg(langste)
                    .arg(eersteStil)
                    .arg(samples->seconden())
                    .arg(gepauzeerd)
                    .arg(hervatOp);
            qInfo("%s", qPrintable(gezien));
            teKort = hervatOp >= lengte - 1 || eersteStil + langste >= int(samples->seconden() * 10) - 1;
            if (teKort)
                return;
            // The player's own buffer of 20 ms and the tenths counted round it.
            QVERIFY2(std::abs(langste - gepauzeerd * 10) <= 3, qPrintable(gezien));
            QVERIFY2(eersteStil >= 5, qPrintable(gezien));
            QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, 0.2, eersteStil / 10.0 - 0.2) + 12) <= 1);
            const double na = (eersteStil + langste) / 10.0 + 0.3;
            if (na < samples->seconden() - 0.3)
                QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, na, samples->seconden() - 0.1) + 12) <= 1);
        });
    }

    // The recorder itself stands still (a stalled machine): what the server
    // kept meanwhile lands where it belongs, not after a gap as long as the
    // stall. The stall is timed as it happened, however long a busy machine
    // makes it. A call that ends before the held-back sound has come in ends
    // with what had come (silence to its end): then there is nothing to see.
    void recorderStaatStil()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("stilgezet.m4a"));
        langGenoeg(pad, 6, [&](double lengte, bool& teKort) {
            Programma programma(
                {"--opname-test", QString::number(app.pid()), QString::number(lengte), pad, "zonder-mic"});
            QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 1.0; }));
            const auto pid = pid_t(programma.proces().processId());
            QElapsedTimer stilstand;
            stilstand.start();
            ::kill(pid, SIGSTOP);
            QTest::qWait(2000);
            ::kill(pid, SIGCONT);
            const double stil = double(stilstand.elapsed()) / 1000;
            QCOMPARE(programma.wacht(), 0);
            const auto som = samenvatting(programma.regels().value(1));
            QVERIFY2(som, qPrintable(programma.regels().join(u'\n')));
            VERGELIJK_LENGTE(programma, *som, pad, lengte);
            const auto samples = Opnamebestand::decodeer(pad);
            QVERIFY(samples);
            const auto [langste, eersteStil] = langsteStilte(*samples);
            const QString gezien = QStringLiteral("%1 tenths silent from %2 of %3 s, stood still %4 s")
                                       .arg(langste)
                                       .arg(eersteStil)
                                       .arg(samples->seconden())
                                       .arg(stil);
            qInfo("%s", qPrintable(gezien));
            teKort = eersteStil + langste >= int(samples->seconden() * 10) - 1;
            if (teKort)
                return;
            // No gap where the recorder stood. (On a loaded machine the
            // player itself may stall for a moment; that is the player's
            // silence.)
            QVERIFY2(langste < (stil - 0.5) * 10, qPrintable(gezien));
        });
    }

    // The sound server dies mid-call and the desktop starts it again: the
    // recorder reconnects, the time it was away is silence in its place, and
    // the log says so. The server comes back as late as a busy machine makes
    // it: a call that ends before the recorder is back, or before a second
    // of the sound is, shows too little.
    void serverHerstart()
    {
        EigenGeluidServer server;
        QVERIFY2(server.fout().isEmpty(), qPrintable(server.fout()));
        Speler app({440, 0.25}, QStringLiteral("uitsink"), server.adres(), {QString(), true});
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("herstart.m4a"));
        langGenoeg(pad, 8, [&](double lengte, bool& teKort) {
            Programma programma({"--opname-test", QString::number(app.pid()), QString::number(lengte), pad},
                                server.adres());
            QVERIFY2(programma.wachtOpRegel(QStringLiteral("[opname-test] 1 processen")),
                     qPrintable(programma.regels().join(u'\n')));
            QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 2.0; }));
            server.herstart();
            QVERIFY2(server.fout().isEmpty(), qPrintable(server.fout()));
            // A call may end before the recorder is back.
            const bool terug = programma.wachtOpRegel(QStringLiteral("[opname] geluidsserver terug na "));
            QCOMPARE(programma.wacht(), 0);
            teKort = !terug;
            if (teKort)
                return;
            const QStringList regels = programma.regels();
            QVERIFY2(regels.contains(
                         QStringLiteral("[opname] geluidsserver weggevallen; de opname gaat door zodra hij terug is")),
                     qPrintable(regels.join(u'\n')));
            const auto som = samenvatting(regels.last());
            QVERIFY2(som, qPrintable(regels.join(u'\n')));
            VERGELIJK_LENGTE(programma, *som, pad, lengte);

            const auto samples = Opnamebestand::decodeer(pad);
            QVERIFY(samples);
            const auto [langste, eersteStil] = langsteStilte(*samples);
            qInfo("%d tenths silent from %d of %.1f s", langste, eersteStil, samples->seconden());
            QVERIFY2(langste >= 1 && eersteStil >= 15,
                     qPrintable(QStringLiteral("%1 from %2").arg(langste).arg(eersteStil)));
            QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, 0.2, eersteStil / 10.0 - 0.2) + 12) <= 1);
            // A second at least of the sound back.
            const double na = (eersteStil + langste) / 10.0 + 0.3;
            teKort = na >= samples->seconden() - 1;
            if (!teKort)
                QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, na, samples->seconden() - 0.1) + 12) <= 1);
        });
    }

    // The file cannot grow mid-call (a full disk, or a file at the size the
    // system allows it) and then can again: the pieces that could not be
    // written are left out whole, the file decodes cleanly to its end and
    // has the sound from after it could grow again. A limit on the size of
    // the tool's files stands in for the full disk, for any user.
    void schrijfFoutEnWeerVerder()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("vol.m4a"));
        // Past the limit a write fails (EFBIG) instead of ending the process.
        Programma programma({"--opname-test", QString::number(app.pid()), "9", pad, "zonder-mic"}, {},
                            [] { ::signal(SIGXFSZ, SIG_IGN); });
        QVERIFY(programma.wachtOp([&] { return Opnamebestand::leesbaar(pad) >= 2.0; }));
        // Room for a part of the next piece, so that it is cut off midway;
        // held still meanwhile, the tool writes nothing past what was measured.
        const auto pid = pid_t(programma.proces().processId());
        ::kill(pid, SIGSTOP);
        rlimit grens{rlim_t(QFileInfo(pad).size() + 1000), RLIM_INFINITY};
        const int gezet = ::prlimit(pid, RLIMIT_FSIZE, &grens, nullptr);
        ::kill(pid, SIGCONT);
        QCOMPARE(gezet, 0);
        const QString reden = bestandsReden(EFBIG);
        QVERIFY2(programma.wachtOpRegel(QStringLiteral("[opname] schrijven: ") + reden),
                 qPrintable(programma.regels().join(u'\n')));
        grens.rlim_cur = RLIM_INFINITY;
        QCOMPARE(::prlimit(pid, RLIMIT_FSIZE, &grens, nullptr), 0);
        QCOMPARE(programma.wacht(), 1);
        const QStringList regels = programma.regels();
        const QRegularExpression fout(QStringLiteral(R"(^\[opname-test\] fout: schrijven: %1 )"
                                                     R"(\(\d+ keer mislukt, \d+\.\d s niet in het bestand\)$)")
                                          .arg(QRegularExpression::escape(reden)));
        QVERIFY2(fout.match(regels.last()).hasMatch(), qPrintable(regels.join(u'\n')));
        const auto som = samenvatting(regels.value(regels.size() - 2));
        QVERIFY2(som, qPrintable(regels.join(u'\n')));

        QCOMPARE(Opnamebestand::decodeerFouten(pad), QString());
        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        // What the file holds is what the tool says it recorded.
        QVERIFY2(std::fabs(samples->seconden() - som->seconden) <= 0.2,
                 qPrintable(QStringLiteral("file %1 s, said %2 s").arg(samples->seconden()).arg(som->seconden)));
        QVERIFY(
            std::fabs(Opnamebestand::niveauDb(samples->rechts, samples->seconden() - 1, samples->seconden() - 0.1) + 12)
            <= 1);
        QVERIFY(QFileInfo(pad).permissions()
                == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    }

    // The user turned the app down in the desktop's mixer: the caller is
    // recorded at the app's own level. Muted, there is nothing to undo, and
    // the log says so.
    void volumeInDeMixer_data()
    {
        QTest::addColumn<QStringList>("instelling");
        QTest::addColumn<bool>("gedempt");
        QTest::newRow("20 %") << QStringList{"set-sink-input-volume", "20%"} << false;
        QTest::newRow("muted") << QStringList{"set-sink-input-mute", "1"} << true;
    }
    void volumeInDeMixer()
    {
        QFETCH(QStringList, instelling);
        QFETCH(bool, gedempt);
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const auto input = sinkInput(app.pid());
        QVERIFY(input);
        QVERIFY(pactl({instelling[0], QString::number(*input), instelling[1]}));
        const QString pad = m_map.filePath(QStringLiteral("zacht %1.m4a").arg(QTest::currentDataTag()));
        Programma programma({"--opname-test", QString::number(app.pid()), "2", pad, "zonder-mic"});
        QCOMPARE(programma.wacht(), 0);
        const QStringList regels = programma.regels();
        const QString melding = QStringLiteral("[opname] de app staat gedempt in de mixer; de beller is niet te horen");
        QCOMPARE(regels.contains(melding), gedempt);
        const auto som = samenvatting(regels.last());
        QVERIFY2(som, qPrintable(regels.join(u'\n')));
        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        const double niveau = Opnamebestand::niveauDb(samples->rechts, 0.2, samples->seconden() - 0.2);
        if (gedempt) {
            QCOMPARE(som->rechts, 0.0);
        } else {
            QVERIFY2(std::fabs(som->rechts - 0.25) <= 0.03, qPrintable(regels.last()));
            QVERIFY2(std::fabs(niveau + 12) <= 1, qPrintable(QString::number(niveau)));
        }
    }

    // "teams" records what the app knows as Teams: here a player that runs
    // under the Linux client's name.
    void teamsAlsDoel()
    {
        Speler teams({440, 0.25}, QStringLiteral("callsink"), {}, {QStringLiteral("teams-for-linux")});
        QVERIFY(teams.speelt());
        const QString pad = m_map.filePath(QStringLiteral("teams.m4a"));
        Programma programma({"--opname-test", "teams", "2", pad, "zonder-mic"});
        QCOMPARE(programma.wacht(), 0);
        const QStringList regels = programma.regels();
        QVERIFY2(regels.value(0).startsWith(QLatin1String("[opname-test] 1 processen, kanalen per buffer [2]")),
                 qPrintable(regels.join(u'\n')));
        const auto som = samenvatting(regels.value(1));
        QVERIFY2(som && std::fabs(som->rechts - 0.25) <= 0.01, qPrintable(regels.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestOpnameTest)
#include "tst_opnametest.moc"
