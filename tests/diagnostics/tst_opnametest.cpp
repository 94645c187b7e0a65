#include "EigenGeluidServer.h"
#include "Opnamebestand.h"
#include "Speler.h"
#include "TestOmgeving.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The program run as a support engineer runs it, its lines without time stamps.
class Programma {
public:
    explicit Programma(const QStringList& args, const QString& server = {})
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!server.isEmpty())
            env.insert(QStringLiteral("PULSE_SERVER"), server);
        m_proces.setProcessEnvironment(env);
        m_proces.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
    }
    ~Programma()
    {
        m_proces.kill();
        m_proces.waitForFinished();
    }

    // The exit status, -1 after a crash or a kill.
    int wacht()
    {
        if (!m_proces.waitForFinished(60000))
            return -1;
        return m_proces.exitStatus() == QProcess::NormalExit ? m_proces.exitCode() : -1;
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

} // namespace

// "--opname-test" on the test environment's PulseAudio: the stand-in app
// plays a 440 Hz tone at 0.25 on "callsink", a louder app beside it must not
// be heard, and a 1 kHz tone at 0.5 goes into the microphone ("micsink").
class TestOpnameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_map;

private Q_SLOTS:
    void init() { VEREIS_DIENST(Geluid); }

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
        QVERIFY2(som->seconden >= 3.0 && som->seconden <= 3.5, qPrintable(regels[1]));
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
        // sounding ones.
        if (microfoon)
            QVERIFY2(stroom->bitrate >= 86000 && stroom->bitrate <= 106000,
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
        QTest::newRow("teams, not installed") << QStringLiteral("teams");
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

    // Without a real microphone the default source is what an output plays:
    // that must not count as one, or the caller ends up on both sides.
    void eenMonitorIsGeenMicrofoon()
    {
        EigenGeluidServer server;
        QVERIFY2(server.fout().isEmpty(), qPrintable(server.fout()));
        Speler app({440, 0.25}, QStringLiteral("uitsink"), server.adres());
        QVERIFY(app.isGestart());
        {
            const QByteArray gedeeld = qgetenv("PULSE_SERVER");
            qputenv("PULSE_SERVER", server.adres().toUtf8());
            const bool ok = app.speelt();
            qputenv("PULSE_SERVER", gedeeld);
            QVERIFY(ok);
        }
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
        QTRY_VERIFY_WITH_TIMEOUT(Opnamebestand::leesbaar(pad) >= 4.0, 20000);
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
        QTRY_VERIFY_WITH_TIMEOUT(Opnamebestand::leesbaar(pad) >= 1.0, 20000);
        QVERIFY(pactl({"move-sink-input", QString::number(*input), elders}));
        QCOMPARE(programma.wacht(), 0);

        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        QVERIFY2(std::fabs(samples->seconden() - 4) <= 0.25, qPrintable(QString::number(samples->seconden())));
        const double laatste = Opnamebestand::niveauDb(samples->rechts, 3.0, 3.9);
        QVERIFY2(std::fabs(laatste + 12) <= 1, qPrintable(QString::number(laatste)));
    }

    // A player that stops delivering for a while: the recording goes on in
    // one file of the full length, silent on the right meanwhile. Without a
    // microphone nothing else keeps time.
    void spelerPauzeert()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.speelt());
        const QString pad = m_map.filePath(QStringLiteral("met pauze.m4a"));
        Programma programma({"--opname-test", QString::number(app.pid()), "6", pad, "zonder-mic"});
        QTRY_VERIFY_WITH_TIMEOUT(Opnamebestand::leesbaar(pad) >= 1.0, 20000);
        app.pauzeer();
        QTest::qWait(2000);
        app.hervat();
        QCOMPARE(programma.wacht(), 0);

        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        QVERIFY2(std::fabs(samples->seconden() - 6) <= 0.25, qPrintable(QString::number(samples->seconden())));
        // The longest silent stretch on the right, in tenths of a second.
        int langste = 0, nu = 0, eersteStil = -1;
        for (int tiende = 0; tiende < int(samples->seconden() * 10); ++tiende) {
            const bool stil = Opnamebestand::piekDb(samples->rechts, tiende / 10.0, (tiende + 1) / 10.0) <= -60;
            nu = stil ? nu + 1 : 0;
            if (nu > langste) {
                langste = nu;
                eersteStil = tiende - nu + 1;
            }
        }
        QVERIFY2(langste >= 15 && langste <= 25, qPrintable(QString::number(langste)));
        QVERIFY(eersteStil >= 5);
        QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, 0.2, eersteStil / 10.0 - 0.2) + 12) <= 1);
        QVERIFY(std::fabs(Opnamebestand::niveauDb(samples->rechts, (eersteStil + langste) / 10.0 + 0.3) + 12) <= 1);
    }
};

QTEST_GUILESS_MAIN(TestOpnameTest)
#include "tst_opnametest.moc"
