#include "ElevateTestHulp.h"

#include "base/Klok.h"

#include "sources/ElevateLogLezer.h"
#include "sources/ElevateLogWatcher.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Event = ElevateEvent;
using Status = ElevateLogWatcher::Status;
using Volgt = ElevateLogWatcher::Volgt;
using NietGevonden = ElevateLogWatcher::NietGevonden;

namespace {

QByteArray ringing(const char* id)
{
    return QByteArray("2025-03-04 09:15:02.123;info;[CallPresentationStateService] addIncomingCall;"
                      "{\"incomingCall\":{\"callID\":\"")
        + id + "\",\"phoneNumber\":\"+31612345678\"}}";
}

QByteArray endCall(const char* id)
{
    return QByteArray("2025-03-04 09:15:09.456;info;[CallPresentationStateService] endCall;{\"callID\":\"") + id
        + "\"}";
}

QByteArray sneltoets(const char* binding, bool actief)
{
    return QByteArray("2025-03-04 09:00:00.000;info;[ShortcutsService] ")
        + (actief ? "Shortcut registered:; " : "Unregistering shortcut:; ") + binding;
}

const QByteArray ruis = "2025-03-04 09:15:03.000;info;[PresenceService] presence changed;{\"status\":\"busy\"}";

Event belt(const char* id) { return Event::Ringing{id, "+31612345678", std::nullopt, std::nullopt}; }
Event klaar(const char* id) { return Event::Ended{id}; }

void voegToe(const QString& pad, const QByteArray& bytes)
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

void vervang(const QString& pad, const QByteArray& bytes)
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void hernoem(const QString& van, const QString& naar) { QVERIFY(QFile::rename(van, naar)); }

// A brand folder with its own time line, ticked by hand in 250 ms steps.
struct Opstelling {
    QTemporaryDir thuis;
    QString map = thuis.filePath(QStringLiteral("Elevate UC/logs"));
    std::unique_ptr<ElevateLogLezer> lezer;
    qint64 nu = 0;

    Opstelling() { QDir().mkpath(map); }
    QString log(const char* naam) const { return map + QLatin1Char('/') + QLatin1String(naam); }
    void begin() { lezer = std::make_unique<ElevateLogLezer>(QList<ElevateLogLezer::LogMap>{{"Elevate UC", map}}); }
    ElevateLogLezer::Oogst tik(qint64 stap = 250)
    {
        auto oogst = lezer->tik(nu);
        nu += stap;
        return oogst;
    }
};

// What happens to the folder between two ticks.
using Actie = std::function<void(const Opstelling&)>;

} // namespace

Q_DECLARE_METATYPE(Actie)

