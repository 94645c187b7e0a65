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
// "Klaar" on the last step remembers it is done and closes it, and closing
// it in any other way leaves it undone.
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

    // The onboarding window, focused; empty when it does not show.
    static QString venster(const PriveScherm& scherm, App& app)
    {
        const qint64 pid = app.proces.processId();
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
        const QString id = venster(scherm, app);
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

    // Ctrl+W on any step closes the window and finishes nothing.
    void sluitenLaatHetOpen()
    {
        PriveScherm scherm;
        PriveBus bus;
        App app(scherm, bus);
        QVERIFY(app.start());
        const QString id = venster(scherm, app);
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
