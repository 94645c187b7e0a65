#include "AppProces.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

// The whole app linked to the service by a stored MCP key: a ringing call in
// the softphone's log is looked up at the service. The service is the
// stand-in with its sample data; the key sits in the test desktop's keyring.
class TestAppLookup : public QObject {
    Q_OBJECT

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

        AppProces app;
        {
            QSettings instellingen(app.thuis() + QStringLiteral("/config/Velmor/Velmor Call.conf"),
                                   QSettings::IniFormat);
            instellingen.setValue(QStringLiteral("velmorBase"), dienst.adres());
            instellingen.setValue(QStringLiteral("velmorHeeftMcpSleutel"), true);
        }
        QVERIFY(app.start());
        QVERIFY(app.wachtTotGevolgd());
        app.schrijf(
            R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"21","phoneNumber":"+31612345678"}})");

        // The stand-in answers from this process, so the waits below keep its events going.
        const QRegularExpression lijst(QStringLiteral(R"(^\[velmor\] lijst_gesprekken \d+\.\d\ds$)"));
        const QRegularExpression details(QStringLiteral(R"(^\[velmor\] gesprek_details \d+\.\d\ds$)"));
        QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(details).isEmpty(); }, AppProces::limietMs),
                 qPrintable(app.regels().join(QLatin1Char('\n'))));
        QVERIFY(!app.regels().filter(lijst).isEmpty());

        const QList<VelmorDienst::Verzoek> gevraagd = dienst.verzoeken(QStringLiteral("gesprek_details"));
        QCOMPARE(gevraagd.first().argumenten().value(QLatin1String("gesprek_id")).toString(), QStringLiteral("g-2041"));
        QCOMPARE(gevraagd.first().header("Authorization"), "Bearer " + VelmorDienst::testSleutel.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestAppLookup)
#include "tst_app_lookup.moc"
