/*
 * Runs VelmorClient over real loopback HTTP against a scripted service, with time on a virtual
 * clock. Apart from the address table, a test builds its own Opstelling, so settings, vault,
 * request ids and request log start fresh. The usual path is: script an answer, for the next call
 * of a tool or as a rule for all requests, make the call, flatten the outcome to text, then look
 * at what the service received. Tests about time start the call without blocking, wait until the
 * request has arrived and then move the clock; the other way round, time would pass before there
 * is anything to time.
 */
#include "ClientOpstelling.h"
#include "LogVanger.h"
#include "NepOAuth.h"
#include "NepSecretStore.h"
#include "VelmorDienst.h"
#include "base/Geheimen.h"
#include "base/Instellingen.h"
#include "service/Kluis.h"
#include "service/VelmorClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Uitkomst = VelmorClient::Uitkomst<QJsonValue>;

namespace {

// A client on a virtual clock, its own settings and vault, talking to a fresh stand-in.
struct Opstelling {
    // Members are built from top to bottom and destroyed in reverse, and later ones are handed
    // earlier ones. So the clock comes first, and the client, which is given four of the others,
    // comes last.
    VirtueleKlok klok;
    QTemporaryDir map;
    // Settings live in a temporary folder of their own, so tests neither read nor change the
    // user's settings.
    Instellingen instellingen{map.filePath("velmor.conf")};
    NepSecretStore opslag;
    Kluis kluis{opslag};
    NepOAuth oauth;
    VelmorDienst dienst{klok};
    VelmorClient client{instellingen, kluis, oauth, klok};

    Opstelling()
    {
        dienst.start();
        // The address is read after start() and stored as a setting, so the client reaches the
        // service along its normal route.
        instellingen.setVelmorBase(dienst.adres());
    }

    // Calls a tool with the service's own test key, so OAuth and vault need no set-up. It blocks
    // until the outcome is there and does not move the clock, so an answer that waits for time
    // needs bewaar instead.
    Uitkomst roep(const QString& tool = QStringLiteral("lijst_agents"), const QJsonObject& args = {})
    {
        return QCoro::waitFor(client.tool(tool, args, {}, VelmorDienst::testSleutel));
    }
};

// The outcome as one text: the sentence, "<geannuleerd>" or the JSON answer.
QString tekst(const Uitkomst& u)
{
    if (auto* f = std::get_if<VelmorClient::Fout>(&u))
        return f->tekst;
    if (std::holds_alternative<VelmorClient::Geannuleerd>(u))
        return QStringLiteral("<geannuleerd>");
    // Neither a failure nor cancelled, so the value is present.
    const QJsonValue v = std::get<QJsonValue>(u);
    // A list stays a list. Any other value goes through toObject(), so something that is no object
    // would show as {}. Compact output lets the tables state the answer as a plain literal.
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// A port on which nobody listens: the system picks a free one, and the server closes again when s
// leaves scope. A connection to it is refused at once, without waiting for a time-out.
quint16 geslotenPoort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

} // namespace

// Makes an Antwoord usable as a table column, so that a row can hold a complete scripted answer.
Q_DECLARE_METATYPE(VelmorDienst::Antwoord)

class TestVelmorClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verzoekHeeftVasteVorm()
    {
        Opstelling o;
        // Values without blanks, as the check on a compact body further down looks for a blank
        // anywhere in it.
        const QJsonObject args{{"gesprek_id", "g-1"}, {"sinds", "t-3"}};
        o.roep(QStringLiteral("gesprek_tips"), args);

        QCOMPARE(o.dienst.verzoeken().size(), 1);
        const VelmorDienst::Verzoek v = o.dienst.verzoeken().first();
        QCOMPARE(v.methode, QByteArray("POST"));
        QCOMPARE(v.pad, QStringLiteral("/functions/v1/mcp"));
        QCOMPARE(v.header("Authorization"), QByteArray("Bearer vlm_live_test"));
        QCOMPARE(v.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(v.header("Accept"), QByteArray("application/json, text/event-stream"));
        QCOMPARE(v.header("MCP-Protocol-Version"), QByteArray("2025-06-18"));
        QVERIFY(!v.body.contains(' ') && !v.body.contains('\n'));
        // Compares the whole object, so an extra or missing key fails as well. The id is 1 because
        // this is the client's first call.
        QCOMPARE(v.json(),
                 (QJsonObject{{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "tools/call"},
                              {"params", QJsonObject{{"name", "gesprek_tips"}, {"arguments", args}}}}));
    }

