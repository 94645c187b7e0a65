#include "Geheimvormen.h"
#include "LogVanger.h"
#include "base/Geheimen.h"
#include "base/Log.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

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
        // The expression engine matches nothing in a text that is not valid
        // UTF-16; what the service sent around the secrets stays as it came.
        QTest::newRow("a lone surrogate elsewhere in the text")
            << u"ongeldig \xd83d token crm-bron-0123456789abcdef, ook vlm_at_9f8e7d6c5b4a3928"_s
            << QStringList{"crm-bron-0123456789abcdef"} << u"ongeldig \xd83d token …, ook …"_s;
        QTest::newRow("a stray percent and hex digit kept")
            << "100%1deadbeef-cafe-0123456789" << QStringList{"deadbeef-cafe-0123456789"} << "100%1…";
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

        // A stray "%" and hex digit just before a secret would, read as an
        // escape, take the secret's first character with it.
        const QString hexBegin = QStringLiteral("deadbeef-cafe-0123456789");
        QTest::newRow("a stray percent and digit before") << hexBegin << QStringLiteral("100%1") + hexBegin;
        QTest::newRow("a stray percent and digit before, the rest escaped in part")
            << hexBegin << QStringLiteral("100%1") + QString(hexBegin).replace(QLatin1Char('e'), "%65");
        QTest::newRow("a stray percent and digit before base64") << sleutel << QStringLiteral("Basic%0") + b64(sleutel);
        // A secret that holds an escape of its own, as written and escaped again.
        const QString metEscape = QStringLiteral("crm%41bron-0123456789%2Fabc");
        QTest::newRow("a secret holding an escape") << metEscape << metEscape;
        QTest::newRow("a secret holding an escape, escaped again")
            << metEscape << QString::fromLatin1(QUrl::toPercentEncoding(metEscape));
        // Beyond ASCII: escaped as UTF-8 bytes, in either case of hex digit.
        const QString uitheems = u"wachtwoord-\u00e9\u20ac\U0001F511-0123456789"_s;
        const QString uitheemsGeescaped = QString::fromLatin1(QUrl::toPercentEncoding(uitheems));
        QTest::newRow("beyond ASCII as it is") << uitheems << uitheems;
        QTest::newRow("beyond ASCII percent-encoded") << uitheems << uitheemsGeescaped;
        QTest::newRow("beyond ASCII percent-encoded, lower case") << uitheems << uitheemsGeescaped.toLower();
        QTest::newRow("beyond ASCII in base64") << uitheems << b64(QStringLiteral("Bearer ") + uitheems);
        // Lone surrogates around the secret, and one inside a secret the
        // service gave (JSON reads "\ud83d" as one).
        for (const QChar los : {QChar(0xD83D), QChar(0xDC00)}) {
            const QString naam = los.isHighSurrogate() ? QStringLiteral("high") : QStringLiteral("low");
            QTest::addRow("a lone %s surrogate before", qPrintable(naam)) << token << los + token;
            QTest::addRow("a lone %s surrogate after", qPrintable(naam)) << token << token + los;
            QTest::addRow("a lone %s surrogate before and after, encoded", qPrintable(naam))
                << token << los + elkeByte + los;
            const QString metLos = token.left(10) + los + token.mid(10);
            QTest::addRow("a lone %s surrogate inside the secret", qPrintable(naam)) << metLos << metLos;
        }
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
        QTest::newRow("a token after a stray percent and digit") << token << QStringLiteral("%1") + token;
        QTest::newRow("a token between lone surrogates") << token << QChar(0xDC00) + token + QChar(0xD83D);
        const QString uitheems = u"wachtwoord-\u00e9\u20ac\U0001F511-0123456789"_s;
        QTest::newRow("beyond ASCII, percent-encoded")
            << uitheems << QString::fromLatin1(QUrl::toPercentEncoding(uitheems));
        const QString metEscape = QStringLiteral("crm%41bron-0123456789%2Fabc");
        QTest::newRow("a token holding an escape") << metEscape << metEscape;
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
            QVERIFY2(gevondenGeheimen(stuk.toUtf8(), geheimen).isEmpty(), qPrintable(stuk));
            if (plaats == tekens - vorm.size() / 2)
                QVERIFY2(stuk.contains(Geheimen::vervanging), qPrintable(stuk));
        }
    }

    // The beginning is worked out from a window a little past it: an emoji
    // that the window's end cuts in two leaves the window no valid text,
    // and every secret in it must still be found.
    void emojiRondHetVenster_data()
    {
        QTest::addColumn<QString>("voor");
        QTest::addColumn<qsizetype>("tekens");

        QTest::newRow("a token at the start") << QStringLiteral("Storing: ") << qsizetype(100);
        QTest::newRow("a token across the cut") << QString(90, QLatin1Char('a')) << qsizetype(100);
        QTest::newRow("a token across a paragraph's cut") << QString(1990, QLatin1Char('a')) << qsizetype(2000);
    }
    void emojiRondHetVenster()
    {
        QFETCH(QString, voor);
        QFETCH(qsizetype, tekens);
        const QString token = QStringLiteral("crm-bron-0123456789abcdef");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString basis = voor + token + QLatin1Char(' ') + QString(4 * tekens + 2000, QLatin1Char('b'));
        for (qsizetype plaats = voor.size() + token.size(); plaats < tekens + 1500; ++plaats) {
            const QString tekst = QString(basis).insert(plaats, emoji);
            const QString stuk = Geheimen::zonder(tekst, {token}, tekens);
            QCOMPARE(stuk, Geheimen::zonder(tekst, {token}).left(tekens));
            QVERIFY2(gevondenGeheimen(stuk.toUtf8(), {token}).isEmpty(), qPrintable(stuk));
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
        for (const qsizetype tekens :
             {qsizetype(0), qsizetype(1), qsizetype(100), qsizetype(400), qsizetype(415), qsizetype(1000),
              std::numeric_limits<qsizetype>::max() - 1, std::numeric_limits<qsizetype>::max()})
            QCOMPARE(Geheimen::zonder(tekst, {token}, tekens), heel.left(tekens));
    }

    // Secrets that run on for megabytes: a credential's shape, a key
    // repeated without a break, tokens packed one after the other. The
    // beginning says no more than the whole would, shows no secret, and
    // ends in "…" where it stops short.
    void langeReeksen_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("verwacht");

        const QString sleutel = QStringLiteral("vlm_live_a1B2c3D4e5F6g7H8");
        const QString token = QStringLiteral("crm-bron-0123456789abcdef");
        constexpr qsizetype vijfMB = 5 * 1024 * 1024;
        QTest::newRow("a key's shape that runs on")
            << QStringLiteral("Zie vlm_live_") + QString(vijfMB, QLatin1Char('k')) << QStringLiteral("Zie …");
        QTest::newRow("the key repeated")
            << QStringLiteral("Zie ") + sleutel.repeated(vijfMB / sleutel.size()) << QStringLiteral("Zie …");
        QString geescaped;
        for (const char c : sleutel.toUtf8())
            geescaped += QLatin1Char('%') + QString::fromLatin1(QByteArray(1, c).toHex());
        QTest::newRow("the key repeated, escaped")
            << QStringLiteral("Zie ") + geescaped.repeated(vijfMB / geescaped.size()) << QStringLiteral("Zie …");
        QTest::newRow("tokens one after the other") << token.repeated(vijfMB / token.size()) << QString();
    }
    void langeReeksen()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, verwacht);
        const QStringList geheimen{QStringLiteral("vlm_live_a1B2c3D4e5F6g7H8"),
                                   QStringLiteral("crm-bron-0123456789abcdef")};
        const QString stuk = Geheimen::zonder(tekst, geheimen, 2000);
        QVERIFY2(gevondenGeheimen(stuk.toUtf8(), geheimen).isEmpty(), qPrintable(stuk.left(200)));
        QVERIFY2(Geheimen::zonder(tekst, geheimen).startsWith(stuk.chopped(1)), qPrintable(stuk.left(200)));
        QVERIFY(stuk.endsWith(Geheimen::vervanging));
        if (!verwacht.isEmpty())
            QCOMPARE(stuk, verwacht);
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
