#include "PriveBus.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

// "--snapshot" of the real program, started as from a terminal on a machine
// without any display: the 25 pictures, the same each run, each view reading
// its own store, nothing else touched, and a failure said.
class TestSnapshot : public QObject {
    Q_OBJECT

    struct Uitvoer {
        int status = -1;
        QByteArray uit, fout;
    };

    // One home with one earlier run in it, the one the others compare with.
    QTemporaryDir m_thuis;
    QString m_map;
    Uitvoer m_eerste;

    static const QStringList& namen()
    {
        static const QStringList alle = {
            "1-in-gesprek",
            "2-samenvatting-bezig",
            "3-zoeken",
            "4-onbekend",
            "5-niet-gekoppeld",
            "6-licht",
            "7-licht-samenvatting-bezig",
            "8-licht-onbekend",
            "9-gaat-over",
            "10-licht-gaat-over",
            "11-tips",
            "12-licht-tips",
            "13-instellingen-telefonie",
            "13-instellingen-velmor",
            "13-instellingen-bellers",
            "13-instellingen-kaart",
            "13-instellingen-opnemen",
            "13-instellingen-algemeen",
            "20-onboarding-0-welkom",
            "20-onboarding-1-telefonie",
            "20-onboarding-2-velmor",
            "20-onboarding-3-agent",
            "20-onboarding-4-tonen",
            "20-onboarding-5-bediening",
            "20-onboarding-6-klaar",
        };
        return alle;
    }

    static Uitvoer start(const QString& thuis, const QStringList& args)
    {
        auto env = TestOmgeving::appOmgeving(thuis);
        // No display of any kind.
        for (const char* naam : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(naam));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        Uitvoer u;
        u.status = TestOmgeving::wachtOpEinde(app);
        u.uit = app.readAllStandardOutput();
        u.fout = app.readAllStandardError();
        return u;
    }

    static QByteArray inhoud(const QString& pad)
    {
        QFile f(pad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The pictures of a run that differ from those of the first run.
    QStringList anders(const QString& map) const
    {
        QStringList uit;
        for (const QString& naam : namen())
            if (inhoud(map + QLatin1Char('/') + naam + QStringLiteral(".png"))
                != inhoud(m_map + QLatin1Char('/') + naam + QStringLiteral(".png")))
                uit << naam;
        return uit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestOmgeving::appOmgeving(m_thuis.path());
        m_map = m_thuis.filePath(QStringLiteral("beelden/a/b"));
        m_eerste = start(m_thuis.path(), {QStringLiteral("--snapshot"), m_map});
    }

    // The folder is made with its parents and holds the 25 pictures and
    // nothing else; standard output stays empty.
    void schrijftDeBeelden()
    {
        QVERIFY2(m_eerste.status == 0, m_eerste.fout.constData());
        QCOMPARE(m_eerste.uit, QByteArray());
        QStringList verwacht;
        for (const QString& naam : namen())
            verwacht << naam + QStringLiteral(".png");
        verwacht.sort();
        QCOMPARE(QDir(m_map).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), verwacht);
    }

    void beeld_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<int>("breedte");
        QTest::addColumn<int>("hoogte"); // 0: the card's own
        QTest::addColumn<int>("grond");  // the grey of the top-left pixel; -1: the window's own
        for (const QString& naam : namen().mid(0, 12)) {
            const bool licht = naam.contains(QLatin1String("licht"));
            QTest::newRow(qPrintable(naam)) << naam << 976 << 0 << (licht ? 230 : 82);
        }
        for (const QString& naam : namen().mid(12, 6))
            QTest::newRow(qPrintable(naam)) << naam << 1640 << 1200 << -1;
        for (const QString& naam : namen().mid(18))
            QTest::newRow(qPrintable(naam)) << naam << 1640 << 1160 << -1;
    }
    void beeld()
    {
        QFETCH(QString, naam);
        QFETCH(int, breedte);
        QFETCH(int, hoogte);
        QFETCH(int, grond);
        const QImage beeld(m_map + QLatin1Char('/') + naam + QStringLiteral(".png"));
        QVERIFY(!beeld.isNull());
        QCOMPARE(beeld.width(), breedte);
        if (hoogte)
            QCOMPARE(beeld.height(), hoogte);
        else
            // The card itself, 24 points of ground above and below it.
            QVERIFY2(beeld.height() > 2 * 2 * 24 + 200, qPrintable(QString::number(beeld.height())));
        if (grond < 0)
            return;
        const QColor hoek = beeld.pixelColor(0, 0);
        QCOMPARE(hoek.alpha(), 255);
        for (const int kanaal : {hoek.red(), hoek.green(), hoek.blue()})
            QVERIFY2(qAbs(kanaal - grond) <= 1, qPrintable(hoek.name()));
    }

