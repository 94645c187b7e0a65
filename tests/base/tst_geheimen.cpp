#include "Geheimvormen.h"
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
        QTest::newRow("one the app does not hold, percent-encoded")
            << "fout bij vlm%5Flive%5FAbc%2D123 en %76%6C%6D%5F%61%74%5Fx9" << geen << "fout bij … en …";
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

    // A service may echo a credential encoded: inside base64 (an echoed
    // Authorization header, at any offset), or percent-encoded in part or
    // whole. No form of it stays, and the text around it does.
    void gecodeerd_data()
    {
        QTest::addColumn<QString>("geheim");
        QTest::addColumn<QString>("tekst");

        // Its base64 holds "+" and "/", which a URL escapes again.
        const QString sleutel = QStringLiteral("vlm_live_K?>~0123456789abcdef");
        const QString token = QStringLiteral("crm-bron-0123456789abcdef");
        const auto b64 = [](const QString& t, QByteArray::Base64Options soort = QByteArray::Base64Encoding) {
            return QString::fromLatin1(t.toUtf8().toBase64(soort));
        };
        QString elkeByte;
        for (const char c : token.toUtf8())
            elkeByte += QLatin1Char('%') + QString::fromLatin1(QByteArray(1, c).toHex().toUpper());
        for (const QString& geheim : {sleutel, token})
            for (const QString& voor : {QString(), QStringLiteral("B"), QStringLiteral("Be")})
                QTest::addRow("base64 after %lld bytes, %s", voor.size(), qPrintable(geheim.left(3)))
                    << geheim << b64(voor + geheim);
        QTest::newRow("the header in base64") << sleutel << b64(QStringLiteral("Bearer ") + sleutel);
        QTest::newRow("the header in URL-safe base64")
            << sleutel
            << b64(QStringLiteral("Bearer ") + sleutel, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QTest::newRow("base64, percent-encoded again")
            << sleutel << QString::fromLatin1(QUrl::toPercentEncoding(b64(QStringLiteral("Bearer ") + sleutel)));
        QTest::newRow("every byte percent-encoded") << token << elkeByte;
        QTest::newRow("every byte percent-encoded, lower case") << token << elkeByte.toLower();
        QTest::newRow("in part percent-encoded") << token << QString(token).replace(QLatin1Char('-'), "%2D");
    }
    void gecodeerd()
    {
        QFETCH(QString, geheim);
        QFETCH(QString, tekst);
        const QString rond = QStringLiteral("Storing bij ") + tekst + QStringLiteral(" (intern)");
        const QString schoon = Geheimen::zonder(rond, {geheim});
        const QStringList gevonden = gevondenGeheimen(schoon.toUtf8(), {geheim});
        QVERIFY2(gevonden.isEmpty(), qPrintable(schoon + QLatin1Char('\n') + gevonden.join(QLatin1Char('\n'))));
        QVERIFY2(schoon.contains(Geheimen::vervanging), qPrintable(schoon));
        QVERIFY2(schoon.startsWith(QStringLiteral("Storing bij ")) && schoon.endsWith(QStringLiteral(" (intern)")),
                 qPrintable(schoon));
    }

    // The beginning of a long text is scrubbed from no more than it needs,
    // and comes out as the same beginning of the whole text scrubbed: a
    // secret in any form that straddles the end of the beginning goes whole,
    // at every place it can start.
    void begin_data()
    {
        QTest::addColumn<QString>("geheim");
        QTest::addColumn<QString>("vorm");

        const QString sleutel = QStringLiteral("vlm_live_K?>~0123456789abcdef");
        const QString token = QStringLiteral("crm-bron-0123456789abcdef");
        QString elkeByte;
        for (const char c : token.toUtf8())
            elkeByte += QLatin1Char('%') + QString::fromLatin1(QByteArray(1, c).toHex());
        const QString header = QString::fromLatin1((QStringLiteral("Bearer ") + sleutel).toUtf8().toBase64());
        QTest::newRow("a token as it is") << token << token;
        QTest::newRow("a token, every byte percent-encoded") << token << elkeByte;
        QTest::newRow("a key's header in base64, percent-encoded")
            << sleutel << QString::fromLatin1(QUrl::toPercentEncoding(header));
        QTest::newRow("a refresh token the app does not hold")
            << QString() << QStringLiteral("vlm_rt_2d52cba507ac4aa0bb015c84d662a610");
    }
    void begin()
    {
        QFETCH(QString, geheim);
        QFETCH(QString, vorm);
        const QStringList geheimen = geheim.isEmpty() ? QStringList() : QStringList{geheim};
        constexpr qsizetype tekens = 100;
        for (qsizetype plaats = tekens - vorm.size() - 2; plaats <= tekens + 1; ++plaats) {
            const QString tekst = QString(plaats, QLatin1Char('a')) + QLatin1Char(' ') + vorm + QLatin1Char(' ')
                + QString(5000, QLatin1Char('b'));
            const QString stuk = Geheimen::zonder(tekst, geheimen, tekens);
            QCOMPARE(stuk, Geheimen::zonder(tekst, geheimen).left(tekens));
            if (plaats == tekens - vorm.size() / 2)
                QVERIFY2(stuk.contains(Geheimen::vervanging), qPrintable(stuk));
        }
    }
    // Where secrets shorten the text, the beginning reaches further.
    void beginVanVeleGeheimen()
    {
        const QString token = QStringLiteral("crm-bron-0123456789abcdef");
        QString tekst;
        for (int i = 0; i < 200; ++i)
            tekst += token + QLatin1Char(' ');
        tekst += QStringLiteral("en dan de klant");
        const QString heel = Geheimen::zonder(tekst, {token});
        QCOMPARE(heel.size(), 200 * 2 + 15);
        for (const qsizetype tekens : {0, 1, 100, 400, 415, 1000})
            QCOMPARE(Geheimen::zonder(tekst, {token}, tekens), heel.left(tekens));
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
