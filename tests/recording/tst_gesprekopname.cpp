#include "LogVanger.h"
#include "NepAacSchrijver.h"
#include "NepAudioCapture.h"
#include "NepWorkspace.h"
#include "base/Instellingen.h"
#include "recording/GesprekOpname.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <ctime>

#include <sys/stat.h>

using namespace std::chrono_literals;
using Kant = AudioCapture::Kant;

namespace {

constexpr qint32 teamsPid = 4242;

// 2025-03-07 14:15 in Amsterdam, where the tests run (TZ).
QDateTime kwartOverTwee(int seconden = 0) { return QDateTime(QDate(2025, 3, 7), QTime(13, 15, seconden), Qt::UTC); }

// Counts the sweeps.
class Beleid : public GesprekOpname {
public:
    using GesprekOpname::GesprekOpname;
    int opgeruimd = 0;
    void ruimOp() override
    {
        ++opgeruimd;
        GesprekOpname::ruimOp();
    }
};

// A policy on fakes, recording into a folder of its own; Teams is the
// process teamsPid once the test lets it play.
struct Opzet {
    VirtueleKlok klok{kwartOverTwee()};
    QTemporaryDir tijdelijk;
    QString map = tijdelijk.filePath(QStringLiteral("opnames"));
    Instellingen instellingen{tijdelijk.filePath(QStringLiteral("velmor.conf"))};
    NepWorkspace workspace;
    NepAudioCapture capture;
    NepAacSchrijver schrijver;
    // The sound server is asked in line, so that the virtual clock alone
    // decides when each look happens.
    Beleid opname{{klok,
                   instellingen,
                   workspace,
                   {capture, schrijver, klok},
                   [](qint32 pid, const QString&) { return pid == teamsPid; },
                   [](const std::function<void()>& werk) { werk(); }}};

    Opzet()
    {
        instellingen.setOpnemen(true);
        instellingen.setOpnameMap(map);
        capture.microfoon = AudioCapture::Microfoon{QStringLiteral("mic"), QStringLiteral("Microfoon"), 1};
    }
    void teamsSpeelt() { capture.spelend = {{1, QStringLiteral("/usr/bin/ander")}, {teamsPid, {}}}; }
    QStringList bestanden() const { return QDir(map).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }
    // What the capture would hand over in `seconden`: the voice at 0.5 on
    // the microphone, the caller at 0.25 in stereo.
    void gesprek(int seconden)
    {
        capture.lever(AudioCapture::StroomBegint{1, Kant::microfoon});
        capture.lever(AudioCapture::StroomBegint{2, Kant::app});
        for (int i = 0; i < seconden * 10; ++i) {
            capture.lever(buffer(1, 1, 0.5f));
            capture.lever(buffer(2, 2, -0.25f));
        }
    }
    static AudioCapture::Levering buffer(int stroom, int kanalen, float waarde)
    {
        const std::vector<float> samples(size_t(4800 * kanalen), waarde);
        return AudioCapture::Buffer{
            stroom, kanalen,
            QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)))};
    }
};

// A sound server that answers only when the test lets it, and notes on
// which thread it was asked.
class TrageCapture : public NepAudioCapture {
public:
    QSemaphore binnen, verder;
    std::atomic<bool> opGuiDraad = false;

    QList<Proces> spelendeProcessen() override
    {
        wacht();
        return NepAudioCapture::spelendeProcessen();
    }
    Gemaakt maak(const Vraag& vraag) override
    {
        wacht();
        return NepAudioCapture::maak(vraag);
    }

private:
    void wacht()
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            opGuiDraad = true;
        binnen.release();
        verder.acquire();
    }
};

OpnameLijn teamsLijn(const QString& id = QStringLiteral("teams-1"), const QString& nummer = QStringLiteral("+3161234"))
{
    return {id, nummer, false, kwartOverTwee()};
}

