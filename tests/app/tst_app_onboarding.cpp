#include "AppProces.h"
#include "PriveBus.h"
#include "PriveScherm.h"
#include "TestOmgeving.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The onboarding window of the built app on an X display of the test's own,
// walked with the keyboard as a person would: "--onboarding" opens it,
// "Klaar" on the last step remembers it is done and closes it, closing it
// in any other way leaves it undone, and a window that goes leaves nothing
// of it running.
class TestAppOnboarding : public QObject {
    Q_OBJECT

    static constexpr int limiet = 60'000;
    static inline const QString titel = QStringLiteral("Velmor Call instellen");

    struct App {
        QTemporaryDir thuis;
        QProcess proces;
        QStringList regels;
        QByteArray rest;

        App(const PriveScherm& scherm, const PriveBus& bus)
        {
            QProcessEnvironment env = TestOmgeving::appOmgeving(thuis.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), thuis.filePath(QStringLiteral("logs")));
            env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + thuis.filePath(QStringLiteral("geen-toegankelijkheidsbus")));
            env.insert(QStringLiteral("DISPLAY"), scherm.display());
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.adres());
            proces.setProcessEnvironment(env);
            proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // A first start: the test desktop's home says it was done.
            zet(QStringLiteral("onboardingKlaar"), false);
        }
        ~App()
        {
            proces.kill();
            proces.waitForFinished(limiet);
        }
        QString instellingenPad() const { return thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")); }
        void zet(const QString& sleutel, const QVariant& waarde)
        {
            QSettings(instellingenPad(), QSettings::IniFormat).setValue(sleutel, waarde);
        }
        QVariant waarde(const QString& sleutel) const
        {
            return QSettings(instellingenPad(), QSettings::IniFormat).value(sleutel);
        }
        bool start()
        {
            proces.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {QStringLiteral("--onboarding")});
            return proces.waitForStarted(limiet);
        }
        bool wachtOp(const QString& regel)
        {
            return QTest::qWaitFor(
                [&] {
                    rest += proces.readAllStandardOutput();
                    const qsizetype eind = rest.lastIndexOf('\n');
                    if (eind >= 0) {
                        for (const QByteArray& r : rest.first(eind).split('\n'))
                            regels << QString::fromUtf8(r).section(QLatin1Char(' '), 1);
                        rest.remove(0, eind + 1);
                    }
                    return regels.contains(regel);
                },
                limiet);
        }
    };

    // The onboarding window of process `pid`, focused; empty when it does
    // not show.
    static QString venster(const PriveScherm& scherm, qint64 pid)
    {
        if (!QTest::qWaitFor([&] { return scherm.vensters(pid, titel).size() == 1; }, limiet))
            return {};
        const QString id = scherm.vensters(pid, titel).front();
        scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        return id;
    }

    static void toets(const PriveScherm& scherm, const QString& venster, const QString& toets)
    {
        scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), venster});
        scherm.xdotool({QStringLiteral("key"), toets});
    }

