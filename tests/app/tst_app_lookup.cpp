#include "AppProces.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>

// The whole app linked to the service by a stored MCP key: a ringing call in
// the softphone's log is looked up at the service. The service is the
// stand-in with its sample data; the key sits in the test desktop's keyring.
class TestAppLookup : public QObject {
    Q_OBJECT

    // The app on the stand-in (its sample data from `voorbeeld`), the key in
    // the keyring for this test only (what was there comes back), a call
    // ringing from the sample caller; `dan` runs once the app has the
    // details of the caller's conversation.
    static void belMetDienst(const QString& voorbeeld, const std::function<void(VelmorDienst&, AppProces&)>& dan)
    {
        VelmorDienst dienst;
        QVERIFY(dienst.laadVoorbeeld(voorbeeld));
        QVERIFY(dienst.start());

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
        const QRegularExpression details(QStringLiteral(R"(^\[velmor\] gesprek_details \d+\.\d\ds$)"));
        QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(details).isEmpty(); }, AppProces::limietMs),
                 qPrintable(app.regels().join(QLatin1Char('\n'))));
        dan(dienst, app);
    }

private Q_SLOTS:
    void belNummerWordtOpgezocht()
    {
        VEREIS_DIENST(Sleutelbos);
        belMetDienst(QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json"), [](VelmorDienst& dienst, AppProces& app) {
            const QRegularExpression lijst(QStringLiteral(R"(^\[velmor\] lijst_gesprekken \d+\.\d\ds$)"));
            QVERIFY(!app.regels().filter(lijst).isEmpty());
            const QList<VelmorDienst::Verzoek> gevraagd = dienst.verzoeken(QStringLiteral("gesprek_details"));
            QCOMPARE(gevraagd.first().argumenten().value(QLatin1String("gesprek_id")).toString(),
                     QStringLiteral("g-2041"));
            QCOMPARE(gevraagd.first().header("Authorization"), "Bearer " + VelmorDienst::testSleutel.toUtf8());
        });
    }

    // A summary of 5 MB from the service while the call rings: the app keeps
    // up with the softphone. The answer written as the summary arrives is
    // handled at once (the time it took is printed, not held to a limit).
    void langeSamenvattingHoudtNietsOp()
    {
        VEREIS_DIENST(Sleutelbos);
        QFile bron(QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json"));
        QVERIFY(bron.open(QIODevice::ReadOnly));
        QJsonObject voorbeeld = QJsonDocument::fromJson(bron.readAll()).object();
        QJsonArray gesprekken = voorbeeld.value(QLatin1String("gesprekken")).toArray();
        QJsonObject eerste = gesprekken.first().toObject();
        const QString lang = QStringLiteral("Begin van een heel lange samenvatting. ")
                                 .append(QString(5 * 1024 * 1024, QLatin1Char('x')));
        eerste.insert(QStringLiteral("samenvatting"), lang);
        QJsonObject analyse = eerste.value(QLatin1String("analyse")).toObject();
        analyse.insert(QStringLiteral("samenvatting"), lang);
        eerste.insert(QStringLiteral("analyse"), analyse);
        gesprekken.replace(0, eerste);
        voorbeeld.insert(QStringLiteral("gesprekken"), gesprekken);
        QTemporaryFile langVoorbeeld;
        QVERIFY(langVoorbeeld.open());
        langVoorbeeld.write(QJsonDocument(voorbeeld).toJson(QJsonDocument::Compact));
        langVoorbeeld.close();

        belMetDienst(langVoorbeeld.fileName(), [&](VelmorDienst&, AppProces& app) {
            const QDateTime geschreven = QDateTime::currentDateTimeUtc();
            app.schrijf(
                R"([CallPresentationStateService] call replaced;{"callID":"21","oldType":"incoming","newType":"answered"})");
            const QString opgenomen = QStringLiteral(R"([elevate] answered(callID: "21"))");
            QVERIFY2(app.wachtOp(opgenomen), qPrintable(app.regels().join(QLatin1Char('\n'))));
            qInfo().noquote() << QStringLiteral("answer handled %1 ms after it was written, beside a summary of %2 MB")
                                     .arg(geschreven.msecsTo(*app.tijdVan(opgenomen)))
                                     .arg(lang.size() / (1024 * 1024));
        });
    }
};

QTEST_GUILESS_MAIN(TestAppLookup)
#include "tst_app_lookup.moc"