    void idsLopenOpVanafEen()
    {
        Opstelling o;
        // No credential: nothing sent, no id used.
        QCOMPARE(tekst(QCoro::waitFor(o.client.tool("lijst_agents", {}))), QStringLiteral("Niet gekoppeld met Velmor"));
        o.roep();
        // An invalid address still uses an id.
        o.instellingen.setVelmorBase(QStringLiteral("http://velmor.example"));
        // This call takes id 2 and is then refused, so the service never sees that number.
        QCOMPARE(tekst(o.roep()), QStringLiteral("Ongeldige API-URL"));
        o.instellingen.setVelmorBase(o.dienst.adres());
        o.roep();
        o.roep();

        QList<int> ids;
        for (const auto& v : o.dienst.verzoeken())
            ids << v.json().value("id").toInt();
        // Read from the requests that arrived. Five calls were made: the first took no id and id 2
        // was never sent, which leaves 1, 3 and 4.
        QCOMPARE(ids, (QList<int>{1, 3, 4}));
    }

    // The order of choice: a key given with the call, then OAuth, then the MCP key from the vault.
    // That last one needs both the flag in the settings and the key itself.
    void credentialKeuze_data()
    {
        QTest::addColumn<bool>("oauthGekoppeld");
        QTest::addColumn<QString>("oauthFout");
        QTest::addColumn<bool>("mcpVlag");
        QTest::addColumn<QString>("mcpInKluis");
        QTest::addColumn<QString>("sleutel");
        QTest::addColumn<QString>("verwacht"); // the Authorization header, or the sentence when nothing is sent

        QTest::newRow("OAuth gaat voor") << true << "" << true << "vlm_live_k"
                                         << ""
                                         << "Bearer vlm_at_test";
        // An OAuth failure is reported as it is. The client does not fall back on the MCP key,
        // although flag and key are both there.
        QTest::newRow("OAuth-fout komt door")
            << true << "De koppeling met Velmor is verlopen of ingetrokken. Koppel opnieuw." << true << "vlm_live_k"
            << ""
            << "De koppeling met Velmor is verlopen of ingetrokken. Koppel opnieuw.";
        QTest::newRow("MCP-sleutel") << false << "" << true << "vlm_live_k"
                                     << ""
                                     << "Bearer vlm_live_k";
        QTest::newRow("vlag zonder sleutel") << false << "" << true << ""
                                             << ""
                                             << "Niet gekoppeld met Velmor";
        // The key in the vault is not used as long as the flag in the settings is off.
        QTest::newRow("sleutel zonder vlag") << false << "" << false << "vlm_live_k"
                                             << ""
                                             << "Niet gekoppeld met Velmor";
        QTest::newRow("meegegeven sleutel wint") << true << "" << true << "vlm_live_k"
                                                 << "vlm_live_x"
                                                 << "Bearer vlm_live_x";
    }
    void credentialKeuze()
    {
        QFETCH(bool, oauthGekoppeld);
        QFETCH(QString, oauthFout);
        QFETCH(bool, mcpVlag);
        QFETCH(QString, mcpInKluis);
        QFETCH(QString, sleutel);
        QFETCH(QString, verwacht);

        Opstelling o;
        // Answers {} whatever key arrives, so a row tests which key was chosen and not whether the
        // service knows it.
        o.dienst.zetRegel([](const VelmorDienst::Verzoek&) { return Antwoord::toolResultaat(QJsonObject{}); });
        o.oauth.gekoppeld = oauthGekoppeld;
        if (!oauthFout.isEmpty())
            o.oauth.toegang = OAuthBron::Fout{oauthFout};
        o.instellingen.setVelmorHeeftMcpSleutel(mcpVlag);
        // The vault is a single stored item that holds one JSON object, with the MCP key under
        // "velmor-mcp". It is put straight into the store, outside the client.
        if (!mcpInKluis.isEmpty())
            o.opslag.zet(Kluis::dienst, "kluis", QJsonDocument(QJsonObject{{"velmor-mcp", mcpInKluis}}).toJson());

        // An empty column means that no key is given at all, which is not the same as giving an
        // empty one.
        auto taak = o.client.tool("lijst_agents", {}, {}, sleutel.isEmpty() ? std::nullopt : std::optional(sleutel));
        const QString uit = tekst(QCoro::waitFor(taak));
        // The prefix tells the two kinds of row apart: a header that must have been sent, or a
        // sentence with no request at all.
        if (verwacht.startsWith(QLatin1String("Bearer "))) {
            QCOMPARE(uit, QStringLiteral("{}"));
            QCOMPARE(o.dienst.verzoeken().size(), 1);
            QCOMPARE(o.dienst.verzoeken().first().header("Authorization"), verwacht.toUtf8());
        } else {
            QCOMPARE(uit, verwacht);
            QVERIFY(o.dienst.verzoeken().isEmpty());
        }
        // With a key given, OAuth is not even asked for a token, although it is linked in that
        // row.
        if (!sleutel.isEmpty())
            QCOMPARE(o.oauth.gevraagd, 0);
    }

    void foutZinnen_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("verwacht");

