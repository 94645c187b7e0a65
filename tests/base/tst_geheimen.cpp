#include "LogVanger.h"
#include "base/Geheimen.h"
#include "base/Log.h"

#include <QTest>

class TestGeheimen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zonder_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QStringList>("geheimen");
        QTest::addColumn<QString>("verwacht");

        const QStringList geen;
        QTest::newRow("an echoed header")
            << "Sleutel geweigerd: Bearer vlm_live_a1B2-c3_d4.e5" << geen << "Sleutel geweigerd: Bearer …";
        QTest::newRow("an access token in a query")
            << "https://x.nl/cb?token=vlm_at_Zz9%2Bq&x=1" << geen << "https://x.nl/cb?token=…&x=1";
        QTest::newRow("a refresh token the app does not hold")
            << "Geweigerd: … vlm_rt_2d52cba507ac4aa0bb015c84d662a610 POST" << geen << "Geweigerd: … … POST";
        QTest::newRow("any case") << "VLM_LIVE_ABC en Vlm_At_def" << geen << "… en …";
        QTest::newRow("the bare prefix") << "sleutels beginnen met vlm_live_" << geen << "sleutels beginnen met …";
        QTest::newRow("a known token without a shape") << "fout bij crm-bron-0123456789 (crm-bron-0123456789)"
                                                       << QStringList{"crm-bron-0123456789"} << "fout bij … (…)";
        QTest::newRow("a secret holding another, longest first")
            << "refresh-0123456789-extra" << QStringList{"refresh-0123456789", "refresh-0123456789-extra"} << "…";
        QTest::newRow("too short to be a secret") << "de klant belt" << QStringList{"de", "klant"} << "de klant belt";
        QTest::newRow("nothing to hide") << "Geen verbinding met Velmor" << geen << "Geen verbinding met Velmor";
    }
    void zonder()
    {
        QFETCH(QString, tekst);
        QFETCH(QStringList, geheimen);
        QFETCH(QString, verwacht);
        QCOMPARE(Geheimen::zonder(tekst, geheimen), verwacht);
    }

    // Whatever a line quotes, a credential the app holds never reaches the log.
    void logZonderGeheimen()
    {
        Geheimen::onthoud(QStringLiteral("  toegang-0123456789abcdef  "));
        LogVanger log;
        print("[tips] fout:", QStringLiteral("weigering voor toegang-0123456789abcdef"));
        QCOMPARE(log.regels(), QStringList{"[tips] fout: weigering voor …"});
    }
};

QTEST_GUILESS_MAIN(TestGeheimen)
#include "tst_geheimen.moc"
