#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The whole app linked to the service by a stored MCP key: a ringing call in
// the softphone's log is looked up at the service. The service is the
// stand-in with its sample data; the key sits in the test desktop's keyring.
class TestAppLookup : public QObject {
    Q_OBJECT

    // The app's log lines so far, without their time stamps.
    static const QStringList& lees(QProcess& app, QStringList& regels)
    {
        app.waitForReadyRead(50);
        for (const QByteArray& r : app.readAllStandardOutput().split('\n'))
            if (!r.isEmpty())
                regels << QString::fromUtf8(r).section(QLatin1Char(' '), 1);
        return regels;
    }

private Q_SLOTS:
    void belNummerWordtOpgezocht()
    {
        VEREIS_DIENST(Sleutelbos);
        VelmorDienst dienst;
        QVERIFY(dienst.laadVoorbeeld(QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json")));
        QVERIFY(dienst.start());

        // The key in the keyring, for this test only: what was there comes back.
        Kluis kluis(SecretStore::systeem());
        const QString mcp = QStringLiteral("velmor-mcp");
        const std::optional<QString> vorige = QCoro::waitFor(kluis.getAsync(mcp));
        QVERIFY(QCoro::waitFor(kluis.setAsync(VelmorDienst::testSleutel, mcp)));
        const auto terug = qScopeGuard([&] { QCoro::waitFor(kluis.setAsync(vorige, mcp)); });

        QTemporaryDir thuis, logs;
        {
            QSettings instellingen(thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")),
                                   QSettings::IniFormat);
            instellingen.setValue(QStringLiteral("velmorBase"), dienst.adres());
            instellingen.setValue(QStringLiteral("velmorHeeftMcpSleutel"), true);
        }
        const QString log = logs.filePath(QStringLiteral("log-2025-03-04.csv"));
        auto schrijf = [&log](const QByteArray& record) {
            QFile f(log);
            QVERIFY(f.open(QIODevice::Append));
            f.write("2025-03-04 09:00:00.000;info;" + record + '\n');
        };
        schrijf("[AppService] starting;{}");

        QProcess app;
        auto env = TestOmgeving::appOmgeving(thuis.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), logs.path());
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), QStringList());
        QVERIFY(app.waitForStarted());
        const auto stop = qScopeGuard([&app] {
            app.kill();
            app.waitForFinished();
        });

        // The watcher reads from the end of the file it first sees: repeat
        // the ringing record until it has picked the file up.
        QStringList regels;
        QDeadlineTimer binnen(15000);
        while (lees(app, regels).filter(QStringLiteral("[elevate] ringing(callID: \"21\"")).isEmpty()
               && !binnen.hasExpired()) {
            schrijf(
                R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"21","phoneNumber":"+31612345678"}})");
            QTest::qWait(300);
        }

        // The stand-in answers from this process, so the waits below keep its events going.
        const QRegularExpression lijst(QStringLiteral(R"(^\[velmor\] lijst_gesprekken \d+\.\d\ds$)"));
        const QRegularExpression details(QStringLiteral(R"(^\[velmor\] gesprek_details \d+\.\d\ds$)"));
        QTRY_VERIFY2_WITH_TIMEOUT(!lees(app, regels).filter(details).isEmpty(),
                                  qPrintable(regels.join(QLatin1Char('\n'))), 15000);
        QVERIFY(!regels.filter(lijst).isEmpty());

        const QList<VelmorDienst::Verzoek> gevraagd = dienst.verzoeken(QStringLiteral("gesprek_details"));
        QCOMPARE(gevraagd.first().argumenten().value(QLatin1String("gesprek_id")).toString(), QStringLiteral("g-2041"));
        QCOMPARE(gevraagd.first().header("Authorization"), "Bearer " + VelmorDienst::testSleutel.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestAppLookup)
#include "tst_app_lookup.moc"
