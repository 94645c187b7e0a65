#include "AppProces.h"
#include "PriveBus.h"
#include "PriveScherm.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtEndian>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The app shell as a person meets it: the tray icon's menu as a desktop
// panel reads it (over com.canonical.dbusmenu), the windows a second start
// or a missing tray brings up, and how the app ends. Every app runs on an X
// display and a session bus of its test's own.
// The desktop portal's colour scheme, as the app asks for it.
class PortaalStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    PortaalStandIn(const QString& adres, uint schema)
        : m_bus(QDBusConnection::connectToBus(adres, QStringLiteral("portaal"))), m_schema(schema)
    {}
    ~PortaalStandIn() override { QDBusConnection::disconnectFromBus(QStringLiteral("portaal")); }
    bool start()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots)
            && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    int vragen = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString&, const QString&)
    {
        ++vragen;
        return QDBusVariant(m_schema);
    }

private:
    QDBusConnection m_bus;
    uint m_schema;
};

// An X display that takes a connection and answers nothing until it is
// closed: an app that connects hangs inside its application object's
// constructor, past the first lines of main and short of its event loop.
// It listens where an X client looks first on Linux (the abstract socket of
// its display number), on a number no X server uses here.
class StomBeeldscherm {
public:
    StomBeeldscherm()
    {
        for (int n = 1000; n < 1100 && m_luisterer < 0; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QByteArray naam = "/tmp/.X11-unix/X" + QByteArray::number(n);
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un adres{};
            adres.sun_family = AF_UNIX;
            std::memcpy(adres.sun_path + 1, naam.constData(), size_t(naam.size()));
            const auto lengte = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(naam.size()));
            if (::bind(s, reinterpret_cast<const sockaddr*>(&adres), lengte) == 0 && ::listen(s, 4) == 0) {
                m_luisterer = s;
                m_display = QStringLiteral(":%1").arg(n);
            } else {
                ::close(s);
            }
        }
    }
    ~StomBeeldscherm() { sluit(); }
    StomBeeldscherm(const StomBeeldscherm&) = delete;
    StomBeeldscherm& operator=(const StomBeeldscherm&) = delete;

    // ":<n>"; empty when no number was free.
    QString display() const { return m_display; }
    // Waits until a client connected.
    bool wachtOpVerbinding(int limiet)
    {
        return QTest::qWaitFor(
            [this] {
                const int v = ::accept4(m_luisterer, nullptr, nullptr, SOCK_CLOEXEC);
                if (v >= 0)
                    m_verbindingen << v;
                return !m_verbindingen.isEmpty();
            },
            limiet);
    }
    // The client's connection ends unanswered.
    void sluit()
    {
        for (const int v : std::as_const(m_verbindingen))
            ::close(v);
        m_verbindingen.clear();
        if (m_luisterer >= 0)
            ::close(std::exchange(m_luisterer, -1));
    }