        QTest::newRow("401 met error-tekst")
            << Antwoord::json(401, QJsonObject{{"error", "Token verlopen"}}) << "Token verlopen";
        QTest::newRow("401 zonder body") << Antwoord::ruw(401, "", "") << "Sleutel ongeldig of ingetrokken";
        // The "error" value is an object here, not a text, so the fixed sentence for 401 is used.
        // Its inner message is not dug out.
        QTest::newRow("401 met error-object")
            << Antwoord::json(401, QJsonObject{{"error", QJsonObject{{"message", "x"}}}})
            << "Sleutel ongeldig of ingetrokken";
        // A body that is not JSON is not shown; the sentence falls back on the status number.
        QTest::newRow("503 met HTML") << Antwoord::ruw(503, "text/html", "<html><body>Onderhoud</body></html>")
                                      << "Velmor gaf HTTP 503";
        // A text under "error" goes before the sentence with the number, for 404 as well as 401.
        QTest::newRow("404 met error-tekst")
            << Antwoord::json(404, QJsonObject{{"error", "Onbekend pad"}}) << "Onbekend pad";
        QTest::newRow("307 wordt niet gevolgd")
            << Antwoord::doorsturen(307, "http://127.0.0.1:9/elders") << "Velmor gaf HTTP 307";
        // An rpc failure comes with status 200, so it is the body that makes it one. Without a
        // message there is just the general sentence.
        QTest::newRow("rpc-fout zonder message") << Antwoord::rpcFout(QJsonObject{{"code", -32603}}) << "MCP-fout";
        QTest::newRow("rpc-fout met message")
            << Antwoord::rpcFout(QJsonObject{{"code", -32602}, {"message", "Unknown tool: x"}}) << "Unknown tool: x";
        QTest::newRow("lege content") << Antwoord::rpcBericht(
            QJsonObject{{"result", QJsonObject{{"content", QJsonArray()}}}})
                                      << "Onverwacht antwoord van Velmor";
        QTest::newRow("content zonder tekst") << Antwoord::rpcBericht(
            QJsonObject{{"result", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "image"}}}}}}})
                                              << "Onverwacht antwoord van Velmor";
        // A well-formed envelope with neither a result nor an error counts as unexpected, just
        // like an empty content list.
        QTest::newRow("geen result") << Antwoord::rpcBericht(QJsonObject{}) << "Onverwacht antwoord van Velmor";
        QTest::newRow("geen JSON") << Antwoord::ruw(200, "text/plain", "hallo") << "Onverwacht antwoord van Velmor";
        // With isError the text is a sentence for the user. It is passed on as it is and not
        // parsed as JSON.
        QTest::newRow("isError geeft de tekst zelf")
            << Antwoord::toolTekst("Gesprek niet gevonden of geen toegang", true)
            << "Gesprek niet gevonden of geen toegang";
        // Here the envelope is fine and the text inside it is not JSON, which has its own
        // sentence. In "geen JSON" above, the envelope itself could not be read.
        QTest::newRow("onleesbare tekst") << Antwoord::toolTekst("dit is geen json") << "Kon antwoord niet lezen";
        // Read on another thread, with the same outcome.
        QTest::newRow("onleesbare lange tekst")
            << Antwoord::toolTekst(QString(1024 * 1024, QLatin1Char('x'))) << "Kon antwoord niet lezen";
        QTest::newRow("verbinding verbroken") << Antwoord::zonderAntwoord() << "Geen verbinding met Velmor";
        // Past 8 MB an answer is refused as it comes in, whether or not it
        // says how long it is.
        const Antwoord groot = Antwoord::toolResultaat(QJsonObject{{"samenvatting", QString(9 << 20, u'x')}});
        // 9 << 20 is 9,437,184 characters, past the 8,388,608 bytes of 8 MB even before the JSON
        // around it.
        QTest::newRow("9 MB") << groot << "Onverwacht antwoord van Velmor";
        QTest::newRow("9 MB zonder lengte") << groot.alsZonderLengte() << "Onverwacht antwoord van Velmor";
        // The service's own text as far as it is shown, scrubbed; also when
        // it is not valid UTF-16, as JSON reads a lone "\ud83d".
        const QString lang = QStringLiteral("Storing: ") + QString(7 * 1024 * 1024, u'x');
        // 7 MB stays under the limit, so the text is read and then cut to 2000 characters:
        // "Storing: " is 9, then 1990 times x, then the ellipsis.
        QTest::newRow("7 MB error-tekst")
            << Antwoord::json(500, QJsonObject{{"error", lang}}) << lang.left(1999) + QChar(0x2026);
        QTest::newRow("7 MB isError-tekst") << Antwoord::toolTekst(lang, true) << lang.left(1999) + QChar(0x2026);
        // Registers a secret that follows no key pattern, so it can only be scrubbed because it
        // was remembered. The other token in the row is not registered and must be recognised by
        // its form.
        Geheimen::onthoud(QStringLiteral("crm-bron-0123456789abcdef"));
        QTest::newRow("losse surrogaat in error-tekst")
            << Antwoord::ruw(
                   500, "application/json",
                   R"({"error":"ongeldig \ud83d token crm-bron-0123456789abcdef, ook vlm_at_9f8e7d6c5b4a3928"})")
            << QStringLiteral("ongeldig ") + QChar(0xD83D) + QStringLiteral(" token …, ook …");
    }
    void foutZinnen()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, verwacht);
        Opstelling o;
        // Every request, as Qt may retry on a fresh connection by itself.
        o.dienst.zetRegel([antwoord](const VelmorDienst::Verzoek&) { return antwoord; });
        LogVanger log;
        QCOMPARE(tekst(o.roep()), verwacht);
        // One line per call, also when it fails, and without the failure's text. The virtual clock
        // stands still, hence 0.00s.
        QCOMPARE(log.regels("[velmor]"), QStringList{"[velmor] lijst_agents 0.00s"});
    }

    void antwoordWordtGelezen_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("verwacht");
        QTest::newRow("object") << Antwoord::toolResultaat(QJsonObject{{"agents", QJsonArray{}}}) << R"({"agents":[]})";
        // The list holds an object and a bare number; neither is wrapped or dropped.
        QTest::newRow("lijst blijft lijst") << Antwoord::toolTekst(R"([{"id":"a"},2])") << R"([{"id":"a"},2])";
        // A top-level "error" that is a text does not make a 200 answer fail when there is a
        // result. In the rpc failures above, "error" is an object.
        QTest::newRow("error-tekst bij 200 telt niet") << Antwoord::rpcBericht(QJsonObject{
            {"error", "boos"},
            {"result", QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "{}"}}}}}}})
                                                       << "{}";
        const QString lang(1024 * 1024, QLatin1Char('x'));
        // Large enough to be parsed on another thread, as the next test shows; the content must
        // come through complete.
        QTest::newRow("een groot antwoord") << Antwoord::toolResultaat(QJsonObject{{"samenvatting", lang}})
                                            << QStringLiteral(R"({"samenvatting":"%1"})").arg(lang);
    }
    void antwoordWordtGelezen()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, verwacht);
        Opstelling o;
        o.dienst.volgende("lijst_agents", antwoord);
        QCOMPARE(tekst(o.roep()), verwacht);
    }

    // What a caller keeps of an answer is read where the answer is parsed:
    // a large one on a thread of the pool, never on the GUI thread, a small
    // one where it was asked for. Failures come back as they do unread.
    void lezerLeestWaarHetAntwoordGelezenWordt_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("verwacht");
        QTest::addColumn<bool>("elders");
        // The length of the text is the knob: it decides where parsing happens, and it is also
        // what the reader returns.
        const auto met = [](qsizetype lengte) {
            return Antwoord::toolResultaat(QJsonObject{{"samenvatting", QString(lengte, u'x')}});
        };
        QTest::newRow("klein") << met(1000) << "1000" << false;
        QTest::newRow("groot") << met(1 << 20) << QString::number(1 << 20) << true;
        // Expects the failure's own text and a reader that was never called; the "elders" column
        // plays no part here.
        QTest::newRow("fout") << Antwoord::toolTekst(QStringLiteral("kapot"), true) << "kapot" << false;
    }
    void lezerLeestWaarHetAntwoordGelezenWordt()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, verwacht);
        QFETCH(bool, elders);
        Opstelling o;
        o.oauth.gekoppeld = true;
        // No key is given with this call, so the OAuth token is used. The service has to know it,
        // or it would answer 401.
        o.dienst.voegSleutelToe(std::get<QString>(o.oauth.toegang));
        o.dienst.volgende("lijst_agents", antwoord);
        // Stays null until the reader runs, so it records both whether it ran and on which thread.
        QThread* waar = nullptr;
        // The outcome holds what the reader returns, a qsizetype, in place of the JSON. Capturing
        // waar by reference works because waitFor does not return before the call is done.
        const auto uitkomst =
            QCoro::waitFor(o.client.tool(QStringLiteral("lijst_agents"), {}, [&waar](const QJsonValue& v) {
                waar = QThread::currentThread();
                return v.toObject().value(QLatin1String("samenvatting")).toString().size();
            }));
        if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst)) {
            QCOMPARE(fout->tekst, verwacht);
            // The reader is for answers: on a failure it is not called.
            QCOMPARE(waar, nullptr);
            return;
        }
        QCOMPARE(QString::number(std::get<qsizetype>(uitkomst)), verwacht);
        QVERIFY(waar);
        // The test runs on the main thread, so a different thread means that the parsing was moved
        // away from it.
        QCOMPARE(waar != QThread::currentThread(), elders);
    }

    void vierHonderdEenMarkeertAlleenOAuthVerlopen_data()
    {
        QTest::addColumn<bool>("oauth");
        QTest::newRow("OAuth") << true;
        QTest::newRow("MCP-sleutel") << false;
    }
    void vierHonderdEenMarkeertAlleenOAuthVerlopen()
    {
        QFETCH(bool, oauth);
        Opstelling o;
        // The MCP key is set up in both rows. OAuth goes first when linked, so this flag alone
        // decides which credential gets the 401.
        o.oauth.gekoppeld = oauth;
        o.instellingen.setVelmorHeeftMcpSleutel(true);
        o.opslag.zet(Kluis::dienst, "kluis", R"({"velmor-mcp":"vlm_live_weg"})");
        const auto uit = QCoro::waitFor(o.client.tool("lijst_agents", {}));
        QCOMPARE(tekst(uit), QStringLiteral("Sleutel ongeldig of ingetrokken"));
        // Only a refused OAuth token may mark the link as expired. A refused MCP key says nothing
        // about OAuth.
        QCOMPARE(o.oauth.verlopen, oauth ? 1 : 0);
        // After the 401 there is no second attempt, not even with the MCP key that is also
        // available.
        QCOMPARE(o.dienst.verzoeken().size(), 1);
    }

    void geweigerdeVerbinding()
    {
        Opstelling o;
        o.instellingen.setVelmorBase(QStringLiteral("http://127.0.0.1:%1").arg(geslotenPoort()));
        QCOMPARE(tekst(o.roep()), QStringLiteral("Geen verbinding met Velmor"));
    }

    void vastgelopenDienstIsGeenVerbinding()
    {
        Opstelling o;
        o.dienst.volgende("lijst_agents", Antwoord::stil());
        LogVanger log;
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, {}, VelmorDienst::testSleutel), &uit);
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        // One millisecond short of the limit must leave the call waiting; the next millisecond
        // ends it. The log line below shows that the limit is 20 s.
        o.klok.vooruit(VelmorClient::tijdslimiet - 1ms);
        QVERIFY(!uit);
        o.klok.vooruit(1ms);
        QTRY_VERIFY(uit);
        // A silent service gives the same sentence as a refused connection, so the user sees one
        // kind of failure.
        QCOMPARE(tekst(*uit), QStringLiteral("Geen verbinding met Velmor"));
        QCOMPARE(log.regels("[velmor]"), QStringList{"[velmor] lijst_agents 20.00s"});
    }

    // A long answer that keeps arriving is not cut off: the time-out counts
    // from the last data, the first piece included. Silence after some data
    // still ends it, and so does the whole request's deadline of 60 s.
    void tijdslimietTeltVanafLaatsteData_data()
    {
        QTest::addColumn<int>("eersteMs");
        QTest::addColumn<int>("tussenpoosMs");
        QTest::addColumn<QString>("verwacht");
        // The four pieces come at 0, 19, 38 and 57 s: no gap reaches 20 s and the whole stays
        // under 60 s.
        QTest::newRow("a piece every 19 s") << 0 << 19'000 << "[1]";
        // 19 s before the first piece and three times 13 s after it make 58 s, so it is done just
        // in time.
        QTest::newRow("the first piece after 19 s") << 19'000 << 13'000 << "[1]";
        // The second piece would come at 21 s, but 20 s after the first the silence ends the call.
        QTest::newRow("silent for 21 s after the first piece") << 0 << 21'000 << "Geen verbinding met Velmor";
        // The gaps are short enough, with pieces at 19, 38 and 57 s, but the fourth is due at 76 s
        // and the deadline of 60 s comes first.
        QTest::newRow("a piece every 19 s, done after 76 s") << 19'000 << 19'000 << "Geen verbinding met Velmor";
    }
    void tijdslimietTeltVanafLaatsteData()
    {
        QFETCH(int, eersteMs);
        QFETCH(int, tussenpoosMs);
        QFETCH(QString, verwacht);
        const Klok::Duur eerste(eersteMs), tussenpoos(tussenpoosMs);
        Opstelling o;
        // The answer is delayed by the first duration and then sent in four pieces with the second
        // one between them, all on the shared virtual clock.
        o.dienst.volgende("lijst_agents", Antwoord::toolResultaat(QJsonArray{1}).na(eerste).inDelen(4, tussenpoos));
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, {}, VelmorDienst::testSleutel), &uit);
        // The request is under way before any event is handled: watch what reaches it.
        QPointer<QNetworkReply> reply = o.client.findChild<QNetworkReply*>();
        // QPointer turns null when the reply is deleted, so the loop below can tell that the reply
        // is gone.
        QVERIFY(reply);
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        qint64 ontvangen = 0;
        // Time moves on only once the client has taken in each piece.
        for (int deel = 1; deel <= 4 && !uit; ++deel) {
            o.klok.vooruit(deel == 1 ? eerste : tussenpoos);
            // Waits in real time for one of two things: the outcome, or more bytes than before.
            // Without it, two steps of 19 s could pass with no data taken in and look like 38 s of
            // silence.
            QTRY_VERIFY_WITH_TIMEOUT(uit || (reply && reply->bytesAvailable() > ontvangen), 15000);
            // No outcome yet means the wait ended on new bytes, so the reply still exists.
            if (!uit)
                ontvangen = reply->bytesAvailable();
        }
        QTRY_VERIFY_WITH_TIMEOUT(uit, 15000);
        QCOMPARE(tekst(*uit), verwacht);
    }

    // What a card may wait for at a ring: the body of every tool call under
    // way handed over, while the answer is still out.
    void verstuurdNaHetOverdragen()
    {
        Opstelling o;
        bool klaar = false;
        // With no call under way there is nothing to wait for, so it is done before any event is
        // handled.
        auto leeg = bewaar(o.client.verstuurd(1h), &klaar);
        QVERIFY(klaar);

        o.dienst.volgende("lijst_agents", Antwoord::stil());
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, {}, VelmorDienst::testSleutel), &uit);
        klaar = false;
        auto wacht = bewaar(o.client.verstuurd(1h), &klaar);
        // The call has started, but its body is handed over by the event loop, which has not run
        // since.
        QVERIFY(!klaar);
        // The clock stands still, so the hour cannot be what ends this wait; the body having gone
        // out is.
        QTRY_VERIFY(klaar);
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        QVERIFY(!uit);
    }

    void duurStaatInHetLog()
    {
        Opstelling o;
        o.dienst.volgende("lijst_agents", Antwoord::toolResultaat(QJsonArray()).na(420ms));
        LogVanger log;
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, {}, VelmorDienst::testSleutel), &uit);
        // The service has to hold the request before the clock moves, as its delay of 420 ms runs
        // on the same clock.
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        o.klok.vooruit(420ms);
        QTRY_VERIFY(uit);
        // The duration comes from the client's clock, not from real time, so it is exact: 420 ms
        // is 0.42s.
        QCOMPARE(log.regels("[velmor]"), QStringList{"[velmor] lijst_agents 0.42s"});
    }

    void annulerenIsGeenFout()
    {
        Opstelling o;
        o.dienst.volgende("lijst_agents", Antwoord::stil());
        Token token = nieuwToken();
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, token, VelmorDienst::testSleutel), &uit);
        // Cancels a request that is really out, not one still to be sent.
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        token->annuleer();
        QTRY_VERIFY(uit);
        // Cancelled is an outcome of its own and not a Fout, so a caller can stay silent about it.
        QVERIFY(std::holds_alternative<VelmorClient::Geannuleerd>(*uit));

        // Cancelled before it starts: nothing is sent.
        QVERIFY(std::holds_alternative<VelmorClient::Geannuleerd>(
            QCoro::waitFor(o.client.tool("lijst_agents", {}, token, VelmorDienst::testSleutel))));
        // Still one: the second call got a token that was cancelled already and sent nothing.
        QCOMPARE(o.dienst.verzoeken().size(), 1);
    }

    void doorsturenNaarAndereHostLektGeenToken()
    {
        Opstelling o;
        // A second service on the same clock, there purely to notice whether anything arrives.
        VelmorDienst elders(o.klok);
        QVERIFY(elders.start());
        o.dienst.volgende(
            "lijst_agents",
            Antwoord::doorsturen(307, QStringLiteral("http://localhost:%1/functions/v1/mcp").arg(elders.poort())));
        QCOMPARE(tekst(o.roep()), QStringLiteral("Velmor gaf HTTP 307"));
        // No request at all, so the key in the Authorization header did not travel to the other
        // host either.
        QVERIFY(elders.verzoeken().isEmpty());
    }

    void eventStream_data()
    {
        QTest::addColumn<bool>("openHouden");
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("verwacht");

        QTest::newRow("stroom sluit") << false << Antwoord::toolResultaat(QJsonObject{{"ok", true}})
                                      << R"({"ok":true})";
        // The answer is complete while the connection stays open. The client must stop at the
        // event it needs and not at the end of the stream.
        QTest::newRow("stroom blijft open")
            << true << Antwoord::toolResultaat(QJsonObject{{"ok", true}}) << R"({"ok":true})";
        QTest::newRow("isError in stroom")
            << false << Antwoord::toolTekst("Unknown tool: gesprek_tips", true) << "Unknown tool: gesprek_tips";
        // One event over two data lines, broken after "id":1, and with CRLF line ends. The lines
        // are joined before parsing, as neither is JSON by itself. The content type also carries a
        // charset, which must not hide that it is a stream.
        QTest::newRow("CRLF en verdeelde data")
            << false
            << Antwoord::ruw(200, "text/event-stream; charset=utf-8",
                             "event: message\r\ndata: {\"jsonrpc\":\"2.0\",\"id\":1,\r\ndata: \"result\":{\"content\":"
                             "[{\"type\":\"text\",\"text\":\"[1]\"}]}}\r\n\r\n")
            << "[1]";
        // No blank line closes the event; the end of the stream has to do that.
        QTest::newRow("laatste event zonder witregel")
            << false
            << Antwoord::ruw(
                   200, "text/event-stream",
                   "data: "
                   "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"{}\"}]}}")
            << "{}";
        // The first event has a result but id 7, while ours is 1. The second has id 1 but is a
        // request with a method, not an answer. Neither counts, so the stream ends without one.
        QTest::newRow("geen antwoord op ons id")
            << false
            << Antwoord::ruw(
                   200, "text/event-stream",
                   "data: "
                   "{\"jsonrpc\":\"2.0\",\"id\":7,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"{}\"}]}}\n\n"
                   "data: {\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n\n")
            << "Onverwacht antwoord van Velmor";
    }
    void eventStream()
    {
        QFETCH(bool, openHouden);
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, verwacht);
        Opstelling o;
        // Sends scripted tool answers as a stream; openHouden keeps the connection open
        // afterwards.
        o.dienst.zetEventStream(true, openHouden);
        o.dienst.volgende("lijst_agents", antwoord);
        std::optional<Uitkomst> uit;
        auto t = bewaar(o.client.tool("lijst_agents", {}, {}, VelmorDienst::testSleutel), &uit);
        // No time passes on the client's clock: an open stream must not be waited out.
        QTRY_VERIFY(uit);
        QCOMPARE(tekst(*uit), verwacht);
    }

    void adres_data()
    {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("verwacht"); // empty: refused

        QTest::newRow("https") << "https://api.velmor.nl"
                               << "https://api.velmor.nl/functions/v1/mcp";
        // The path is pasted behind the base as it is, so a slash at the end of the base gives
        // two.
        QTest::newRow("slash blijft staan") << "https://api.velmor.nl/"
                                            << "https://api.velmor.nl//functions/v1/mcp";
        QTest::newRow("http op 127.0.0.1") << "http://127.0.0.1:8080"
                                           << "http://127.0.0.1:8080/functions/v1/mcp";
        QTest::newRow("http op ::1") << "http://[::1]:8080"
                                     << "http://[::1]:8080/functions/v1/mcp";
        QTest::newRow("http op localhost") << "http://localhost"
                                           << "http://localhost/functions/v1/mcp";
        QTest::newRow("http elders") << "http://api.velmor.nl"
                                     << "";
        // Also a loopback address, but refused: plain http is accepted for the three hosts in the
        // rows above, not for the whole range.
        QTest::newRow("http op 127.0.0.2") << "http://127.0.0.2"
                                           << "";
        // The host is compared as a whole, so a name that merely begins with localhost does not
        // pass.
        QTest::newRow("localhost als voorvoegsel") << "http://localhost.example.com"
                                                   << "";
        QTest::newRow("ander schema") << "ftp://api.velmor.nl"
                                      << "";
        // Refused although a scheme may be written in capitals: the base has to start with it in
        // lower case.
        QTest::newRow("hoofdletters") << "HTTPS://api.velmor.nl"
                                      << "";
        QTest::newRow("zonder host") << "https://"
                                     << "";
        QTest::newRow("spatie") << "https://api velmor.nl"
                                << "";
        QTest::newRow("zonder schema") << "api.velmor.nl"
                                       << "";
    }
    void adres()
    {
        QFETCH(QString, basis);
        QFETCH(QString, verwacht);
        const auto url = VelmorClient::adres(basis, QStringLiteral("/functions/v1/mcp"));
        // A refused base comes back as nullopt and is compared as an empty text, which is how the
        // table writes it.
        QCOMPARE(url ? url->toString() : QString(), verwacht);
    }

    void basisURLValtTerugOpIngebouwd()
    {
        Opstelling o;
        // An empty setting means "not set", so the built-in base takes over. A base that is set
        // comes back untouched, its closing slash included.
        o.instellingen.setVelmorBase(QString());
        QCOMPARE(o.client.basisURL(), QStringLiteral("https://api.velmor.nl"));
        o.instellingen.setVelmorBase(QStringLiteral("https://velmor.example/"));
        QCOMPARE(o.client.basisURL(), QStringLiteral("https://velmor.example/"));
    }

    void callerLookupVerzoek()
    {
        Opstelling o;
        // The token holds a slash and a plus on purpose: both have to be escaped to arrive whole
        // in a query.
        o.dienst.zetCrm("lk/a+b", QJsonArray{QJsonObject{{"telefoon", "+31612345678"}, {"naam", "Marieke"}}});
        LogVanger log;
        // The number is typed with blanks and goes out that way, as the query below shows; the
        // entry is still found under the number without them.
        const auto uit = QCoro::waitFor(o.client.callerLookup("lk/a+b", "+31 6 1234 5678"));
        QCOMPARE(uit, (QJsonObject{{"telefoon", "+31612345678"}, {"naam", "Marieke"}}));

        // value(0) gives an empty request when none arrived, so the test fails on a comparison
        // instead of reading past the end of the list.
        const VelmorDienst::Verzoek v = o.dienst.verzoeken().value(0);
        QCOMPARE(v.methode, QByteArray("GET"));
        QCOMPARE(v.pad, QStringLiteral("/functions/v1/caller-lookup"));
        // "+" is escaped, so a form-decoding server does not read a blank.
        QCOMPARE(v.query.toString(QUrl::FullyEncoded), QStringLiteral("token=lk%2Fa%2Bb&cli=%2B31%206%201234%205678"));
        // The token travels in the query here, so there is no Authorization header as there is for
        // a tool call.
        QVERIFY(!v.heeftHeader("Authorization"));
        // A lookup leaves no [velmor] line, unlike a tool call.
        QVERIFY(log.regels("[velmor]").isEmpty());
    }

    void callerLookupAntwoorden_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QJsonObject>("verwacht"); // empty: nothing

        // With "found" true the answer itself is the result, minus that key.
        QTest::newRow("found zonder found-sleutel")
            << Antwoord::json(200, QJsonObject{{"found", true}, {"naam", "A"}, {"plaats", "B"}})
            << QJsonObject{{"naam", "A"}, {"plaats", "B"}};
        // "found" is false, but "success" with a list of parameters is a second accepted form, of
        // which the first entry is taken and the rest ignored.
        QTest::newRow("eerste parameter")
            << Antwoord::json(200,
                              QJsonObject{{"found", false},
                                          {"success", true},
                                          {"parameters", QJsonArray{QJsonObject{{"a", 1}}, QJsonObject{{"b", 2}}}}})
            << QJsonObject{{"a", 1}};
        QTest::newRow("lege parameters") << Antwoord::json(200,
                                                           QJsonObject{{"success", true}, {"parameters", QJsonArray()}})
                                         << QJsonObject();
        // Usable parameters do not count when "success" is false.
        QTest::newRow("success false") << Antwoord::json(
            200, QJsonObject{{"success", false}, {"parameters", QJsonArray{QJsonObject{{"a", 1}}}}})
                                       << QJsonObject();
        // The body alone would have given a result; the status rules it out.
        QTest::newRow("404") << Antwoord::json(404, QJsonObject{{"found", true}, {"a", 1}}) << QJsonObject();
        QTest::newRow("lijst") << Antwoord::json(200, QJsonArray{QJsonObject{{"a", 1}}}) << QJsonObject();
        QTest::newRow("doorgestuurd") << Antwoord::doorsturen(302, "http://127.0.0.1:9/") << QJsonObject();
        QTest::newRow("verbroken") << Antwoord::zonderAntwoord() << QJsonObject();
    }
    void callerLookupAntwoorden()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QJsonObject, verwacht);
        Opstelling o;
        // Scripted by path, since a lookup is a plain GET without a tool name.
        o.dienst.volgende("/functions/v1/caller-lookup", antwoord);
        const auto uit = QCoro::waitFor(o.client.callerLookup("lk", "0612345678"));
        QCOMPARE(uit.value_or(QJsonObject()), verwacht);
        // value_or above turns "nothing" into an empty object, so this line checks that nothing
        // was really returned, and not an object without keys.
        QCOMPARE(uit.has_value(), !verwacht.isEmpty());
    }

    void callerLookupZonderAntwoordGeeftNiets()
    {
        Opstelling o;
        o.dienst.volgende("/functions/v1/caller-lookup", Antwoord::stil());
        // Two layers: the outer one is filled when the task ends, the inner one holds what the
        // lookup found, if anything.
        std::optional<std::optional<QJsonObject>> uit;
        auto t = bewaar(o.client.callerLookup("lk", "0612345678"), &uit);
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        o.klok.vooruit(VelmorClient::tijdslimiet);
        QTRY_VERIFY(uit);
        // The task ended at the time limit and found nothing; a lookup reports no reason.
        QCOMPARE(*uit, std::nullopt);

        o.instellingen.setVelmorBase(QStringLiteral("http://velmor.example"));
        QCOMPARE(QCoro::waitFor(o.client.callerLookup("lk", "0612345678")), std::nullopt);
        // Still the one request from before: plain http to another host is refused before anything
        // is sent.
        QCOMPARE(o.dienst.verzoeken().size(), 1);
    }

    void koppelingsstaat()
    {
        Opstelling o;
        QSignalSpy gewijzigd(&o.client, &VelmorClient::koppelingGewijzigd);
        QVERIFY(!o.client.isGekoppeld());
        // The flag alone makes the client linked, without looking in the vault. A call would still
        // need the key itself.
        o.instellingen.setVelmorHeeftMcpSleutel(true);
        QVERIFY(o.client.isGekoppeld());
        o.instellingen.setVelmorHeeftMcpSleutel(false);
        o.oauth.gekoppeld = true;
        QVERIFY(o.client.isGekoppeld());
        o.oauth.meldWijziging();
        // One signal in total: the client passes on the change reported by OAuth, and switching
        // the flag on and off above gave none.
        QCOMPARE(gewijzigd.size(), 1);
    }
};

// Runs with an event loop but without a GUI, which is enough for the network and for the
// coroutines.
QTEST_GUILESS_MAIN(TestVelmorClient)
#include "tst_velmorclient.moc"