    // A second run into the same folder writes every file anew, with the
    // same bytes: nothing in them depends on the moment or on chance.
    void tweedeKeerDezelfdeBytes()
    {
        QHash<QString, QDateTime> eerder;
        QHash<QString, QByteArray> bytes;
        for (const QString& naam : namen()) {
            const QString pad = m_map + QLatin1Char('/') + naam + QStringLiteral(".png");
            eerder[naam] = QFileInfo(pad).lastModified();
            bytes[naam] = inhoud(pad);
        }
        QTemporaryDir anderThuis;
        const auto tweede = start(anderThuis.path(), {QStringLiteral("--snapshot"), m_map});
        QVERIFY2(tweede.status == 0, tweede.fout.constData());
        for (const QString& naam : namen()) {
            const QString pad = m_map + QLatin1Char('/') + naam + QStringLiteral(".png");
            QVERIFY2(QFileInfo(pad).lastModified() > eerder[naam], qPrintable(naam));
            QVERIFY2(inhoud(pad) == bytes[naam], qPrintable(naam));
        }
    }

    // A setting stored in the snapshot store shows in the onboarding and not
    // in the settings window; stored in the user's own settings, the other
    // way round.
    void elkeViewLeestZijnEigenWinkel_data()
    {
        QTest::addColumn<QString>("winkel");
        QTest::addColumn<QStringList>("getoond"); // the pictures that change
        QTest::newRow("snapshot store") << "nl.velmor.call.snapshot"
                                        << QStringList{"20-onboarding-4-tonen", "20-onboarding-6-klaar"};
        QTest::newRow("standard store") << "Velmor Call" << QStringList{"13-instellingen-kaart"};
    }
    void elkeViewLeestZijnEigenWinkel()
    {
        QFETCH(QString, winkel);
        QFETCH(QStringList, getoond);
        QTemporaryDir thuis;
        TestOmgeving::appOmgeving(thuis.path());
        QSettings(thuis.filePath(QStringLiteral("config/Velmor/%1.conf").arg(winkel)), QSettings::IniFormat)
            .setValue(QStringLiteral("toonUitgaand"), false);
        const QString map = thuis.filePath(QStringLiteral("beelden"));
        const auto uit = start(thuis.path(), {QStringLiteral("--snapshot"), map});
        QVERIFY2(uit.status == 0, uit.fout.constData());
        QCOMPARE(anders(map), getoond);
    }