bool maakBestand(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TestGesprekOpname : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
    }

    // The name is taken when the file is made, in the folder as it is then.
    void bestandsnamen_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("uitgaand");
        QTest::addColumn<QStringList>("bestaand");
        QTest::addColumn<QString>("verwacht");
        const QString inkomend = QStringLiteral("Gesprek 2025-03-07 14.15 inkomend +31612345678");
        QTest::newRow("incoming") << "+31 6-1234 5678" << false << QStringList{} << inkomend + ".m4a";
        QTest::newRow("taken") << "+31 6-1234 5678" << false << QStringList{inkomend + ".m4a"} << inkomend + " 2.m4a";
        QTest::newRow("taken twice, a gap")
            << "+31612345678" << false << QStringList{inkomend + ".m4a", inkomend + " 2.m4a", inkomend + " 4.m4a"}
            << inkomend + " 3.m4a";
        QTest::newRow("outgoing, anonymous")
            << "anoniem" << true << QStringList{} << "Gesprek 2025-03-07 14.15 uitgaand.m4a";
        // Other scripts' digits, path characters and controls never reach the name.
        QTest::newRow("no path, no other digits") << QString::fromUtf8("../+31\n/٣١٢..\\06") << false << QStringList{}
                                                  << "Gesprek 2025-03-07 14.15 inkomend +3106.m4a";
        QTest::newRow("at most 32") << QString(40, QLatin1Char('7')) << false << QStringList{}
                                    << "Gesprek 2025-03-07 14.15 inkomend " + QString(32, QLatin1Char('7')) + ".m4a";
    }
    void bestandsnamen()
    {
        QFETCH(QString, nummer);
        QFETCH(bool, uitgaand);
        QFETCH(QStringList, bestaand);
        QFETCH(QString, verwacht);
        Opzet o;
        QVERIFY(QDir().mkpath(o.map));
        for (const QString& naam : std::as_const(bestaand))
            QVERIFY(maakBestand(o.map + QLatin1Char('/') + naam));
        o.teamsSpeelt();

        o.opname.start({QStringLiteral("teams-1"), nummer, uitgaand, kwartOverTwee(30)});
        o.klok.vooruit(0ms);
        QVERIFY(o.opname.neemtOp(QStringLiteral("teams-1")));
        QCOMPARE(o.schrijver.laatste->pad, o.map + QLatin1Char('/') + verwacht);
        QStringList alle = bestaand << verwacht;
        alle.sort();
        QCOMPARE(o.bestanden(), alle);
        QVERIFY(GesprekOpname::isOpnameNaam(verwacht));
    }

    // Two calls of one number in one minute, both still waiting for Teams'
    // sound when the second is answered: each needs a file of its own.
    void tweeInEenMinuut()
    {
        Opzet o;
        o.opname.start(teamsLijn(QStringLiteral("teams-a")));
        o.klok.vooruit(300ms);
        o.opname.start(teamsLijn(QStringLiteral("teams-b")));
        o.klok.vooruit(300ms);
        o.teamsSpeelt();
        o.klok.vooruit(1s);
        QCOMPARE(o.opname.actief().size(), 2);
        QCOMPARE(o.bestanden(),
                 (QStringList{"Gesprek 2025-03-07 14.15 inkomend +3161234 2.m4a",
                              "Gesprek 2025-03-07 14.15 inkomend +3161234.m4a"}));
    }

    void startDoetNiets_data()
    {
        QTest::addColumn<bool>("aan");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("tweemaal");
        QTest::newRow("off") << false << "teams-1" << false;
        QTest::newRow("not teams") << true << "3cx-1" << false;
        QTest::newRow("teams, not at the start") << true << "xelion-teams-1" << false;
        QTest::newRow("answered twice") << true << "teams-1" << true;
    }
    void startDoetNiets()
    {
        QFETCH(bool, aan);
        QFETCH(QString, id);
        QFETCH(bool, tweemaal);
        Opzet o;
        o.instellingen.setOpnemen(aan);
        o.teamsSpeelt();
        const int verwacht = tweemaal ? 1 : 0;
        o.opname.start(teamsLijn(id));
        o.klok.vooruit(0ms);
        if (tweemaal) {
            // Once while it records, once while a start still looks.
            o.opname.start(teamsLijn(id));
            o.opname.start(teamsLijn(QStringLiteral("teams-2")));
            o.opname.start(teamsLijn(QStringLiteral("teams-2")));
            o.klok.vooruit(0ms);
        }
        o.klok.vooruit(20s);
        QCOMPARE(o.capture.gemaakt, tweemaal ? 2 : 0);
        QCOMPARE(o.bestanden().size(), tweemaal ? 2 : 0);
        QCOMPARE(o.opname.neemtOp(id), verwacht == 1);
        QCOMPARE(o.klok.wachtend(), 0);
        QVERIFY(!o.opname.laatsteFout());
    }

    // Teams begins to play only at the fifth look, two seconds in: the file
    // still carries the minute of the answer.
    void teamsLaatGevonden()
    {
        Opzet o;
        LogVanger log;
        o.opname.start({QStringLiteral("teams-1"), QStringLiteral("+3161234"), false, kwartOverTwee(59)});
        o.klok.vooruit(1500ms);
        QVERIFY(o.opname.actief().isEmpty());
        o.teamsSpeelt();
        o.klok.vooruit(499ms);
        QVERIFY(o.opname.actief().isEmpty());
        o.klok.vooruit(1ms);
        QCOMPARE(o.opname.actiefLijst(), QStringList{"teams-1"});
        QCOMPARE(o.bestanden(), QStringList{"Gesprek 2025-03-07 14.15 inkomend +3161234.m4a"});
        QCOMPARE(o.capture.gevraagd->pids, QList<qint32>{teamsPid});
        QCOMPARE(log.regels(QStringLiteral("[opname]")),
                 QStringList{"[opname] gestart voor teams-1 (1 processen, kanalen per buffer [1, 2], 48000 Hz, "
                             "microfoon \"Microfoon\")"});
        QCOMPARE(o.klok.wachtend(), 0);
    }

    // A line id from a softphone cannot start a log line of its own: it is
    // printed escaped, whatever it holds.
    void regeleindeInId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("gedrukt");
        QTest::newRow("line feed") << QStringLiteral("teams-1\n[opname] klaar")
                                   << QStringLiteral(R"(teams-1\n[opname] klaar)");
        QTest::newRow("carriage return") << QStringLiteral("teams-1\r[opname] klaar")
                                         << QStringLiteral(R"(teams-1\r[opname] klaar)");
        QTest::newRow("line separator") << QStringLiteral("teams-1\u2028x") << QStringLiteral(R"(teams-1\u{2028}x)");
        QTest::newRow("quote and backslash") << QStringLiteral(R"(teams-"1\)") << QStringLiteral(R"(teams-\"1\\)");
    }
    void regeleindeInId()
    {
        QFETCH(QString, id);
        QFETCH(QString, gedrukt);
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        o.opname.start(teamsLijn(id));
        o.klok.vooruit(0ms);
        const QStringList regels = log.regels(QStringLiteral("[opname]"));
        QCOMPARE(regels.size(), 1);
        QVERIFY2(regels[0].startsWith(QStringLiteral("[opname] gestart voor ") + gedrukt + QStringLiteral(" (")),
                 qPrintable(regels[0]));
    }

    void nooitGevonden()
    {
        Opzet o;
        LogVanger log;
        o.opname.start(teamsLijn());
        o.klok.vooruit(9499ms);
        QVERIFY(!o.opname.laatsteFout());
        o.klok.vooruit(1ms);
        QCOMPARE(o.opname.laatsteFout(), QStringLiteral("Opnemen lukte niet: geen geluid van Teams gevonden"));
        QCOMPARE(log.regels(QStringLiteral("[opname]")), QStringList{"[opname] geen Teams-geluid gevonden"});
        // Until its last wait is over a new answer of the line does nothing.
        o.teamsSpeelt();
        o.opname.start(teamsLijn());
        o.klok.vooruit(500ms);
        QCOMPARE(o.capture.gemaakt, 0);
        QCOMPARE(o.klok.wachtend(), 0);
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        QCOMPARE(o.capture.gemaakt, 1);
        QVERIFY(!o.opname.laatsteFout());
    }

    void eindeTijdensZoeken()
    {
        Opzet o;
        LogVanger log;
        QSignalSpy actief(&o.opname, &GesprekOpname::actiefGewijzigd);
        o.opname.start(teamsLijn());
        o.klok.vooruit(1s);
        o.opname.stop(QStringLiteral("teams-1"));
        o.teamsSpeelt();
        o.klok.vooruit(20s);
        QCOMPARE(o.klok.wachtend(), 0);
        QCOMPARE(o.capture.gemaakt, 0);
        QVERIFY(o.bestanden().isEmpty());
        QCOMPARE(actief.count(), 0);
        QVERIFY(log.regels(QStringLiteral("[opname]")).isEmpty());
        QVERIFY(!o.opname.laatsteFout());
    }

    // A failed attempt is not retried, and leaves no file behind.
    void startMislukt_data()
    {
        QTest::addColumn<int>("geval");
        QTest::addColumn<QString>("fout");
        QTest::newRow("file") << 0 << "bestand: Schijf vol";
        QTest::newRow("capture") << 1 << "tap maken mislukt (-6)";
        QTest::newRow("streams") << 2 << "opname starten mislukt (-3)";
        QTest::newRow("folder") << 3 << "bestand: een deel van het pad is geen map";
    }
    void startMislukt()
    {
        QFETCH(int, geval);
        QFETCH(QString, fout);
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        if (geval == 0)
            o.schrijver.openFout = QStringLiteral("Schijf vol");
        else if (geval == 1)
            o.capture.maakFout = AudioCapture::Fout{AudioCapture::Stap::verbinden, -6};
        else if (geval == 2)
            o.capture.startFout = AudioCapture::Fout{AudioCapture::Stap::starten, -3};
        else
            QVERIFY(maakBestand(o.map));

        o.opname.start(teamsLijn());
        o.klok.vooruit(20s);
        QCOMPARE(o.opname.laatsteFout(), QStringLiteral("Opnemen lukte niet: ") + fout);
        QCOMPARE(log.regels(QStringLiteral("[opname]")), QStringList{QStringLiteral("[opname] fout: ") + fout});
        QVERIFY(o.opname.actief().isEmpty());
        QVERIFY(o.capture.gemaakt <= 1);
        if (geval != 3)
            QVERIFY2(o.bestanden().isEmpty(), qPrintable(o.bestanden().join(u',')));
        QCOMPARE(o.klok.wachtend(), 0);

        // The next recording that starts clears it.
        o.schrijver.openFout.reset();
        o.capture.maakFout.reset();
        o.capture.startFout.reset();
        QVERIFY(geval != 3 || QFile::remove(o.map));
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        QVERIFY(o.opname.neemtOp(QStringLiteral("teams-1")));
        QVERIFY(!o.opname.laatsteFout());
    }

    void stopMeldtEnRuimtOp()
    {
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        o.gesprek(3);
        o.opname.stop(QStringLiteral("teams-1"));

        const QString pad = o.map + QStringLiteral("/Gesprek 2025-03-07 14.15 inkomend +3161234.m4a");
        QCOMPARE(o.opname.laatsteBestand(), pad);
        QVERIFY(o.opname.actief().isEmpty());
        QCOMPARE(log.regels(QStringLiteral("[opname] klaar")),
                 QStringList{"[opname] klaar: 3 s, piek microfoon 0.50, piek beller 0.25"});
        QCOMPARE(o.schrijver.laatste->gesloten, 1);
        QCOMPARE(o.bestanden(), QStringList{QFileInfo(pad).fileName()});
        QCOMPARE(o.opname.opgeruimd, 1);

        // A second stop, and one for a line never recorded, change nothing.
        o.opname.stop(QStringLiteral("teams-1"));
        o.opname.stop(QStringLiteral("teams-9"));
        QCOMPARE(log.regels(QStringLiteral("[opname] klaar")).size(), 1);
        QCOMPARE(o.opname.opgeruimd, 1);
    }

    void zonderGeluidGeenBestand()
    {
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        o.opname.stop(QStringLiteral("teams-1"));
        QCOMPARE(log.regels(QStringLiteral("[opname] klaar")),
                 QStringList{"[opname] klaar: 0 s, piek microfoon 0.00, piek beller 0.00"});
        QVERIFY(o.bestanden().isEmpty());
        QCOMPARE(o.opname.laatsteBestand(), o.map + QStringLiteral("/Gesprek 2025-03-07 14.15 inkomend +3161234.m4a"));
    }

    void stopAlles()
    {
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        o.opname.start(teamsLijn(QStringLiteral("teams-1")));
        o.opname.start(teamsLijn(QStringLiteral("teams-2"), QStringLiteral("+3170")));
        o.klok.vooruit(0ms);
        o.capture.spelend.clear();
        o.opname.start(teamsLijn(QStringLiteral("teams-3")));
        o.klok.vooruit(0ms);
        QCOMPARE(o.opname.actief().size(), 2);

        o.opname.stopAlles();
        QVERIFY(o.opname.actief().isEmpty());
        QCOMPARE(log.regels(QStringLiteral("[opname] klaar")).size(), 2);
        QCOMPARE(o.opname.opgeruimd, 2);
        o.teamsSpeelt();
        o.klok.vooruit(20s);
        QCOMPARE(o.capture.gemaakt, 2);
        QCOMPARE(o.klok.wachtend(), 0);
    }

    void zonderGeluidsserver()
    {
        Opzet o;
        o.teamsSpeelt();
        o.capture.serverBereikbaar = false;
        QVERIFY(!o.opname.kanOpnemen());
        o.opname.start(teamsLijn());
        o.klok.vooruit(20s);
        QCOMPARE(o.capture.gemaakt, 0);
        QCOMPARE(o.klok.wachtend(), 0);
        QCOMPARE(o.opname.laatsteFout(), QStringLiteral("Opnemen lukte niet: geen geluidsserver gevonden"));
    }

    // The sound server is asked away from the GUI thread: however long it
    // takes to answer, the GUI thread goes on.
    void guiDraadWachtNiet()
    {
        Opzet o;
        TrageCapture capture;
        capture.spelend = {{teamsPid, {}}};
        GesprekOpname opname{
            {o.klok, o.instellingen, o.workspace, {capture, o.schrijver, o.klok}, [](qint32 pid, const QString&) {
                 return pid == teamsPid;
             }}};
        opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        // Asked who plays, then asked for the capture: each time the GUI
        // thread runs on while the server has not answered.
        for (int vraag = 0; vraag < 2; ++vraag) {
            QTRY_VERIFY(capture.binnen.available() > 0);
            capture.binnen.acquire();
            bool timer = false;
            QTimer::singleShot(0, [&] { timer = true; });
            QTRY_VERIFY(timer);
            QVERIFY(opname.actief().isEmpty());
            capture.verder.release();
        }
        QTRY_VERIFY(opname.neemtOp(QStringLiteral("teams-1")));
        QVERIFY(!capture.opGuiDraad);
        opname.stop(QStringLiteral("teams-1"));

        // Ended while the capture is being made: it is dropped once made,
        // and its file goes.
        opname.start(teamsLijn(QStringLiteral("teams-2")));
        o.klok.vooruit(0ms);
        QTRY_VERIFY(capture.binnen.available() > 0);
        capture.binnen.acquire();
        capture.verder.release();
        QTRY_VERIFY(capture.binnen.available() > 0);
        capture.binnen.acquire();
        opname.stop(QStringLiteral("teams-2"));
        capture.verder.release();
        QTRY_COMPARE(capture.gestopt, 2);
        QTRY_VERIFY(!QFile::exists(o.schrijver.laatste->pad));
        QVERIFY(!opname.neemtOp(QStringLiteral("teams-2")));
        QVERIFY(opname.actief().isEmpty());
    }

    // The sound server went away and came back during the call: the
    // recording went on, and the user hears of the gap until the next one.
    void serverWeggevallen()
    {
        Opzet o;
        LogVanger log;
        o.teamsSpeelt();
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        o.capture.lever(AudioCapture::Onderbroken{1000});
        o.capture.lever(AudioCapture::Hersteld{3300});
        const QString melding =
            QStringLiteral("Opname onderbroken: de geluidsserver was 2,3 s weg; die tijd is stil in de opname");
        QTRY_COMPARE(o.opname.laatsteFout(), melding);
        o.opname.stop(QStringLiteral("teams-1"));
        QCOMPARE(o.opname.laatsteFout(), melding);
        QCOMPARE(log.regels(QStringLiteral("[opname] geluidsserver")),
                 (QStringList{"[opname] geluidsserver weggevallen; de opname gaat door zodra hij terug is",
                              "[opname] geluidsserver terug na 2.3 s; die tijd is stil in de opname"}));
        o.opname.start(teamsLijn(QStringLiteral("teams-2")));
        o.klok.vooruit(0ms);
        QVERIFY(o.opname.neemtOp(QStringLiteral("teams-2")));
        QVERIFY(!o.opname.laatsteFout());
    }

    // Recordings hold callers' voices: for the user alone, in a folder the
    // app makes for the user alone. A folder the user made keeps its mode.
    void alleenVoorDeGebruiker_data()
    {
        QTest::addColumn<bool>("bestaat");
        QTest::newRow("folder made by the app") << false;
        QTest::newRow("folder of the user") << true;
    }
    void alleenVoorDeGebruiker()
    {
        QFETCH(bool, bestaat);
        Opzet o;
        const QString map = o.map + QStringLiteral("/diep");
        o.instellingen.setOpnameMap(map);
        if (bestaat) {
            QVERIFY(QDir().mkpath(map));
            QVERIFY(QFile::setPermissions(map,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }
        const auto oudeMasker = ::umask(022);
        o.teamsSpeelt();
        o.opname.start(teamsLijn());
        o.klok.vooruit(0ms);
        ::umask(oudeMasker);
        QVERIFY(o.opname.neemtOp(QStringLiteral("teams-1")));
        const QFileInfo bestand(o.schrijver.laatste->pad);
        QCOMPARE(bestand.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        const auto eigen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const auto mapRechten = QFileInfo(map).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(mapRechten,
                 bestaat ? eigen | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther : eigen);
        if (!bestaat)
            QCOMPARE(QFileInfo(o.map).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), eigen);
    }

    // Only what this app makes, by its whole name, and only plain files.
    void ruimOp_data()
    {
        QTest::addColumn<int>("dagen");
        QTest::addColumn<bool>("weg");
        QTest::newRow("30 days") << 30 << true;
        QTest::newRow("40 days") << 40 << false;
        QTest::newRow("0 keeps all") << 0 << false;
        QTest::newRow("negative keeps all") << -1 << false;
    }
    void ruimOp()
    {
        QFETCH(int, dagen);
        QFETCH(bool, weg);
        Opzet o;
        o.instellingen.setOpnameDagen(dagen);
        const QDir map(o.map);
        QVERIFY(QDir().mkpath(o.map + QStringLiteral("/Gesprek d.m4a")));
        const QString eigen = QStringLiteral("Gesprek 2025-03-07 14.15 inkomend +31612345678 2.m4a");
        const QStringList anderen{"Gesprek met notaris.m4a", "gesprek 2025-01-01 10.00 inkomend.m4a", "Gesprek x.M4A",
                                  "Gesprek d.m4a/Gesprek 2025-01-01 10.00 inkomend.m4a"};
        for (const QString& naam : anderen + QStringList{eigen})
            QVERIFY(maakBestand(map.filePath(naam)));
        const QString doel = o.tijdelijk.filePath(QStringLiteral("elders.m4a"));
        QVERIFY(maakBestand(doel));
        QVERIFY(QFile::link(doel, map.filePath(QStringLiteral("Gesprek 2025-01-01 10.00 uitgaand.m4a"))));

        // The files were made now; the clock stands 31 days later.
        VirtueleKlok later(QDateTime::currentDateTimeUtc().addDays(31));
        GesprekOpname opname{
            {later, o.instellingen, o.workspace, {o.capture, o.schrijver, later}, [](qint32, const QString&) {
                 return false;
             }}};
        opname.ruimOp();

        QCOMPARE(map.exists(eigen), !weg);
        for (const QString& naam : anderen)
            QVERIFY2(map.exists(naam), qPrintable(naam));
        QVERIFY(QFileInfo(map.filePath(QStringLiteral("Gesprek 2025-01-01 10.00 uitgaand.m4a"))).isSymLink());
        QVERIFY(QFile::exists(doel));
    }

    void teamsGeluid_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("clientDraait");
        QTest::addColumn<bool>("teams");
        QTest::newRow("the client") << "com.microsoft.teams2" << true << true;
        QTest::newRow("a browser, no client") << "com.google.Chrome" << false << true;
        QTest::newRow("a browser beside the client") << "com.google.Chrome" << true << false;
        QTest::newRow("another app") << "nl.xelion.xelion8" << false << false;
    }
    void teamsGeluid()
    {
        QFETCH(QString, app);
        QFETCH(bool, clientDraait);
        QFETCH(bool, teams);
        NepWorkspace workspace;
        workspace.processen.insert(app, 77);
        if (clientDraait)
            workspace.lopend.insert(QStringLiteral("com.microsoft.teams2"));
        const auto isTeams = GesprekOpname::teamsGeluid(workspace);
        QCOMPARE(isTeams(77, QString()), teams);
        QVERIFY(!isTeams(78, QString()));
    }

    // "opnameMap" may have been edited by hand.
    void map_data()
    {
        QTest::addColumn<QString>("gezet");
        QTest::addColumn<QString>("verwacht");
        QTest::addColumn<bool>("gemeld");
        const QString standaard = GesprekOpname::standaardMap();
        QTest::newRow("empty") << "" << standaard << false;
        QTest::newRow("absolute") << "/srv/opnames/../gesprekken/"
                                  << "/srv/gesprekken" << false;
        QTest::newRow("home") << "~/Opnames" << QDir::homePath() + "/Opnames" << false;
        QTest::newRow("relative") << "Opnames" << standaard << true;
        QTest::newRow("another user's home") << "~bob/Opnames" << standaard << true;
    }
    void map()
    {
        QFETCH(QString, gezet);
        QFETCH(QString, verwacht);
        QFETCH(bool, gemeld);
        Opzet o;
        LogVanger log;
        o.instellingen.setOpnameMap(gezet);
        QCOMPARE(o.opname.map(), verwacht);
        QCOMPARE(o.opname.map(), verwacht);
        const QStringList regels = log.regels(QStringLiteral("[opname]"));
        QCOMPARE(regels.size(), gemeld ? 1 : 0);
        if (gemeld)
            QVERIFY2(regels[0].contains(u"is geen volledig pad"), qPrintable(regels[0]));
    }

    void kiesEnToonMap()
    {
        Opzet o;
        QSignalSpy gewijzigd(&o.opname, &GesprekOpname::mapGewijzigd);
        o.opname.kiesMap(QUrl(QStringLiteral("https://example.org/map")));
        QCOMPARE(o.opname.map(), o.map);
        const QString gekozen = o.tijdelijk.filePath(QStringLiteral("nieuw/diep"));
        o.opname.kiesMap(QUrl::fromLocalFile(gekozen));
        QCOMPARE(o.opname.map(), gekozen);
        QCOMPARE(gewijzigd.count(), 1);
        o.opname.toonMap();
        QVERIFY(QFileInfo(gekozen).isDir());
        QCOMPARE(o.workspace.geopend, QList<QUrl>{QUrl::fromLocalFile(gekozen)});
    }

    // The documents folder as the desktop names it in user-dirs.dirs.
    void standaardMap_data()
    {
        QTest::addColumn<QString>("inhoud");
        QTest::addColumn<QString>("verwacht");
        const QString thuis = QDir::homePath();
        QTest::newRow("no file") << QString() << thuis + "/Documents";
        QTest::newRow("home") << "XDG_DOCUMENTS_DIR=\"$HOME/Documenten\"\n" << thuis + "/Documenten";
        QTest::newRow("absolute, the last wins")
            << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Eerst\"\nXDG_DOCUMENTS_DIR=\"/data/mijn docs\"\n"
            << "/data/mijn docs";
        QTest::newRow("relative") << "XDG_DOCUMENTS_DIR=\"Documenten\"\n" << thuis + "/Documents";
        QTest::newRow("unquoted") << "XDG_DOCUMENTS_DIR=$HOME/Documenten\n" << thuis + "/Documents";
    }
    void standaardMap()
    {
        QFETCH(QString, inhoud);
        QFETCH(QString, verwacht);
        QTemporaryDir config;
        const QByteArray oud = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        if (!inhoud.isNull()) {
            QFile f(config.filePath(QStringLiteral("user-dirs.dirs")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhoud.toUtf8());
        }
        const QString map = GesprekOpname::standaardMap();
        qputenv("XDG_CONFIG_HOME", oud);
        QCOMPARE(map, verwacht + QStringLiteral("/Velmor Call opnames"));
    }
};

QTEST_GUILESS_MAIN(TestGesprekOpname)
#include "tst_gesprekopname.moc"