private Q_SLOTS:
    // Return through every step: the account is linked by a stored key and
    // Elevate's hotkeys are on, so each step's default button leads on.
    void klaarOnthoudtHetEnSluit()
    {
        PriveScherm scherm;
        PriveBus bus;
        App app(scherm, bus);
        app.zet(QStringLiteral("velmorHeeftMcpSleutel"), true);
        QFile opslag(app.thuis.filePath(QStringLiteral("storage")));
        QVERIFY(opslag.open(QIODevice::WriteOnly));
        opslag.write(R"({"enableCallHotkeys":true})");
        opslag.close();
        QVERIFY(app.start());
        const QString id = venster(scherm, app.proces.processId());
        QVERIFY(!id.isEmpty());

        toets(scherm, id, QStringLiteral("Return"));
        QVERIFY(app.wachtOp(QStringLiteral("[onboarding] stap Telefoonsysteem")));
        QVERIFY(app.wachtOp(QStringLiteral("[onboarding] gevonden: geen")));
        for (const char* stap : {"Inloggen bij Velmor", "Bron van je bellers", "Wanneer tonen", "Bediening", "Klaar"}) {
            toets(scherm, id, QStringLiteral("Return"));
            QVERIFY2(app.wachtOp(QStringLiteral("[onboarding] stap ") + QString::fromUtf8(stap)), stap);
        }
        QVERIFY(!app.waarde(QStringLiteral("onboardingKlaar")).toBool());
        toets(scherm, id, QStringLiteral("Return"));
        const qint64 pid = app.proces.processId();
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).isEmpty(); }, limiet));
        QVERIFY(QTest::qWaitFor([&] { return app.waarde(QStringLiteral("onboardingKlaar")).toBool(); }, limiet));
        QCOMPARE(app.proces.state(), QProcess::Running);
    }

    // Each introduction that goes (closed, then replaced by the one a second
    // start opens, five times; then finished with "Klaar") takes its planned
    // refresh with it: the app lives on, 10 s on its own clock after each,
    // without a sanitizer's report, and a last second start opens the
    // settings.
    void weggegaanVensterLaatNietsNa()
    {
        PriveScherm scherm;
        AppProces app(QStringLiteral("xcb"));
        app.zetOmgeving(QStringLiteral("DISPLAY"), scherm.display());
        QVERIFY(app.metSysteemvak());
        app.vangFouten();
        app.zetInstellingen("[General]\nonboardingKlaar=false\n");
        // Elevate's hotkeys on, so that Return leads past the call-control step.
        QFile opslag(app.thuis() + QStringLiteral("/storage"));
        QVERIFY(opslag.open(QIODevice::WriteOnly));
        opslag.write(R"({"enableCallHotkeys":true})");
        opslag.close();
        QVERIFY(app.start());
        QVERIFY(app.wachtTotGevolgd());
        const qint64 pid = app.proces().processId();
        const auto gezond = [&] {
            return app.proces().state() == QProcess::Running && !app.fouten().contains("Sanitizer")
                && !app.fouten().contains("runtime error");
        };
        // 10 s of the app's own time in which a freed window's refresh fires.
        const auto leeftNogTienSeconden = [&] {
            const auto nu = app.peil();
            return nu && app.wachtTotAppTijd(nu->addSecs(10)) && gezond();
        };
        const auto hoe = [&] {
            const bool loopt = app.proces().state() == QProcess::Running;
            return QStringLiteral("%1 %2\n%3")
                .arg(loopt ? QStringLiteral("loopt") : QStringLiteral("gestopt"))
                .arg(loopt ? QString()
                         : app.proces().exitStatus() == QProcess::CrashExit
                         ? QStringLiteral("door een crash")
                         : QStringLiteral("met status %1").arg(app.proces().exitCode()))
                .arg(QString::fromUtf8(app.fouten()).right(4000));
        };

        for (int keer = 0; keer < 5; ++keer) {
            const QString id = venster(scherm, pid);
            QVERIFY2(!id.isEmpty(), qPrintable(hoe()));
            toets(scherm, id, QStringLiteral("ctrl+w"));
            QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).isEmpty(); }, limiet));
            QVERIFY(app.tweedeStart());
            QVERIFY2(leeftNogTienSeconden(), qPrintable(hoe()));
        }

        const QString id = venster(scherm, pid);
        QVERIFY(!id.isEmpty());
        toets(scherm, id, QStringLiteral("Return"));
        QVERIFY(app.wachtOp(QStringLiteral("[onboarding] stap Telefoonsysteem")));
        QVERIFY(QTest::qWaitFor(
            [&] { return !app.regels().filter(QStringLiteral("[onboarding] gevonden: ")).isEmpty(); }, limiet));
        toets(scherm, id, QStringLiteral("Return"));
        QVERIFY(app.wachtOp(QStringLiteral("[onboarding] stap Inloggen bij Velmor")));
        // Not linked: "Later inloggen", the last control of the step, is no
        // default button. Shift+Tab reaches it, Space presses it.
        toets(scherm, id, QStringLiteral("shift+Tab"));
        toets(scherm, id, QStringLiteral("space"));
        for (const char* stap : {"Bron van je bellers", "Wanneer tonen", "Bediening", "Klaar"}) {
            if (qstrcmp(stap, "Bron van je bellers") != 0)
                toets(scherm, id, QStringLiteral("Return"));
            QVERIFY2(app.wachtOp(QStringLiteral("[onboarding] stap ") + QString::fromUtf8(stap)), stap);
        }
        toets(scherm, id, QStringLiteral("Return"));
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).isEmpty(); }, limiet));
        QVERIFY2(leeftNogTienSeconden(), qPrintable(hoe()));

        QVERIFY2(app.tweedeStart(), qPrintable(hoe()));
        QVERIFY(app.wachtOp(QStringLiteral("[instellingen] getoond op telefonie")));
        QVERIFY(
            QTest::qWaitFor([&] { return scherm.vensters(pid, QStringLiteral("Velmor Call")).size() == 1; }, limiet));
        QVERIFY2(leeftNogTienSeconden(), qPrintable(hoe()));
    }

    // Ctrl+W on any step closes the window and finishes nothing.
    void sluitenLaatHetOpen()
    {
        PriveScherm scherm;
        PriveBus bus;
        App app(scherm, bus);
        QVERIFY(app.start());
        const QString id = venster(scherm, app.proces.processId());
        QVERIFY(!id.isEmpty());
        toets(scherm, id, QStringLiteral("Return"));
        QVERIFY(app.wachtOp(QStringLiteral("[onboarding] stap Telefoonsysteem")));
        toets(scherm, id, QStringLiteral("ctrl+w"));
        const qint64 pid = app.proces.processId();
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).isEmpty(); }, limiet));
        QCOMPARE(app.proces.state(), QProcess::Running);
        QVERIFY(!app.waarde(QStringLiteral("onboardingKlaar")).toBool());
    }
};

QTEST_GUILESS_MAIN(TestAppOnboarding)
#include "tst_app_onboarding.moc"
