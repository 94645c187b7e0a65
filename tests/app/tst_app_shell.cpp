#include "PriveBus.h"
#include "PriveScherm.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The app shell as a person meets it: the tray icon's menu as a desktop
// panel reads it (over com.canonical.dbusmenu), the windows a second start
// or a missing tray brings up, and how the app ends. Every app runs on an X
// display and a session bus of its test's own.
class TestAppShell : public QObject {
    Q_OBJECT

    static constexpr int limiet = 60'000;

    // One app from a fresh home, its log lines collected as they come.
    struct App {
        QTemporaryDir thuis;
        QTemporaryDir logs;
        QProcessEnvironment env;
        QProcess proces;
        QStringList regels;
        QByteArray rest;

        App(const PriveScherm* scherm, const PriveBus* bus, QString platform = QStringLiteral("xcb"))
        {
            env = TestOmgeving::appOmgeving(thuis.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
            env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), logs.path());
            // Softphone windows on the shared accessibility bus belong to other
            // tests, and would add their lines to the menu.
            env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + thuis.filePath(QStringLiteral("geen-toegankelijkheidsbus")));
            if (scherm)
                env.insert(QStringLiteral("DISPLAY"), scherm->display());
            if (bus)
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->adres());
        }
        ~App()
        {
            proces.kill();
            proces.waitForFinished(limiet);
        }
        void zet(const QString& sleutel, const QVariant& waarde)
        {
            QSettings(thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")), QSettings::IniFormat)
                .setValue(sleutel, waarde);
        }
        bool start(const QStringList& args = {})
        {
            proces.setProcessEnvironment(env);
            proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            proces.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
            return proces.waitForStarted(limiet);
        }
        // Every line so far, without its time stamp.
        const QStringList& lees()
        {
            rest += proces.readAllStandardOutput();
            const qsizetype eind = rest.lastIndexOf('\n');
            if (eind >= 0) {
                for (const QByteArray& r : rest.first(eind).split('\n'))
                    regels << QString::fromUtf8(r).section(QLatin1Char(' '), 1);
                rest.remove(0, eind + 1);
            }
            return regels;
        }
        bool wachtOp(const std::function<bool(const QString&)>& past)
        {
            return QTest::qWaitFor([&] { return std::any_of(lees().begin(), lees().end(), past); }, limiet);
        }
        bool wachtOp(const QString& regel)
        {
            return wachtOp([&](const QString& r) { return r == regel; });
        }
        bool gestopt()
        {
            return QTest::qWaitFor([&] { return proces.state() == QProcess::NotRunning; }, limiet);
        }
    };

    // One item of a menu as the panel gets it.
    struct Item {
        int id = 0;
        QString tekst; // "title", " (uit)" when disabled; "-" for a separator
    };

    // The tray icon's menu, read as a desktop panel reads it.
    class Menu {
    public:
        Menu(QDBusConnection bus, QString dienst, QString pad) : m_bus(std::move(bus)), m_dienst(std::move(dienst))
        {
            QDBusMessage vraag = QDBusMessage::createMethodCall(
                m_dienst, pad, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            vraag << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
            const QDBusMessage antwoord = m_bus.call(vraag);
            if (!antwoord.arguments().isEmpty())
                m_pad =
                    qvariant_cast<QDBusObjectPath>(qvariant_cast<QDBusVariant>(antwoord.arguments().front()).variant())
                        .path();
        }

        // Opens the menu (it is rebuilt then) and reads it.
        QList<Item> lees()
        {
            roep(QStringLiteral("AboutToShow"), {0});
            const QDBusMessage layout = roep(QStringLiteral("GetLayout"), {0, -1, QStringList()});
            QList<Item> items;
            if (layout.arguments().size() < 2)
                return items;
            const QDBusArgument wortel = qvariant_cast<QDBusArgument>(layout.arguments().at(1));
            wortel.beginStructure();
            int id = 0;
            QVariantMap eigenschappen;
            wortel >> id >> eigenschappen;
            wortel.beginArray();
            while (!wortel.atEnd()) {
                QDBusVariant kind;
                wortel >> kind;
                const QDBusArgument k = qvariant_cast<QDBusArgument>(kind.variant());
                Item item;
                QVariantMap e;
                k.beginStructure();
                k >> item.id >> e;
                k.endStructure();
                if (e.value(QStringLiteral("visible"), true).toBool())
                    items << item;
                if (e.value(QStringLiteral("type")).toString() == QLatin1String("separator"))
                    items.last().tekst = QStringLiteral("-");
                else if (e.value(QStringLiteral("visible"), true).toBool())
                    items.last().tekst = e.value(QStringLiteral("label")).toString()
                        + (e.value(QStringLiteral("enabled"), true).toBool() ? QString() : QStringLiteral(" (uit)"));
            }
            wortel.endArray();
            wortel.endStructure();
            return items;
        }
        QStringList teksten()
        {
            QStringList uit;
            for (const Item& i : lees())
                uit << i.tekst;
            return uit;
        }
        // Clicks the item with this title, as the panel does.
        bool klik(const QString& tekst)
        {
            for (const Item& i : lees()) {
                if (i.tekst != tekst)
                    continue;
                roep(QStringLiteral("Event"),
                     {i.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
                return true;
            }
            return false;
        }
        bool gevonden() const { return !m_pad.isEmpty(); }

    private:
        QDBusMessage roep(const QString& methode, const QVariantList& args)
        {
            QDBusMessage m =
                QDBusMessage::createMethodCall(m_dienst, m_pad, QStringLiteral("com.canonical.dbusmenu"), methode);
            m.setArguments(args);
            return m_bus.call(m);
        }
        QDBusConnection m_bus;
        QString m_dienst;
        QString m_pad;
    };

    static std::unique_ptr<Menu> menuVan(PriveBus& bus)
    {
        const auto item = bus.item(limiet);
        if (!item)
            return nullptr;
        return std::make_unique<Menu>(bus.verbinding(), item->first, item->second);
    }

private Q_SLOTS:
    // A tray that comes after the app still gets its icon; its menu shows the
    // state of the moment and does what it says.
    void menuVanEenLaterSysteemvak()
    {
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(!scherm.display().isEmpty() && !bus.adres().isEmpty());
        App app(&scherm, &bus);
        QVERIFY(app.start());
        // The app is up on the bus before the tray host comes.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto namen = bus.verbinding().interface()->registeredServiceNames().value();
                return std::any_of(namen.begin(), namen.end(), [&](const QString& naam) {
                    return bus.verbinding().interface()->servicePid(naam).value() == app.proces.processId();
                });
            },
            limiet));
        QVERIFY(bus.startSysteemvak());
        const auto menu = menuVan(bus);
        QVERIFY2(menu && menu->gevonden(), "no icon in the tray");

        // Softphone windows of other tests on this machine may add lines of
        // their own. Joined, so that a failure shows the whole menu.
        QStringList teksten = menu->teksten();
        teksten.removeIf([](const QString& t) {
            return t.startsWith(QLatin1String("Xelion: ")) || t.startsWith(QLatin1String("3CX: "))
                || t.startsWith(QLatin1String("Microsoft Teams: "));
        });
        QCOMPARE(teksten.join(QStringLiteral(" | ")),
                 (QStringList{"Elevate UC: niet gevonden (uit)", "Velmor: niet gekoppeld (uit)", "-",
                              "Laatste beller tonen (uit)", "Demo-gesprek", "-", "Instellingen…", "Stop Velmor Call"})
                     .join(QStringLiteral(" | ")));

        QVERIFY(menu->klik(QStringLiteral("Demo-gesprek")));
        QVERIFY(app.wachtOp([](const QString& r) { return r.startsWith(QLatin1String("[panel] toon demo-")); }));
        QVERIFY(QTest::qWaitFor([&] { return menu->teksten().contains(QStringLiteral("Paneel sluiten")); }, limiet));
        QVERIFY(menu->klik(QStringLiteral("Paneel sluiten")));
        QVERIFY(QTest::qWaitFor([&] { return !menu->teksten().contains(QStringLiteral("Paneel sluiten")); }, limiet));

        QVERIFY(menu->klik(QStringLiteral("Stop Velmor Call")));
        QVERIFY(app.gestopt());
        QCOMPARE(app.proces.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proces.exitCode(), 0);
        QCOMPARE(app.lees().last(), QStringLiteral("[app] Velmor Call gestopt"));
    }

    void nieuweVersieBovenaan()
    {
        VelmorDienst dienst;
        QVERIFY(dienst.start());
        dienst.zetRegel([](const VelmorDienst::Verzoek&) {
            return std::optional(VelmorDienst::Antwoord::ruw(
                200, "application/json", R"({"linux":{"versie":"1.4.2","download":"Velmor-Call.tar.gz"}})"));
        });
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.env.insert(QStringLiteral("VELMOR_CALL_VERSIE_URL"), dienst.adres() + QStringLiteral("/call/versie.json"));
        QVERIFY(app.start());
        QVERIFY(app.wachtOp(QStringLiteral("[update] nieuwe versie 1.4.2 beschikbaar")));
        const auto menu = menuVan(bus);
        QVERIFY(menu && menu->gevonden());
        QCOMPARE(menu->teksten().mid(0, 3),
                 (QStringList{"Nieuwe versie 1.4.2 downloaden…", "-", "Elevate UC: niet gevonden (uit)"}));
    }

    // Without any tray the settings window is the way in.
    void zonderSysteemvakDeInstellingen()
    {
        PriveScherm scherm;
        PriveBus bus;
        App app(&scherm, &bus);
        QVERIFY(app.start());
        QVERIFY(app.wachtOp(QStringLiteral("[app] geen systeemvak gevonden; de instellingen gaan open")));
        QVERIFY(
            QTest::qWaitFor([&] { return !scherm.vensters(app.proces.processId(), "Velmor Call").isEmpty(); }, limiet));
    }

    // Which window a start opens by itself: the onboarding on a first start
    // and for "--onboarding" (and then nothing else), else the settings for
    // "--instellingen".
    void startVlaggen_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("onboardingKlaar");
        QTest::addColumn<QString>("venster");
        QTest::addColumn<QString>("nietVenster");
        const QString onboarding = QStringLiteral("Velmor Call instellen");
        const QString instellingen = QStringLiteral("Velmor Call");
        QTest::newRow("--instellingen") << QStringList{"--instellingen"} << true << instellingen << onboarding;
        QTest::newRow("--onboarding first")
            << QStringList{"--instellingen", "--onboarding"} << true << onboarding << instellingen;
        QTest::newRow("a first start") << QStringList{"--instellingen"} << false << onboarding << instellingen;
    }
    void startVlaggen()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, onboardingKlaar);
        QFETCH(QString, venster);
        QFETCH(QString, nietVenster);
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.zet(QStringLiteral("onboardingKlaar"), onboardingKlaar);
        QVERIFY(app.start(args));
        const qint64 pid = app.proces.processId();
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, venster).size() == 1; }, limiet));
        // Both would have been asked for in the same turn of the start-up.
        QVERIFY(scherm.vensters(pid, nietVenster).isEmpty());
    }

    // A second start asks the running app to come forward and ends: the
    // settings once the onboarding is done, else the onboarding again.
    void tweedeStart_data()
    {
        QTest::addColumn<bool>("onboardingKlaar");
        QTest::addColumn<QString>("venster");
        QTest::newRow("onboarding done") << true << "Velmor Call";
        QTest::newRow("onboarding not done") << false << "Velmor Call instellen";
    }
    void tweedeStart()
    {
        QFETCH(bool, onboardingKlaar);
        QFETCH(QString, venster);
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.zet(QStringLiteral("onboardingKlaar"), onboardingKlaar);
        QVERIFY(app.start());
        QVERIFY(menuVan(bus));
        const qint64 pid = app.proces.processId();
        if (!onboardingKlaar) {
            // A first start opened the onboarding; Ctrl+W closes it.
            QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, venster).size() == 1; }, limiet));
            const QString id = scherm.vensters(pid, venster).front();
            scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
            scherm.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
            QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, venster).isEmpty(); }, limiet));
        }
        QVERIFY(scherm.vensters(pid, venster).isEmpty());

        QProcess tweede;
        tweede.setProcessEnvironment(app.env);
        tweede.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {});
        QVERIFY(tweede.waitForFinished(limiet));
        QCOMPARE(tweede.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tweede.exitCode(), 0);
        QVERIFY(tweede.readAllStandardOutput().contains("[app] Velmor Call draait al; dat venster komt naar voren\n"));
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, venster).size() == 1; }, limiet));
    }

    // The settings window is made once: switched to another section, closed
    // and asked for again, it shows that section.
    void instellingenBlijvenOpHunDeel()
    {
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.zet(QStringLiteral("onboardingKlaar"), true);
        QVERIFY(app.start({QStringLiteral("--instellingen")}));
        const qint64 pid = app.proces.processId();
        QVERIFY(
            QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call")).size() == 1; }, limiet));
        const QString id = scherm.vensters(pid, QStringLiteral("Velmor Call")).front();
        QVERIFY(app.wachtOp(QStringLiteral("[instellingen] getoond op telefonie")));

        // The third row of the sidebar, "Bron van je bellers", then Ctrl+W.
        scherm.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("100"),
                        QStringLiteral("223"), QStringLiteral("click"), QStringLiteral("1")});
        scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        scherm.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call")).isEmpty(); }, limiet));

        // A second start brings the settings forward.
        QProcess tweede;
        tweede.setProcessEnvironment(app.env);
        tweede.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {});
        QVERIFY(tweede.waitForFinished(limiet));
        // A window made anew would show the telephony section. (Qt gives a
        // window shown again an X window of its own.)
        QVERIFY(app.wachtOp(QStringLiteral("[instellingen] getoond op bellers")));
        QVERIFY(
            QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call")).size() == 1; }, limiet));
        QCOMPARE(app.lees().filter(QStringLiteral("[instellingen] getoond op")).size(), 2);
    }

    // A diagnostic tool is no second app: it runs beside the app.
    void replayNaastDeApp()
    {
        App app(nullptr, nullptr, QStringLiteral("offscreen"));
        QVERIFY(app.start({QStringLiteral("--demo")}));
        QVERIFY(app.wachtOp([](const QString& r) { return r.startsWith(QLatin1String("[panel] toon demo-")); }));
        QProcess replay;
        replay.setProcessEnvironment(app.env);
        replay.start(QStringLiteral(VELMOR_CALL_PROGRAMMA),
                     {QStringLiteral("--replay"), QStringLiteral(VELMOR_FIXTURES "/elevate-log.csv")});
        QVERIFY(replay.waitForFinished(limiet));
        QCOMPARE(replay.exitCode(), 0);
        QVERIFY(replay.readAllStandardOutput().contains(R"(answered(callID: "c1"))"));
        QCOMPARE(app.proces.state(), QProcess::Running);
    }

    void signaalStoptNetjes_data()
    {
        QTest::addColumn<int>("signaal");
        QTest::addColumn<QString>("naam");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
    }
    void signaalStoptNetjes()
    {
        QFETCH(int, signaal);
        QFETCH(QString, naam);
        App app(nullptr, nullptr, QStringLiteral("offscreen"));
        QVERIFY(app.start({QStringLiteral("--demo")}));
        QVERIFY(app.wachtOp([](const QString& r) { return r.startsWith(QLatin1String("[panel] toon demo-")); }));
        QCOMPARE(::kill(pid_t(app.proces.processId()), signaal), 0);
        QVERIFY(app.gestopt());
        QCOMPARE(app.proces.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proces.exitCode(), 0);
        QCOMPARE(app.lees().last(), QStringLiteral("[app] Velmor Call gestopt (") + naam + QLatin1Char(')'));
    }
};

QTEST_GUILESS_MAIN(TestAppShell)
#include "tst_app_shell.moc"