private:
    int m_luisterer = -1;
    QString m_display;
    QList<int> m_verbindingen;
};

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

    // A service whose manifest offers version 1.4.2.
    static bool bietVersieAan(VelmorDienst& dienst)
    {
        dienst.zetRegel([](const VelmorDienst::Verzoek&) {
            return std::optional(VelmorDienst::Antwoord::ruw(
                200, "application/json", R"({"linux":{"versie":"1.4.2","download":"Velmor-Call.tar.gz"}})"));
        });
        return dienst.start();
    }

    static std::unique_ptr<Menu> menuVan(PriveBus& bus)
    {
        const auto item = bus.item(limiet);
        if (!item)
            return nullptr;
        return std::make_unique<Menu>(bus.verbinding(), item->first, item->second);
    }

    // One property of the tray item, as the panel reads it.
    static QVariant itemEigenschap(PriveBus& bus, const std::pair<QString, QString>& item, const QString& naam)
    {
        QDBusMessage vraag = QDBusMessage::createMethodCall(
            item.first, item.second, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        vraag << QStringLiteral("org.kde.StatusNotifierItem") << naam;
        const QDBusMessage antwoord = bus.verbinding().call(vraag);
        if (antwoord.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(antwoord.arguments().front()).variant();
    }

    // IconPixmap: a(iiay), each pixel ARGB in network byte order.
    static QList<QImage> pixmapsVan(const QVariant& waarde)
    {
        QList<QImage> uit;
        const QDBusArgument lijst = qvariant_cast<QDBusArgument>(waarde);
        lijst.beginArray();
        while (!lijst.atEnd()) {
            int breedte = 0, hoogte = 0;
            QByteArray data;
            lijst.beginStructure();
            lijst >> breedte >> hoogte >> data;
            lijst.endStructure();
            QImage beeld(breedte, hoogte, QImage::Format_ARGB32);
            if (data.size() != qsizetype(breedte) * hoogte * 4)
                continue;
            for (int y = 0; y < hoogte; ++y)
                for (int x = 0; x < breedte; ++x)
                    beeld.setPixel(x, y, qFromBigEndian<quint32>(data.constData() + 4 * (y * breedte + x)));
            uit << beeld;
        }
        lijst.endArray();
        return uit;
    }

    static double luminantie(const QColor& c)
    {
        const auto lineair = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineair(c.redF()) + 0.7152 * lineair(c.greenF()) + 0.0722 * lineair(c.blueF());
    }
    static double contrast(const QColor& a, const QColor& b)
    {
        const double la = luminantie(a), lb = luminantie(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // How an icon reads on a panel: of the pixels it covers (alpha at least
    // one half), the share that stands out at 3:1 or more once laid over
    // the panel, and the highest contrast among them.
    struct Leesbaarheid {
        double aandeel = 0;
        double hoogste = 1;
    };
    static Leesbaarheid leesbaarheid(const QImage& beeld, const QColor& paneel)
    {
        int bedekt = 0, leesbaar = 0;
        double hoogste = 1;
        for (int y = 0; y < beeld.height(); ++y) {
            for (int x = 0; x < beeld.width(); ++x) {
                const QColor c = beeld.pixelColor(x, y);
                if (c.alphaF() < 0.5)
                    continue;
                ++bedekt;
                const double a = c.alphaF();
                const QColor samen = QColor::fromRgbF(float(c.redF() * a + paneel.redF() * (1 - a)),
                                                      float(c.greenF() * a + paneel.greenF() * (1 - a)),
                                                      float(c.blueF() * a + paneel.blueF() * (1 - a)));
                const double k = contrast(samen, paneel);
                hoogste = std::max(hoogste, k);
                if (k >= 3)
                    ++leesbaar;
            }
        }
        return {bedekt ? double(leesbaar) / bedekt : 0, hoogste};
    }

    // The processes of this test's app and whatever it started, found by a
    // mark in their environment, which every child inherits.
    static QList<qint64> processenMet(const QByteArray& merk)
    {
        QList<qint64> uit;
        for (const QString& naam : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const qint64 pid = naam.toLongLong(&ok);
            if (!ok)
                continue;
            QFile omgeving(QStringLiteral("/proc/%1/environ").arg(pid));
            if (omgeving.open(QIODevice::ReadOnly) && omgeving.readAll().split('\0').contains(merk))
                uit << pid;
        }
        return uit;
    }

    // Starts `app` with its settings window open, done with the
    // introduction; the window's X id once it shows telephony, else empty.
    static QString openInstellingen(App& app, PriveScherm& scherm)
    {
        app.zet(QStringLiteral("onboardingKlaar"), true);
        if (!app.start({QStringLiteral("--instellingen")}))
            return {};
        const qint64 pid = app.proces.processId();
        if (!QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call")).size() == 1; }, limiet)
            || !app.wachtOp(QStringLiteral("[instellingen] getoond op telefonie")))
            return {};
        return scherm.vensters(pid, QStringLiteral("Velmor Call")).value(0);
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
        QVERIFY(bietVersieAan(dienst));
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

    // The download the menu offers opens in the desktop's browser, which
    // writes nothing into the app's log and holds no handle of it: every
    // line of the log keeps its time stamp.
    void downloadLaatHetLogMetRust()
    {
        VelmorDienst dienst;
        QVERIFY(bietVersieAan(dienst));
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.env.insert(QStringLiteral("VELMOR_CALL_VERSIE_URL"), dienst.adres() + QStringLiteral("/call/versie.json"));

        // The browser of this desktop: it talks on both outputs and notes
        // which files it holds open.
        const QString browser = app.thuis.filePath(QStringLiteral("browser"));
        {
            QFile f(browser);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"browser: $1\"\necho \"browser: fout\" >&2\n"
                    "ls -l /proc/$$/fd > \"$0.fd.tmp\" 2>&1; mv \"$0.fd.tmp\" \"$0.fd\"\n");
            f.close();
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
        }
        QDir().mkpath(app.thuis.filePath(QStringLiteral(".local/share/applications")));
        QFile desktop(app.thuis.filePath(QStringLiteral(".local/share/applications/testbrowser.desktop")));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Testbrowser\nExec=" + QFile::encodeName(browser)
                      + " %u\nMimeType=x-scheme-handler/http;\n");
        desktop.close();
        QFile mime(app.thuis.filePath(QStringLiteral("config/mimeapps.list")));
        QVERIFY(mime.open(QIODevice::WriteOnly));
        mime.write("[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n");
        mime.close();
        app.env.insert(QStringLiteral("BROWSER"), browser);
        app.env.insert(QStringLiteral("XDG_DATA_HOME"), app.thuis.filePath(QStringLiteral(".local/share")));
        for (const char* naam :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            app.env.remove(QString::fromLatin1(naam));

        // Started as from the desktop: the app writes its own log file.
        app.proces.setStandardOutputFile(QProcess::nullDevice());
        QVERIFY(app.start());
        const QString log = app.thuis.filePath(QStringLiteral("state/Velmor Call/velmor-call.log"));
        const auto logRegels = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly)
                ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList();
        };
        QVERIFY(QTest::qWaitFor(
            [&] { return !logRegels().filter(QStringLiteral("[update] nieuwe versie 1.4.2 beschikbaar")).isEmpty(); },
            limiet));
        const auto menu = menuVan(bus);
        QVERIFY(menu && menu->gevonden());
        QVERIFY(menu->klik(QStringLiteral("Nieuwe versie 1.4.2 downloaden…")));

        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(browser + QStringLiteral(".fd")); }, limiet),
                 "the browser was not started");
        QFile fds(browser + QStringLiteral(".fd"));
        QVERIFY(fds.open(QIODevice::ReadOnly));
        const QByteArray open = fds.readAll();
        QVERIFY2(!open.contains("velmor-call.log"), open.constData());

        // The app is still there to log after the browser said its piece.
        QCOMPARE(::kill(pid_t(app.proces.processId()), SIGTERM), 0);
        QVERIFY(app.gestopt());
        const QRegularExpression stempel(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )"));
        const QStringList regels = logRegels();
        QCOMPARE(regels.last().section(QLatin1Char(' '), 1), QStringLiteral("[app] Velmor Call gestopt (SIGTERM)"));
        for (const QString& regel : regels)
            QVERIFY2(stempel.match(regel).hasMatch(), qPrintable(regel));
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
        const QString id = openInstellingen(app, scherm);
        QVERIFY(!id.isEmpty());
        const qint64 pid = app.proces.processId();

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

    // The general section in the app itself: the launch-at-login switch
    // writes and removes the autostart entry, "Introductie opnieuw
    // doorlopen" opens the introduction, and "Stop Velmor Call" ends the app
    // in order.
    void algemeenInDeApp()
    {
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        const QString id = openInstellingen(app, scherm);
        QVERIFY(!id.isEmpty());
        const qint64 pid = app.proces.processId();
        const auto klik = [&](int x, int y) {
            scherm.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x),
                            QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        };
        // The sixth row, "Algemeen"; then the switch at the right end of the
        // first row of the pane, once the pane has faded in (a click before
        // that finds no switch, so one is tried every few seconds).
        klik(100, 331);
        const QDir autostart(app.thuis.filePath(QStringLiteral("config/autostart")));
        QCOMPARE(autostart.entryList(QDir::Files), QStringList());
        const auto zetOm = [&](int bestanden) {
            QElapsedTimer sinds;
            return QTest::qWaitFor(
                [&] {
                    if (autostart.entryList(QDir::Files).size() == bestanden)
                        return true;
                    if (!sinds.isValid() || sinds.elapsed() > 3000) {
                        klik(754, 174);
                        sinds.start();
                    }
                    return false;
                },
                limiet);
        };
        QVERIFY(zetOm(1));
        QVERIFY(autostart.entryList(QDir::Files).first().endsWith(QLatin1String(".desktop")));
        QVERIFY(zetOm(0));

        klik(376, 295);
        QVERIFY(QTest::qWaitFor(
            [&] { return scherm.vensters(pid, QStringLiteral("Velmor Call instellen")).size() == 1; }, limiet));
        // It stands over the settings: closed again.
        const QString intro = scherm.vensters(pid, QStringLiteral("Velmor Call instellen")).front();
        scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), intro});
        scherm.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call instellen")).isEmpty(); },
                                limiet));

        klik(713, 295);
        QVERIFY(app.gestopt());
        QCOMPARE(app.proces.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proces.exitCode(), 0);
        QCOMPARE(app.lees().last(), QStringLiteral("[app] Velmor Call gestopt"));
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

    // The tray icon as the panel gets it over D-Bus, with the desktop in a
    // light and in a dark colour scheme: the same picture, in 18 and 36
    // pixels, that reads on a dark panel and on a light one, and the name of
    // a symbolic icon in the theme for hosts that draw it in their own colour.
    void icoonLeesbaarOpElkPaneel_data()
    {
        QTest::addColumn<uint>("schema");
        QTest::newRow("light scheme") << 2u;
        QTest::newRow("dark scheme") << 1u;
    }
    void icoonLeesbaarOpElkPaneel()
    {
        QFETCH(uint, schema);
        PriveScherm scherm;
        PriveBus bus;
        PortaalStandIn portaal(bus.adres(), schema);
        QVERIFY(portaal.start());
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.env.insert(QStringLiteral("XDG_DATA_HOME"), app.thuis.filePath(QStringLiteral(".local/share")));
        QVERIFY(app.start());
        const auto item = bus.item(limiet);
        QVERIFY(item);
        QVERIFY(QTest::qWaitFor([&] { return portaal.vragen > 0; }, limiet));

        QCOMPARE(itemEigenschap(bus, *item, QStringLiteral("IconName")).toString(),
                 QStringLiteral("velmor-call-symbolic"));
        QFile symbool(
            app.thuis.filePath(QStringLiteral(".local/share/icons/hicolor/scalable/apps/velmor-call-symbolic.svg")));
        QVERIFY(symbool.open(QIODevice::ReadOnly));
        QVERIFY(symbool.readAll().startsWith("<svg "));

        const QList<QImage> beelden = pixmapsVan(itemEigenschap(bus, *item, QStringLiteral("IconPixmap")));
        QStringList maten;
        for (const QImage& beeld : beelden)
            maten << QStringLiteral("%1x%2").arg(beeld.width()).arg(beeld.height());
        QCOMPARE(maten, (QStringList{"18x18", "36x36"}));
        for (const QImage& beeld : beelden) {
            for (const QColor& paneel : {QColor(0x20, 0x20, 0x20), QColor(0xF0, 0xF0, 0xF0)}) {
                const Leesbaarheid l = leesbaarheid(beeld, paneel);
                qInfo("%dx%d on %s: %.0f %% of the icon at 3:1 or more, highest %.1f:1", beeld.width(), beeld.height(),
                      qPrintable(paneel.name()), l.aandeel * 100, l.hoogste);
                QVERIFY(l.hoogste >= 10);
                QVERIFY(l.aandeel >= 0.3);
            }
        }
    }

    // Whether the process has a handler for the signal, from its SigCgt mask.
    static bool vangtSignaal(pid_t pid, int signaal)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& regel : status.readAll().split('\n'))
            if (regel.startsWith("SigCgt:"))
                return (regel.mid(7).trimmed().toULongLong(nullptr, 16) >> (signaal - 1)) & 1;
        return false;
    }

    // A signal in the first second of start-up ends the app the orderly
    // way. From the first lines of main on it is kept until the app can
    // stop, also while the display has not answered yet; one that comes
    // before (right after the process started) ends it as the signal ends
    // any process, with nothing left behind.
    void signaalInDeEersteSeconde_data()
    {
        QTest::addColumn<QString>("moment"); // "meteen", "beeldscherm" or "na"
        QTest::addColumn<int>("naMs");       // for "na": since the start
        QTest::newRow("at once") << "meteen" << 0;
        QTest::newRow("while the display does not answer") << "beeldscherm" << 0;
        QTest::newRow("0.2 s") << "na" << 200;
        QTest::newRow("0.5 s") << "na" << 500;
        QTest::newRow("1.0 s") << "na" << 1000;
    }
    void signaalInDeEersteSeconde()
    {
        QFETCH(QString, moment);
        QFETCH(int, naMs);
        StomBeeldscherm stom;
        const bool beeldscherm = moment == QLatin1String("beeldscherm");
        // Once the display gave up, the app starts without one.
        App app(nullptr, nullptr, beeldscherm ? QStringLiteral("xcb;offscreen") : QStringLiteral("offscreen"));
        if (beeldscherm) {
            QVERIFY2(!stom.display().isEmpty(), "no display number free for a display that does not answer");
            app.env.insert(QStringLiteral("DISPLAY"), stom.display());
        }
        QElapsedTimer sindsStart;
        sindsStart.start();
        QVERIFY(app.start({QStringLiteral("--demo")}));
        const pid_t pid = pid_t(app.proces.processId());
        if (beeldscherm) {
            QVERIFY(stom.wachtOpVerbinding(limiet));
        } else if (moment == QLatin1String("na")) {
            // Before main runs no program can catch a signal; on a busy machine,
            // or under a sanitizer, loading alone can outlast 0.2 s.
            QVERIFY(QTest::qWaitFor([pid] { return vangtSignaal(pid, SIGTERM); }, limiet));
            QTest::qWait(int(std::max<qint64>(0, naMs - sindsStart.elapsed())));
        }
        QCOMPARE(::kill(pid, SIGTERM), 0);
        stom.sluit();
        QVERIFY(app.gestopt());
        if (moment == QLatin1String("meteen") && app.proces.exitStatus() == QProcess::CrashExit) {
            QCOMPARE(app.lees(), QStringList());
            QCOMPARE(QDir(app.thuis.filePath(QStringLiteral("run")))
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                     QStringList());
            return;
        }
        QCOMPARE(app.proces.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.proces.exitCode(), 0);
        QCOMPARE(app.lees().last(), QStringLiteral("[app] Velmor Call gestopt (SIGTERM)"));
    }

    // The app's flags are read as typed, Qt's own options around them: Qt
    // takes neither a flag nor its place.
    void vensterVlaggenRondQtOpties_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("venster");
        QTest::newRow("-style --onboarding") << QStringList{"-style", "--onboarding"} << "Velmor Call instellen";
        QTest::newRow("-reverse --instellingen") << QStringList{"-reverse", "--instellingen"} << "Velmor Call";
        QTest::newRow("-style --instellingen") << QStringList{"-style", "--instellingen"} << "Velmor Call";
    }
    void vensterVlaggenRondQtOpties()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, venster);
        PriveScherm scherm;
        PriveBus bus;
        QVERIFY(bus.startSysteemvak());
        App app(&scherm, &bus);
        app.zet(QStringLiteral("onboardingKlaar"), true);
        QVERIFY(app.start(args));
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(app.proces.processId(), venster).size() == 1; }, limiet));
    }

    void demoRondQtOpties_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("tips");
        QTest::newRow("--demo -reverse tips") << QStringList{"--demo", "-reverse", "tips"} << false;
        QTest::newRow("-reverse --demo tips") << QStringList{"-reverse", "--demo", "tips"} << true;
        QTest::newRow("-style --demo") << QStringList{"-style", "--demo"} << false;
        QTest::newRow("-style fusion --demo tips") << QStringList{"-style", "fusion", "--demo", "tips"} << true;
    }
    void demoRondQtOpties()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, tips);
        AppProces app;
        QVERIFY(app.start(args));
        QVERIFY(app.wachtTotGevolgd());
        QVERIFY(QTest::qWaitFor([&] { return !app.regels().filter(QStringLiteral("[panel] toon demo-")).isEmpty(); },
                                limiet));
        const QString toon = app.regels().filter(QStringLiteral("[panel] toon demo-")).front();
        if (tips) {
            QVERIFY(QTest::qWaitFor([&] { return app.regels().filter(QStringLiteral("[tips]")).size() == 3; }, limiet));
            return;
        }
        // The three tips would have come within 4.5 s of the demo on the app's clock.
        QVERIFY(app.wachtTotAppTijd(app.tijdVan(toon)->addMSecs(6000)));
        QCOMPARE(app.regels().filter(QStringLiteral("[tips]")), QStringList());
    }

    // With a display but no session bus, nothing the app started is left
    // once it has ended: no bus of its own through dbus-launch.
    void zonderSessiebusBlijftNietsAchter()
    {
        PriveScherm scherm;
        App app(&scherm, nullptr);
        app.env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        const QByteArray merk = "VELMOR_TEST_MERK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        app.env.insert(QString::fromLatin1(merk.split('=').front()), QString::fromLatin1(merk.split('=').back()));
        QVERIFY(app.start({QStringLiteral("--demo")}));
        QVERIFY(app.wachtOp([](const QString& r) { return r.startsWith(QLatin1String("[panel] toon demo-")); }));
        QCOMPARE(::kill(pid_t(app.proces.processId()), SIGTERM), 0);
        QVERIFY(app.gestopt());
        QCOMPARE(app.proces.exitCode(), 0);
        QCOMPARE(processenMet(merk), QList<qint64>());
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