    // Something in the way: where the folder should be, a plain file or a
    // device; where a picture should be, a folder or a FIFO nobody reads.
    // Nothing is written in its place and nothing waits, a line names it and
    // says why, every other picture is there and the status is 1.
    void ietsInDeWeg_data()
    {
        QTest::addColumn<QString>("map");     // the folder given, under the test's home unless absolute
        QTest::addColumn<QString>("inDeWeg"); // under the folder; "": the folder itself
        QTest::addColumn<QString>("soort");   // what stands there: "bestand", "map", "fifo", or "" for what is there
        QTest::addColumn<QString>("regel");   // %1: the quoted path
        QTest::addColumn<int>("beelden");
        QTest::newRow("a file where the folder goes")
            << "a"
            << ""
            << "bestand"
            << "[snapshot] fout: de map %1 kan niet worden gemaakt: een deel van het pad is geen map" << 0;
        QTest::newRow("a device as the folder")
            << "/dev/full"
            << ""
            << ""
            << "[snapshot] fout: de map %1 kan niet worden gemaakt: een deel van het pad is geen map" << 0;
        QTest::newRow("a folder where a picture goes")
            << "a"
            << "3-zoeken.png"
            << "map"
            << "[snapshot] fout: %1 is niet geschreven: dit is een map, geen bestand" << 24;
        QTest::newRow("a FIFO nobody reads where a picture goes")
            << "a"
            << "3-zoeken.png"
            << "fifo"
            << "[snapshot] fout: %1 is niet geschreven: niemand leest aan de andere kant (geen lezer of geen apparaat)"
            << 24;
    }
    void ietsInDeWeg()
    {
        QFETCH(QString, map);
        QFETCH(QString, inDeWeg);
        QFETCH(QString, soort);
        QFETCH(QString, regel);
        QFETCH(int, beelden);
        QTemporaryDir thuis;
        map = QDir(thuis.path()).absoluteFilePath(map);
        const QString pad = inDeWeg.isEmpty() ? map : map + QLatin1Char('/') + inDeWeg;
        if (soort == QLatin1String("bestand")) {
            QFile bestand(pad);
            QVERIFY(bestand.open(QIODevice::WriteOnly));
            bestand.write("geen map");
        } else if (soort == QLatin1String("map")) {
            QVERIFY(QDir().mkpath(pad));
        } else if (soort == QLatin1String("fifo")) {
            QVERIFY(QDir().mkpath(map));
            QCOMPARE(::mkfifo(QFile::encodeName(pad).constData(), 0600), 0);
        }
        const auto uit = start(thuis.path(), {QStringLiteral("--snapshot"), map});
        QCOMPARE(uit.status, 1);
        QCOMPARE(uit.uit, QByteArray());
        const QByteArray gequote = "\"" + QFile::encodeName(pad) + "\"";
        const QList<QByteArray> regels = uit.fout.split('\n');
        QVERIFY2(std::any_of(
                     regels.cbegin(), regels.cend(),
                     [&](const QByteArray& r) { return r.endsWith(regel.arg(QString::fromUtf8(gequote)).toUtf8()); }),
                 uit.fout.constData());
        if (soort == QLatin1String("bestand")) {
            QCOMPARE(inhoud(pad), QByteArray("geen map"));
            return;
        }
        if (inDeWeg.isEmpty())
            return;
        QCOMPARE(QFileInfo(pad).isDir(), soort == QLatin1String("map"));
        if (soort == QLatin1String("fifo")) {
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(pad).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
        // The other pictures and what was in the way: nothing left beside them.
        QCOMPARE(QDir(map).entryList({QStringLiteral("*.png")}, QDir::Files).size(), beelden);
        QCOMPARE(QDir(map).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 beelden + 1);
    }

    // With the service reachable and signed in with a key, the run asks the
    // Secret Service nothing and sends the service nothing. On a session bus
    // of its own every message there is the app's; a tool that reads the
    // keyring and one that asks the service show that the watch would see it.
    void raaktSleutelbosEnDienstNiet_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("sleutelbos"); // a message to the Secret Service
        QTest::addColumn<bool>("verzoek");    // a request to the service
        QTest::newRow("--snapshot") << QStringList{"--snapshot", "beelden"} << false << false;
        QTest::newRow("--lookup-link reads the keyring") << QStringList{"--lookup-link", "a-1"} << true << false;
        QTest::newRow("--update-check asks the service")
            << QStringList{"--update-check", "{dienst}/call/versie.json", "0.1.0"} << false << true;
    }
    void raaktSleutelbosEnDienstNiet()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, sleutelbos);
        QFETCH(bool, verzoek);
        VelmorDienst dienst;
        QVERIFY(dienst.start());
        args.replaceInStrings(QStringLiteral("{dienst}"), dienst.adres());
        dienst.zetRegel([](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.pad != QLatin1String("/call/versie.json"))
                return std::nullopt;
            return VelmorDienst::Antwoord::ruw(200, "application/json", R"({"linux":{"versie":"0.1.0"}})");
        });
        PriveBus bus;
        QVERIFY(!bus.adres().isEmpty());

        QTemporaryDir thuis;
        TestOmgeving::appOmgeving(thuis.path());
        {
            QSettings instellingen(thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")),
                                   QSettings::IniFormat);
            instellingen.setValue(QStringLiteral("velmorBase"), dienst.adres());
            instellingen.setValue(QStringLiteral("velmorHeeftMcpSleutel"), true);
            // Whether the user signed in is not recorded yet: the sign-in
            // would look in the keyring at its first use.
            instellingen.remove(QStringLiteral("velmorOAuthGekoppeld"));
        }

        QProcess monitor;
        monitor.setProcessChannelMode(QProcess::MergedChannels);
        monitor.start(
            QStringLiteral("dbus-monitor"),
            {QStringLiteral("--address"), bus.adres(), QStringLiteral("destination='org.freedesktop.secrets'")});
        QByteArray gezien;
        const auto kijk = [&](const QByteArray& wat) {
            return QTest::qWaitFor(
                [&] {
                    gezien += monitor.readAll();
                    return gezien.contains(wat);
                },
                60'000);
        };
        // Watching once it says it gave up its own name.
        QVERIFY2(kijk("member=NameLost"), gezien.constData());

        QProcess app;
        auto env = TestOmgeving::appOmgeving(thuis.path());
        for (const char* naam : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(naam));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.adres());
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(thuis.path());
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        QCOMPARE(TestOmgeving::wachtOpEinde(app), 0);

        // The bus hands the watch messages in the order it routes them: once
        // this one shows, everything the app sent has shown before it.
        QDBusConnection eigen = bus.verbinding();
        eigen.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/"),
                                                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
                   QDBus::NoBlock);
        const QByteArray grens = "sender=" + eigen.baseService().toUtf8();
        QVERIFY2(kijk(grens), gezien.constData());
        monitor.kill();
        monitor.waitForFinished();

        const QByteArray ervoor = gezien.left(std::max<qsizetype>(0, gezien.lastIndexOf('\n', gezien.indexOf(grens))));
        QVERIFY2(ervoor.contains("method call") == sleutelbos, ervoor.constData());
        QCOMPARE(!dienst.verzoeken().isEmpty(), verzoek);
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