// Following Elevate's log files on disk: what is read, from where, and when.
class TestElevateLogWatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void logMappen_data()
    {
        QTest::addColumn<QByteArray>("eigen");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QList<ElevateLogLezer::LogMap>>("verwacht");
        const QString thuis = QDir::homePath();
        const QList<ElevateLogLezer::LogMap> standaard{{"Elevate UC", thuis + "/.config/Elevate UC/logs"},
                                                       {"Ascend", thuis + "/.config/Ascend/logs"}};
        QTest::newRow("XDG config folder") << QByteArray() << QByteArray("/srv/cfg")
                                           << QList<ElevateLogLezer::LogMap>{{"Elevate UC", "/srv/cfg/Elevate UC/logs"},
                                                                             {"Ascend", "/srv/cfg/Ascend/logs"}};
        QTest::newRow("no XDG config folder") << QByteArray() << QByteArray() << standaard;
        QTest::newRow("relative XDG config folder is ignored") << QByteArray() << QByteArray("cfg") << standaard;
        QTest::newRow("override replaces every brand")
            << QByteArray("/srv/elevate") << QByteArray("/srv/cfg")
            << QList<ElevateLogLezer::LogMap>{{"Elevate UC", "/srv/elevate"}};
        QTest::newRow("empty override counts as unset") << QByteArray("") << QByteArray() << standaard;
    }
    void logMappen()
    {
        QFETCH(QByteArray, eigen);
        QFETCH(QByteArray, config);
        QFETCH(QList<ElevateLogLezer::LogMap>, verwacht);
        const QByteArray oudEigen = qgetenv("VELMOR_CALL_ELEVATE_LOGS");
        const QByteArray oudConfig = qgetenv("XDG_CONFIG_HOME");
        const bool hadEigen = qEnvironmentVariableIsSet("VELMOR_CALL_ELEVATE_LOGS");
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        auto zet = [](const char* naam, const QByteArray& waarde, bool aan) {
            if (aan)
                qputenv(naam, waarde);
            else
                qunsetenv(naam);
        };
        zet("VELMOR_CALL_ELEVATE_LOGS", eigen, !eigen.isNull());
        zet("XDG_CONFIG_HOME", config, !config.isNull());
        const auto mappen = ElevateLogLezer::logMappen();
        zet("VELMOR_CALL_ELEVATE_LOGS", oudEigen, hadEigen);
        zet("XDG_CONFIG_HOME", oudConfig, hadConfig);
        QCOMPARE(mappen, verwacht);
    }

    void alleenLogNamenTellen()
    {
        Opstelling o;
        for (const char* naam : {"Log-9.csv", "log-9.txt", "log-9.csv.bak", "xlog-9.csv"})
            voegToe(o.log(naam), ruis + "\n");
        QVERIFY(!ElevateLogLezer::nieuwsteLog(o.map));
        voegToe(o.log("log-2025-03-01.csv"), ruis + "\n");
        voegToe(o.log("log-2025-03-04.csv"), ruis + "\n");
        voegToe(o.log("log-2025-03-02.csv"), ruis + "\n");
        QCOMPARE(ElevateLogLezer::nieuwsteLog(o.map), o.log("log-2025-03-04.csv"));
        QVERIFY(!ElevateLogLezer::nieuwsteLog(o.thuis.filePath("bestaat-niet")));
    }

    // Calls already over when the watcher starts are not replayed; the
    // hotkeys Elevate registered at its own start still count.
    void historieAlleenSneltoetsen()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"),
                sneltoets("CommandOrControl+Shift+A", true) + "\n" + ringing("oud") + "\n"
                    + sneltoets("CommandOrControl+Shift+D", true) + "\n" + endCall("oud") + "\n"
                    + sneltoets("CommandOrControl+Shift+D", false) + "\n" + ruis + "\n");
        o.begin();
        const auto eerste = o.tik();
        QCOMPARE(eerste.status, std::optional<Status>(Volgt{{"Elevate UC"}}));
        QCOMPARE(eerste.events,
                 (QList<Event>{Event::Sneltoets{"CommandOrControl+Shift+A", true},
                               Event::Sneltoets{"CommandOrControl+Shift+D", true},
                               Event::Sneltoets{"CommandOrControl+Shift+D", false}}));

        voegToe(o.log("log-1.csv"), ruis + "\n" + ringing("nieuw") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{belt("nieuw")});
        QCOMPARE(o.tik().events, QList<Event>{});
    }

    void regelInTweeDelen()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        o.tik();
        const QByteArray regel = ringing("c1");
        voegToe(o.log("log-1.csv"), regel.left(70));
        QCOMPARE(o.tik().events, QList<Event>{});
        voegToe(o.log("log-1.csv"), regel.mid(70) + "\n" + endCall("c1").left(20));
        QCOMPARE(o.tik().events, QList<Event>{belt("c1")});
        voegToe(o.log("log-1.csv"), endCall("c1").mid(20) + "\n");
        QCOMPARE(o.tik().events, QList<Event>{klaar("c1")});
    }

    // A newer file is taken up at the next choice and read from its first
    // byte; what the old file got before that, its unfinished last line
    // included, comes first.
    void rolOver()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        o.tik();
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{belt("c1")});

        voegToe(o.log("log-1.csv"), ruis + "\n" + endCall("c1"));
        voegToe(o.log("log-2.csv"), ringing("c2") + "\n");
        while (o.nu <= 3000)
            QCOMPARE(o.tik().events, QList<Event>{});
        QCOMPARE(o.tik().events, (QList<Event>{klaar("c1"), belt("c2")}));

        voegToe(o.log("log-1.csv"), ringing("laat") + "\n");
        voegToe(o.log("log-2.csv"), endCall("c2") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{klaar("c2")});
    }

    // What the old content ended with, a line being dropped for its length
    // included, is over: the new content is read from its first byte.
    void afgekaptOfVervangen_data()
    {
        QTest::addColumn<bool>("verwijderEerst");
        QTest::addColumn<QByteArray>("onaf"); // the old content's unfinished last line
        const QByteArray halfEinde = endCall("c1").left(30);
        const QByteArray teLang(ElevateLogLezer::maxDeelRegel + 1, 'x');
        QTest::newRow("truncated in place") << false << halfEinde;
        QTest::newRow("deleted and written anew") << true << halfEinde;
        QTest::newRow("truncated in place during an over-long line") << false << teLang;
        QTest::newRow("deleted and written anew during an over-long line") << true << teLang;
    }
    void afgekaptOfVervangen()
    {
        QFETCH(bool, verwijderEerst);
        QFETCH(QByteArray, onaf);
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n" + ruis + "\n" + ruis + "\n");
        o.begin();
        o.tik();
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n" + onaf);
        QCOMPARE(o.tik().events, QList<Event>{belt("c1")});

        if (verwijderEerst)
            QVERIFY(QFile::remove(o.log("log-1.csv")));
        vervang(o.log("log-1.csv"), ringing("c2") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{belt("c2")});
        voegToe(o.log("log-1.csv"), endCall("c2") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{klaar("c2")});
    }

    // The file being read leaves its path, or its content is replaced, between
    // two ticks (not at a choice of the newest file). The tick right after
    // must still give what the old file ended with, its unfinished last line
    // included, and then the new content from its start; and from then on the
    // file that now has the newest name is the one followed.
    void bestandWeg_data()
    {
        QTest::addColumn<Actie>("actie");
        QTest::addColumn<QList<Event>>("verwacht");
        QTest::addColumn<QString>("daarna"); // the file followed afterwards

        const QByteArray opvulling = (ruis + "\n").repeated(8);
        QTest::newRow("old file removed at roll-over") << Actie([](const Opstelling& o) {
            QVERIFY(QFile::remove(o.log("log-1.csv")));
            voegToe(o.log("log-2.csv"), ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-2.csv";
        QTest::newRow("old file renamed away at roll-over") << Actie([](const Opstelling& o) {
            hernoem(o.log("log-1.csv"), o.log("log-1.csv.bak"));
            voegToe(o.log("log-2.csv"), ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-2.csv";
        QTest::newRow("recreated under the same name and larger") << Actie([opvulling](const Opstelling& o) {
            QVERIFY(QFile::remove(o.log("log-1.csv")));
            vervang(o.log("log-1.csv"), opvulling + ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-1.csv";
        QTest::newRow("renamed to an older name, a new file under the newest name") << Actie([](const Opstelling& o) {
            hernoem(o.log("log-1.csv"), o.log("log-0a.csv"));
            voegToe(o.log("log-1.csv"), ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-1.csv";
        QTest::newRow("renamed to an older name, still the newest: read on") << Actie([](const Opstelling& o) {
            hernoem(o.log("log-1.csv"), o.log("log-0a.csv"));
            voegToe(o.log("log-0a.csv"), "\n" + ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-0a.csv";
        // What it held was read or skipped when it was the newest before.
        QTest::newRow("removed, an older file is the newest again: not replayed")
            << Actie([](const Opstelling& o) { QVERIFY(QFile::remove(o.log("log-1.csv"))); })
            << QList<Event>{klaar("c1")} << "log-0.csv";
        QTest::newRow("truncated and refilled past the read position") << Actie([opvulling](const Opstelling& o) {
            vervang(o.log("log-1.csv"), opvulling + ringing("c2") + "\n");
        }) << QList<Event>{klaar("c1"), belt("c2")} << "log-1.csv";
        QTest::newRow("CRLF line ends, a registration's binding as its last field")
            << Actie([](const Opstelling& o) {
                   voegToe(o.log("log-1.csv"),
                           "\r\n" + sneltoets("CommandOrControl+Shift+A", true) + "\r\n"
                               + sneltoets("CommandOrControl+Shift+H", false) + "\r\n");
               })
            << QList<Event>{klaar("c1"), Event::Sneltoets{"CommandOrControl+Shift+A", true},
                            Event::Sneltoets{"CommandOrControl+Shift+H", false}}
            << "log-1.csv";
    }
    void bestandWeg()
    {
        QFETCH(Actie, actie);
        QFETCH(QList<Event>, verwacht);
        QFETCH(QString, daarna);
        Opstelling o;
        voegToe(o.log("log-0.csv"), ringing("oud") + "\n" + endCall("oud") + "\n");
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        QCOMPARE(o.tik().events, QList<Event>{});
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n" + endCall("c1"));
        QCOMPARE(o.tik().events, QList<Event>{belt("c1")});

        actie(o);
        QCOMPARE(o.tik().events, verwacht);
        QCOMPARE(o.tik().status, std::nullopt);
        voegToe(o.thuis.filePath("Elevate UC/logs/" + daarna), endCall("c2") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{klaar("c2")});
        QVERIFY(o.nu < ElevateLogLezer::keuzeInterval.count());
    }

    // Removed at roll-over before the new file is there: the folder is empty
    // for a moment, and the file that comes next is new from its first byte.
    // Within the same choice of files the log still counts as followed; a
    // folder that stays empty until the next choice is followed no more.
    void mapEvenLeeg_data()
    {
        QTest::addColumn<QString>("volgende");
        QTest::newRow("the next file") << "log-2.csv";
        QTest::newRow("the same name written again") << "log-1.csv";
    }
    void mapEvenLeeg()
    {
        QFETCH(QString, volgende);
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        o.tik();
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n" + endCall("c1"));
        QVERIFY(QFile::remove(o.log("log-1.csv")));
        const auto weg = o.tik();
        QCOMPARE(weg.events, (QList<Event>{belt("c1"), klaar("c1")}));
        QCOMPARE(weg.status, std::nullopt);

        voegToe(o.map + QLatin1Char('/') + volgende, ringing("c2") + "\n");
        const auto terug = o.tik();
        QCOMPARE(terug.events, QList<Event>{belt("c2")});
        QCOMPARE(terug.status, std::nullopt);
        QVERIFY(QFile::remove(o.map + QLatin1Char('/') + volgende));
        const qint64 verwijderd = o.nu;
        std::optional<Status> status;
        while (!status && o.nu < 10000)
            status = o.tik().status;
        QCOMPARE(status, std::optional<Status>(NietGevonden{}));
        QVERIFY(o.nu - verwijderd > ElevateLogLezer::keuzeInterval.count());
    }

    // A file let go with a large unread backlog is read to its end over
    // several ticks, within the limit per tick, before the next file.
    void uitlopenOverTikken()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        o.tik();
        const QByteArray blok = (ruis + "\n").repeated(int(ElevateLogLezer::maxPerTik / (ruis.size() + 1)) + 1000);
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n" + blok + endCall("c1"));
        hernoem(o.log("log-1.csv"), o.log("log-1.csv.gz"));
        voegToe(o.log("log-2.csv"), ringing("c2") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{belt("c1")});
        QCOMPARE(o.tik().events, (QList<Event>{klaar("c1"), belt("c2")}));
    }

    // A file without line ends must not grow the unfinished line for ever:
    // past the cap the rest of that line is dropped, and the next line counts.
    void onafgemaakteRegelBegrensd()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        o.begin();
        o.tik();
        voegToe(o.log("log-1.csv"), QByteArray(ElevateLogLezer::maxDeelRegel, 'x'));
        QCOMPARE(o.tik().events, QList<Event>{});
        voegToe(o.log("log-1.csv"), QByteArray(1000, 'x') + endCall("weg"));
        QCOMPARE(o.tik().events, QList<Event>{});
        voegToe(o.log("log-1.csv"), "\n" + endCall("c1") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{klaar("c1")});
    }

    void regelbuffer_data()
    {
        QTest::addColumn<QList<QByteArray>>("stukken");
        QTest::addColumn<QList<QByteArray>>("regels");
        QTest::newRow("lines wait for their line end")
            << QList<QByteArray>{"ab", "c\nde", "f\n\ng"} << QList<QByteArray>{"", "abc\n", "def\n\n"};
        QTest::newRow("an over-long line is dropped up to its line end")
            << QList<QByteArray>{"0123456", "789", "abc\nxy\n"} << QList<QByteArray>{"", "", "xy\n"};
        QTest::newRow("an over-long tail after complete lines")
            << QList<QByteArray>{"ok\n0123456789", "\nja\n"} << QList<QByteArray>{"ok\n", "ja\n"};
    }
    void regelbuffer()
    {
        QFETCH(QList<QByteArray>, stukken);
        QFETCH(QList<QByteArray>, regels);
        Regelbuffer buffer(8);
        QList<QByteArray> uit;
        for (const auto& stuk : stukken)
            uit.append(buffer.voegToe(stuk));
        QCOMPARE(uit, regels);
    }

    void status()
    {
        QTemporaryDir thuis;
        const QString elevate = thuis.filePath("Elevate UC/logs"), ascend = thuis.filePath("Ascend/logs");
        QDir().mkpath(elevate);
        ElevateLogLezer lezer({{"Elevate UC", elevate}, {"Ascend", ascend}});
        qint64 nu = 0;
        auto kies = [&] { // one tick, right when the folders are looked at again
            auto oogst = lezer.tik(nu);
            nu += 3001;
            return oogst;
        };
        QCOMPARE(kies().status, std::optional<Status>(NietGevonden{}));
        QCOMPARE(kies().status, std::nullopt);

        // A newest log that cannot be opened is not followed, and is tried again.
        QVERIFY(QFile::link(thuis.filePath("nog-niet.csv"), elevate + "/log-9.csv"));
        QCOMPARE(kies().status, std::nullopt);
        QDir().mkpath(ascend);
        voegToe(ascend + "/log-1.csv", ruis + "\n");
        QCOMPARE(kies().status, std::optional<Status>(Volgt{{"Ascend"}}));
        voegToe(thuis.filePath("nog-niet.csv"), ringing("oud") + "\n");
        const auto geopend = kies();
        QCOMPARE(geopend.status, std::optional<Status>(Volgt{{"Elevate UC", "Ascend"}}));
        QCOMPARE(geopend.events, QList<Event>{});

        // A log that went is followed no more once a whole choice interval
        // passed without it.
        QVERIFY(QFile::remove(ascend + "/log-1.csv"));
        QCOMPARE(kies().status, std::nullopt);
        QCOMPARE(kies().status, std::optional<Status>(Volgt{{"Elevate UC"}}));
    }

    // Replaying a file gives what following it from its first byte gives.
    void heelBestandZoalsVolgen()
    {
        const QString fixture = QStringLiteral(VELMOR_FIXTURES "/elevate-log.csv");
        QFile bron(fixture);
        QVERIFY(bron.open(QIODevice::ReadOnly));
        const QByteArray inhoud = bron.readAll();

        Opstelling o;
        voegToe(o.log("log-1.csv"), "");
        o.begin();
        o.tik();
        QList<Event> gevolgd;
        for (qsizetype i = 0; i < inhoud.size(); i += 333) {
            voegToe(o.log("log-1.csv"), inhoud.mid(i, 333));
            gevolgd += o.tik().events;
        }
        voegToe(o.log("log-1.csv"), "\n");
        gevolgd += o.tik().events;

        const auto events = ElevateLogLezer::eventsInBestand(fixture);
        QCOMPARE(events.size(), 18);
        QCOMPARE(gevolgd, events);
        QCOMPARE(ElevateLogLezer::eventsInBestand(o.thuis.filePath("bestaat-niet.csv")), QList<Event>{});
    }

    // The real watcher: its own thread, callbacks on the GUI thread.
    void levertOpDeGuiDraad()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ringing("oud") + "\n");
        ElevateLogWatcher watcher({{"Elevate UC", o.map}});
        QList<Event> events;
        QList<Status> statussen;
        bool elders = false;
        watcher.onEvent = [&](const ElevateEvent& e) {
            elders |= QThread::currentThread() != thread();
            events.append(e);
        };
        watcher.onStatus = [&](const Status& s) {
            elders |= QThread::currentThread() != thread();
            statussen.append(s);
        };
        watcher.start();
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(statussen, QList<Status>{Volgt{{"Elevate UC"}}}, 10000);
        voegToe(o.log("log-1.csv"), ringing("c1") + "\n" + endCall("c1") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 10000);
        QCOMPARE(events, (QList<Event>{belt("c1"), klaar("c1")}));
        QVERIFY(!elders);
    }

    // Opening a pipe would block the reader until someone writes to it, and
    // a socket or a device is no log: a file named like a log that is not a
    // regular file is never opened, also when it is the newest.
    void alleenGewoneBestandenGeopend_data()
    {
        QTest::addColumn<QString>("soort");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("socket") << "socket";
        QTest::newRow("link to a device") << "device";
    }
    void alleenGewoneBestandenGeopend()
    {
        QFETCH(QString, soort);
        Opstelling o;
        voegToe(o.log("log-1.csv"), ringing("oud") + "\n");
        const QString pad = o.log("log-2.csv");
        const QByteArray padC = QFile::encodeName(pad);
        int fd = -1;
        if (soort == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(padC.constData(), 0600), 0);
            // Held open for writing, so that a reader opening it would not block
            // this test but be seen following it.
            fd = ::open(padC.constData(), O_RDWR | O_NONBLOCK);
        } else if (soort == QLatin1String("socket")) {
            fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un adres{};
            adres.sun_family = AF_UNIX;
            QVERIFY(size_t(padC.size()) < sizeof(adres.sun_path));
            std::memcpy(adres.sun_path, padC.constData(), size_t(padC.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&adres), sizeof(adres)), 0);
            QCOMPARE(::listen(fd, 1), 0);
        } else {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), pad));
        }
        auto sluit = qScopeGuard([fd] {
            if (fd >= 0)
                ::close(fd);
        });
        QVERIFY(soort == QLatin1String("device") || fd >= 0);

        o.begin();
        QCOMPARE(o.tik().status, std::optional<Status>(NietGevonden{}));
        // Tried again at every choice, never opened.
        while (o.nu <= 2 * ElevateLogLezer::keuzeInterval.count())
            QCOMPARE(o.tik().status, std::nullopt);
        // Nor does the older log pass for the one being written.
        voegToe(o.log("log-1.csv"), ringing("nieuw") + "\n");
        QCOMPARE(o.tik().events, QList<Event>{});
    }

    // A large backlog is spread over ticks: each followed file gives at most
    // maxPerTik bytes a tick, and one file's backlog does not hold up another's.
    void hoogstensMaxPerTikPerBestand()
    {
        QTemporaryDir thuis;
        const QString elevate = thuis.filePath("Elevate UC/logs"), ascend = thuis.filePath("Ascend/logs");
        QDir().mkpath(elevate);
        QDir().mkpath(ascend);
        voegToe(elevate + "/log-1.csv", ruis + "\n");
        voegToe(ascend + "/log-1.csv", ruis + "\n");
        ElevateLogLezer lezer({{"Elevate UC", elevate}, {"Ascend", ascend}});
        QCOMPARE(lezer.tik(0).status, std::optional<Status>(Volgt{{"Elevate UC", "Ascend"}}));

        // The first record's line ends on the limit's last byte; the next one is past it.
        const auto achterstand = [](const char* binnen, const char* erna) {
            const QByteArray eerste = ringing(binnen) + "\n";
            QByteArray blok;
            while (blok.size() + ruis.size() + 1 + eerste.size() < ElevateLogLezer::maxPerTik)
                blok += ruis + "\n";
            blok += QByteArray(ElevateLogLezer::maxPerTik - blok.size() - eerste.size() - 1, 'x') + "\n";
            blok += eerste;
            return blok + ringing(erna) + "\n";
        };
        voegToe(elevate + "/log-1.csv", achterstand("e1", "e2"));
        voegToe(ascend + "/log-1.csv", achterstand("a1", "a2"));
        QCOMPARE(lezer.tik(250).events, (QList<Event>{belt("e1"), belt("a1")}));
        QCOMPARE(lezer.tik(500).events, (QList<Event>{belt("e2"), belt("a2")}));
        QCOMPARE(lezer.tik(750).events, QList<Event>{});
    }

    // With a timer that never fires in the test and a clock that stands
    // still (so the folder is never looked at again by itself), only change
    // notifications can bring the lines: appended to the file, in the next
    // file after the followed one was renamed away, and in a newer file
    // beside the followed one.
    void gewektDoorWijzigingen()
    {
        Opstelling o;
        voegToe(o.log("log-1.csv"), ruis + "\n");
        const VirtueleKlok stil;
        ElevateLogWatcher watcher({{"Elevate UC", o.map}}, stil, std::chrono::hours(1));
        QList<Event> events;
        QList<Status> statussen;
        watcher.onEvent = [&](const ElevateEvent& e) { events.append(e); };
        watcher.onStatus = [&](const Status& s) { statussen.append(s); };
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(statussen, QList<Status>{Volgt{{"Elevate UC"}}}, 10000);

        voegToe(o.log("log-1.csv"), ringing("c1") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events, QList<Event>{belt("c1")}, 10000);

        voegToe(o.log("log-1.csv"), endCall("c1"));
        hernoem(o.log("log-1.csv"), o.log("log-1.csv.bak"));
        voegToe(o.log("log-2.csv"), ringing("c2") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);
        QCOMPARE(events, (QList<Event>{belt("c1"), klaar("c1"), belt("c2")}));
        voegToe(o.log("log-2.csv"), endCall("c2") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, 10000);
        QCOMPARE(events.last(), klaar("c2"));

        // Rolled over: the old file stays where it is.
        voegToe(o.log("log-3.csv"), ringing("c3") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 5, 10000);
        QCOMPARE(events.last(), belt("c3"));
        voegToe(o.log("log-2.csv"), ringing("laat") + "\n");
        voegToe(o.log("log-3.csv"), endCall("c3") + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 6, 10000);
        QCOMPARE(events.last(), klaar("c3"));

        // Deleted and written again at once: still followed, all along.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(QFile::remove(o.log("log-3.csv")));
            voegToe(o.log("log-3.csv"), ringing(("r" + QByteArray::number(i)).constData()) + "\n");
            QTRY_COMPARE_WITH_TIMEOUT(events.size(), 7 + i, 10000);
        }
        QCOMPARE(statussen, QList<Status>{Volgt{{"Elevate UC"}}});
    }
};

QTEST_GUILESS_MAIN(TestElevateLogWatcher)
#include "tst_elevatelogwatcher.moc"
