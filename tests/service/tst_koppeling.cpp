/*
 * Drives a service client through linking with a key, choosing an agent's caller lookup, listing
 * phone agents, and loading, storing and editing the list of lookup sources. Rows script the fake
 * service's answer or the vault's contents. The tests then compare the client's result with the
 * requests sent, the vault item, the settings flag and the signals. Edits to single sources need
 * the stored list to be loaded first. Several tests build a second vault and client on the same
 * store, to see what really got stored.
 */
#include "ClientOpstelling.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Bron = VelmorClient::LookupBron;

namespace {

// The answer to a pasted text that is refused on its form alone, before any request is sent.
const QString sleutelFout = QStringLiteral("Dit lijkt geen Velmor MCP-sleutel (begint met vlm_live_)");

// The client with a signal spy and the vault item at hand.
struct Opstelling : ClientOpstelling {
    // The client belongs to the base class and so exists before this member is built, and outlives
    // it.
    QSignalSpy gewijzigd{&client, &VelmorClient::koppelingGewijzigd};

    // Replaces the whole vault item: entries left out of the object are gone.
    void zetKluis(const QJsonObject& inhoud)
    {
        opslag.zet(Kluis::dienst, Kluis::account, QJsonDocument(inhoud).toJson(QJsonDocument::Compact));
    }
    // Empty when there is no item, so asking for a missing entry gives an empty text. The rows
    // that expect nothing stored rely on that.
    QJsonObject kluisInhoud() const
    {
        return QJsonDocument::fromJson(opslag.waarde(Kluis::dienst, Kluis::account).value_or(QByteArray())).object();
    }
};

// Sources as one text: "token|agentID|naam" with "-" for nothing, joined by ", ".
QString alsTekst(const QList<Bron>& bronnen)
{
    // For example "lk-1|a|Balie, lk-2|-|-": the second source has neither agent nor name.
    QStringList uit;
    for (const Bron& b : bronnen)
        uit << b.token + QLatin1Char('|') + b.agentID.value_or("-") + QLatin1Char('|') + b.naam.value_or("-");
    return uit.join(QStringLiteral(", "));
}

// Puts the outcome in front of its text, so one string column can expect any of the three. The
// last std::get throws if the choice holds something else, which fails the test.
QString alsTekst(const VelmorClient::LookupKeuze& keuze)
{
    if (const auto* klaar = std::get_if<VelmorClient::Klaar>(&keuze))
        return QStringLiteral("klaar ") + alsTekst(QList<Bron>{klaar->bron});
    if (const auto* niet = std::get_if<VelmorClient::NietBruikbaar>(&keuze))
        return QStringLiteral("nietBruikbaar ") + niet->tekst;
    return QStringLiteral("fout ") + std::get<VelmorClient::Fout>(keuze).tekst;
}

// The name is a QJsonValue so that a row can give one that is not text. As id and naam are
// inserted last, they win over the same keys in the extra fields.
QJsonObject agent(const QString& id, const QJsonValue& naam, const QJsonObject& meer = {})
{
    QJsonObject a = meer;
    a.insert("id", id);
    a.insert("naam", naam);
    return a;
}

} // namespace

// Lets a test row carry a scripted answer: QTest keeps its columns as QVariant.
Q_DECLARE_METATYPE(VelmorDienst::Antwoord)

class TestKoppeling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void koppelSleutel_data()
    {
        QTest::addColumn<QString>("geplakt");
        QTest::addColumn<bool>("oudeSleutel"); // "vlm_live_oud" is stored and linked beforehand
        QTest::addColumn<bool>("kluisFaalt");
        QTest::addColumn<QString>("verwacht");  // empty: success
        QTest::addColumn<QString>("verzonden"); // the Authorization header; empty: nothing sent
        QTest::addColumn<QString>("bewaard");   // "velmor-mcp" in the vault afterwards
        QTest::addColumn<bool>("vlag");

        // Refused locally: no request goes out, and the key and flag from before stay as they
        // were.
        QTest::newRow("ander voorvoegsel") << "sk_live_abc" << true << false << sleutelFout << ""
                                           << "vlm_live_oud" << true;
        // In a header, a line break would end the Authorization line and begin another one, so
        // such a key must not be sent at all.
        QTest::newRow("regelbreuk binnenin") << "vlm_live_test\r\nX-Extra: 1" << true << false << sleutelFout << ""
                                             << "vlm_live_oud" << true;
        QTest::newRow("spatie binnenin") << "vlm_live_te st" << false << false << sleutelFout << ""
                                         << "" << false;
        QTest::newRow("niet-ASCII binnenin") << "vlm_live_t\u00e9st" << false << false << sleutelFout << ""
                                             << "" << false;
        // Blanks and line breaks around the key are trimmed before the check, as pasting often
        // brings them along. Header and vault both get the trimmed text.
        QTest::newRow("regelbreuk achteraan wordt geknipt") << " vlm_live_test\n"
                                                            << false << false << ""
                                                            << "Bearer vlm_live_test"
                                                            << "vlm_live_test" << true;
        QTest::newRow("vervangt de oude") << "vlm_live_test" << true << false << ""
                                          << "Bearer vlm_live_test"
                                          << "vlm_live_test" << true;
        // A second accepted prefix beside vlm_live_.
        QTest::newRow("toegangstoken-vorm") << "vlm_at_test" << false << false << ""
                                            << "Bearer vlm_at_test"
                                            << "vlm_at_test" << true;
        // The new key is tried before it is stored, so a refusal leaves the working old one in
        // place.
        QTest::newRow("401 verandert niets")
            << "vlm_live_ingetrokken" << true << false << "Werkt niet: Sleutel ongeldig of ingetrokken"
            << "Bearer vlm_live_ingetrokken"
            << "vlm_live_oud" << true;
        // The service accepted the key but the write failed. The user gets a text that tells this
        // apart from a wrong key, and the flag stays off because nothing was kept.
        QTest::newRow("kluis faalt")
            << "vlm_live_test" << false << true
            << "De sleutel werkt, maar kon niet worden bewaard in je sleutelbos. Ontgrendel de sleutelbos en "
               "probeer het opnieuw."
            << "Bearer vlm_live_test"
            << "" << false;
    }
    void koppelSleutel()
    {
        QFETCH(QString, geplakt);
        QFETCH(bool, oudeSleutel);
        QFETCH(bool, kluisFaalt);
        QFETCH(QString, verwacht);
        QFETCH(QString, verzonden);
        QFETCH(QString, bewaard);
        QFETCH(bool, vlag);

        Opstelling o;
        // The fake service has to know this key, or the row with the access token form would be
        // refused.
        o.dienst.voegSleutelToe("vlm_at_test");
        // Vault and flag are set together, as they would be after an earlier successful link.
        if (oudeSleutel) {
            o.zetKluis({{"velmor-mcp", "vlm_live_oud"}});
            o.instellingen.setVelmorHeeftMcpSleutel(true);
        }
        if (kluisFaalt)
            o.opslag.schrijfFaalt.insert(Kluis::account);

        // No value means success; otherwise it is the text for the user. The next line turns
        // success into the empty text used in the rows.
        const std::optional<QString> uit = QCoro::waitFor(o.client.koppelSleutel(geplakt));
        QCOMPARE(uit.value_or(QString()), verwacht);
        // Exactly one request when the form is right, none when it is not: the key is not tried
        // twice.
        QCOMPARE(o.dienst.verzoeken().size(), verzonden.isEmpty() ? 0 : 1);
        if (!verzonden.isEmpty()) {
            // The key is tried out by asking for the list of agents.
            QCOMPARE(o.dienst.verzoeken().first().tool(), QStringLiteral("lijst_agents"));
            QCOMPARE(o.dienst.verzoeken().first().header("Authorization"), verzonden.toUtf8());
        }
        QCOMPARE(o.kluisInhoud().value("velmor-mcp").toString(), bewaard);
        QCOMPARE(o.instellingen.velmorHeeftMcpSleutel(), vlag);
        // The signal comes once on success and not at all on failure, since then nothing changed.
        QCOMPARE(o.gewijzigd.size(), uit ? 0 : 1);
    }

    void sleutelWeghalenMaaktAltijdLos()
    {
        Opstelling o;
        o.zetKluis({{"velmor-mcp", "vlm_live_oud"}});
        o.instellingen.setVelmorHeeftMcpSleutel(true);

        // Only blanks: removed.
        QVERIFY(QCoro::waitFor(o.client.setMcpSleutel(QStringLiteral("   "))));
        // The entry itself is gone, not kept as an empty text.
        QVERIFY(!o.kluisInhoud().contains("velmor-mcp"));
        QVERIFY(!o.instellingen.velmorHeeftMcpSleutel());
        QCOMPARE(o.gewijzigd.size(), 1);

        // A store still waiting for the keychain cannot undo a later removal.
        o.opslag.houVast();
        // Both calls are started while the store holds back its work, so the removal is made
        // before the first store has finished.
        std::optional<bool> bewaard;
        auto t = bewaar(o.client.setMcpSleutel(QStringLiteral("vlm_live_nieuw")), &bewaard);
        std::optional<bool> gewist;
        auto w = bewaar(o.client.setMcpSleutel(std::nullopt), &gewist);
        // The flag does not wait for the keychain: it is off while both operations are still held.
        QVERIFY(!o.instellingen.velmorHeeftMcpSleutel());
        o.opslag.laatGaan();
        QTRY_VERIFY(bewaard && gewist);
        // Checked again after both have finished, because the completion of the earlier store is
        // what could have switched the flag back on.
        QVERIFY(!o.instellingen.velmorHeeftMcpSleutel());
        QVERIFY(!o.kluisInhoud().contains("velmor-mcp"));

        // A locked keyring: the flag still goes.
        o.instellingen.setVelmorHeeftMcpSleutel(true);
        o.opslag.vergrendeld = true;
        QVERIFY(!QCoro::waitFor(o.client.setMcpSleutel(std::nullopt)));
        // The removal reported failure just above, yet the client no longer counts as linked.
        // Otherwise a locked keyring would keep the user from unlinking.
        QVERIFY(!o.instellingen.velmorHeeftMcpSleutel());
    }

    void kiesLookup_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<bool>("annuleren");
        QTest::addColumn<QString>("verwacht");

        // Shared by the rows in which the answer brings no token that can be used.
        const QString geenLookup = "nietBruikbaar Deze agent heeft nog geen caller lookup. Zet hem in Velmor aan "
                                   "bij de agent \u203a Instellingen \u203a Caller lookup en kies de velden.";
        QTest::newRow("token met naam") << Antwoord::toolResultaat(QJsonObject{{"token", "lk-1"}, {"naam", "Receptie"}})
                                        << false << "klaar lk-1|ag-1|Receptie";
        // Without a name in the answer, the name passed to kiesLookup is used, here "Balie". In
        // the row above, "Receptie" from the answer went first.
        QTest::newRow("token zonder naam")
            << Antwoord::toolResultaat(QJsonObject{{"token", "lk-1"}}) << false << "klaar lk-1|ag-1|Balie";
        // A warning outweighs the token: the source is not offered, and the warning becomes the
        // text.
        QTest::newRow("token met waarschuwing")
            << Antwoord::toolResultaat(QJsonObject{{"token", "lk-1"}, {"waarschuwing", "Geen velden gekozen"}}) << false
            << "nietBruikbaar Geen velden gekozen";
        QTest::newRow("geen token") << Antwoord::toolResultaat(QJsonObject{{"naam", "Receptie"}}) << false
                                    << geenLookup;
        // An empty token counts the same as a missing one.
        QTest::newRow("lege token") << Antwoord::toolResultaat(QJsonObject{{"token", ""}}) << false << geenLookup;
        // The token sits inside a list. It is not dug out, so this too counts as no token.
        QTest::newRow("lijst in plaats van object")
            << Antwoord::toolResultaat(QJsonArray{QJsonObject{{"token", "lk-1"}}}) << false << geenLookup;
        // The bare protocol error would tell the user nothing, so it becomes a text about the
        // access level and the way around it.
        QTest::newRow("Unknown tool")
            << Antwoord::rpcFout(QJsonObject{{"code", -32602}, {"message", "Unknown tool: caller_lookup_link"}})
            << false
            << "fout Je Velmor-koppeling mag deze link niet ophalen: daarvoor is het niveau Volledig nodig. Plak de "
               "token van de agent dan zelf hieronder.";
        // An error text from the tool itself is passed on unchanged.
        QTest::newRow("onbekende agent") << Antwoord::toolTekst("Agent niet gevonden", true) << false
                                         << "fout Agent niet gevonden";
        // The service gives no answer here, so only the cancellation can end the call.
        QTest::newRow("geannuleerd") << Antwoord::stil() << true << "fout Geannuleerd";
        // The texts that come with a token may echo it, as it is or escaped:
        // shown and stored, they hold none of it.
        const QString eigen = QStringLiteral("crm-tok-NEW-5555");
        // The same token with each character percent-encoded, dashes included: c becomes %63 and -
        // becomes %2D. A plain text search for the token would miss it.
        const QString geescaped = QStringLiteral("%63%72%6D%2D%74%6F%6B%2D%4E%45%57%2D%35%35%35%35");
        // Both forms in the name become an ellipsis, while the token field itself stays whole, as
        // the lookup needs it.
        QTest::newRow("naam met de eigen token")
            << Antwoord::toolResultaat(QJsonObject{{"token", eigen}, {"naam", "Bron " + eigen + " / " + geescaped}})
            << false << "klaar " + eigen + "|ag-1|Bron … / …";
        QTest::newRow("waarschuwing met de eigen token") << Antwoord::toolResultaat(
            QJsonObject{{"token", eigen}, {"waarschuwing", "Token " + geescaped + " heeft geen velden"}})
                                                         << false << "nietBruikbaar Token … heeft geen velden";
    }
    void kiesLookup()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(bool, annuleren);
        QFETCH(QString, verwacht);

        Opstelling o;
        o.meldAan();
        o.dienst.volgende("caller_lookup_link", antwoord);
        // A token for cancelling the call, not a lookup token.
        Token token = nieuwToken();
        std::optional<VelmorClient::LookupKeuze> uit;
        // Started without waiting, because the cancelled row has to act while the call is under
        // way.
        auto t = bewaar(o.client.kiesLookup("ag-1", "Balie", token), &uit);
        // Waits until the request has arrived, so the cancellation hits a call in flight and not
        // one that has yet to start.
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        if (annuleren)
            token->annuleer();
        QTRY_VERIFY(uit);
        QCOMPARE(alsTekst(*uit), verwacht);
        // Only the agent's id is sent; the name "Balie" is a local fallback and stays here.
        QCOMPARE(o.dienst.verzoeken().first().argumenten(), (QJsonObject{{"agent_id", "ag-1"}}));
        // Choosing stores nothing.
        QVERIFY(!o.client.tokensGeladen());
        // No write in the log either. Storing is left to a separate step, kiesBron.
        QVERIFY(o.opslag.log.filter("schrijf").isEmpty());
    }

    // A source's name that echoes its token is stored without it, and one
    // stored so before is shown without it from the first load on.
    void naamZonderEigenToken()
    {
        const QString eigen = QStringLiteral("crm-tok-OUD-7777");
        Opstelling o;
        o.meldAan();
        o.dienst.volgende("caller_lookup_link",
                          Antwoord::toolResultaat(QJsonObject{{"token", eigen}, {"naam", "Bron " + eigen}}));
        // Needed first: kiesBron refuses any change while the stored list has not been loaded.
        QCoro::waitFor(o.client.laadGeheimen());
        const auto keuze = QCoro::waitFor(o.client.kiesLookup("ag-1", "Balie"));
        QVERIFY(o.client.kiesBron(std::get<VelmorClient::Klaar>(keuze).bron));
        // kiesBron returns before the vault is necessarily written, so the stored text is polled
        // for.
        QTRY_COMPARE(o.kluisInhoud().value("lookup-tokens").toString(),
                     QStringLiteral(R"([{"agentID":"ag-1","naam":"Bron …","token":"crm-tok-OUD-7777"}])"));

        // Puts a name in the vault that was stored with its token in it. Percent-encoding normally
        // leaves dashes alone; naming "-" as the third argument forces crm%2Dtok%2DOUD%2D8888, a
        // partly escaped form.
        o.zetKluis({{"lookup-tokens",
                     QStringLiteral(R"([{"token":"crm-tok-OUD-8888","naam":"Bron )")
                         + QString::fromLatin1(QUrl::toPercentEncoding("crm-tok-OUD-8888", {}, "-")) + "\"}]"}});
        // The first vault keeps its contents in memory and would not notice the text placed in the
        // store just now. A fresh vault and client act as the next start of the program.
        Kluis kluis(o.opslag);
        VelmorClient volgende(o.instellingen, kluis, o.oauth, o.klok);
        QCoro::waitFor(volgende.laadGeheimen());
        QCOMPARE(alsTekst(volgende.lookupBronnen()), QStringLiteral("crm-tok-OUD-8888|-|Bron …"));
    }

    void telefoonAgents_data()
    {
        QTest::addColumn<QJsonValue>("antwoord");
        QTest::addColumn<QString>("verwacht"); // "id naam" joined by ", "

        // Four of these drop out: c because its channel is chat, d because it is switched off, g
        // because its name is a number, and the last for want of an id. A missing or non-text
        // kanaal does not exclude an agent, nor does an actief that is not a boolean, as with h.
        const QJsonArray agents{
            agent("a", "Agent 10"),
            agent("e", "Agent 2", {{"kanaal", "voice"}, {"actief", true}}),
            agent("c", "Chat", {{"kanaal", "chat"}}),
            agent("d", "Uit", {{"actief", false}}),
            agent("b", "agent 2"),
            agent("f", "Zonder kanaal"),
            agent("g", 7),
            agent("h", "Bart", {{"actief", "nee"}}),
            agent("i", "Kanaal getal", {{"kanaal", 5}}),
            QJsonObject{{"naam", "Zonder id"}},
        };
        // Names that compare equal keep the service's order.
        const QString verwacht = "e Agent 2, b agent 2, a Agent 10, h Bart, i Kanaal getal, f Zonder kanaal";
        // The service may wrap the list in an object or send it bare; both must give the same
        // agents. The order ignores case and compares numbers by value, so Agent 2 comes before
        // Agent 10.
        QTest::newRow("object met agents") << QJsonValue(QJsonObject{{"agents", agents}}) << verwacht;
        QTest::newRow("kale lijst") << QJsonValue(agents) << verwacht;
        // One element that is not an object voids the whole list, including the good agent beside
        // it. The outcome is an empty list, not an error.
        QTest::newRow("lijst met een niet-object") << QJsonValue(QJsonArray{agent("a", "Agent"), "b"}) << "";
        QTest::newRow("agents geen lijst") << QJsonValue(QJsonObject{{"agents", agent("a", "Agent")}}) << "";
    }
    void telefoonAgents()
    {
        QFETCH(QJsonValue, antwoord);
        QFETCH(QString, verwacht);
        Opstelling o;
        o.meldAan();
        o.dienst.volgende("lijst_agents", Antwoord::toolResultaat(antwoord));
        const auto uit = QCoro::waitFor(o.client.telefoonAgents());
        QStringList namen;
        // std::get throws if the client returned an error instead of a list, so such a row cannot
        // pass unnoticed as an empty one.
        for (const VelmorClient::Agent& a : std::get<QList<VelmorClient::Agent>>(uit))
            namen << a.id + QLatin1Char(' ') + a.naam;
        QCOMPARE(namen.join(QStringLiteral(", ")), verwacht);
    }

    // Nobody is signed in and no key is stored, so the error comes from the client itself and no
    // request goes out.
    void telefoonAgentsGeeftDeFoutDoor()
    {
        Opstelling o;
        const auto uit = QCoro::waitFor(o.client.telefoonAgents());
        QCOMPARE(std::get<VelmorClient::Fout>(uit).tekst, QStringLiteral("Niet gekoppeld met Velmor"));
        QVERIFY(o.dienst.verzoeken().isEmpty());
    }

    void laden_data()
    {
        QTest::addColumn<QJsonValue>("entry"); // "lookup-tokens"; undefined: no entry
        QTest::addColumn<bool>("vergrendeld");
        QTest::addColumn<QString>("verwacht");
        QTest::addColumn<bool>("geladen");
        QTest::addColumn<int>("signalen");

        // A readable vault without the entry counts as loaded with an empty list, and is signalled
        // as such.
        QTest::newRow("geen entry") << QJsonValue(QJsonValue::Undefined) << false << "" << true << 1;
        // The plain form: one token on each line, without agent or name. Empty lines are skipped.
        QTest::newRow("twee regels met een lege ertussen")
            << QJsonValue("lk-1\n\nlk-2") << false << "lk-1|-|-, lk-2|-|-" << true << 1;
        // The JSON form, in which agent and name may be missing for each element.
        QTest::newRow("lijst") << QJsonValue(R"([{"token":"lk-1","agentID":"a","naam":"Balie"},{"token":"lk-2"}])")
                               << false << "lk-1|a|Balie, lk-2|-|-" << true << 1;
        // Never the whole text as one token: that would send every token to the lookup.
        QTest::newRow("lijst met slechte elementen")
            << QJsonValue(R"([{"token":"lk-1","agentID":"a","naam":"Balie"},{"agentID":"b"},{"token":""},)"
                          R"({"token":5},7,{"token":"lk-2","naam":3}])")
            << false << "lk-1|a|Balie, lk-2|-|-" << true << 1;
        // White space before the bracket must not make the text pass for the plain form with a
        // token on each line.
        QTest::newRow("lijst na een regelbreuk")
            << QJsonValue("\n[{\"token\":\"lk-1\"}]") << false << "lk-1|-|-" << true << 1;
        // Text that begins as a list but does not parse gives no sources at all. It still counts
        // as loaded, and its pieces are not taken for tokens.
        QTest::newRow("kapotte lijst") << QJsonValue(R"([{"token":"lk-1"},)") << false << "" << true << 1;
        // Not being able to read differs from having nothing: not loaded, no signal, and a later
        // call may try again.
        QTest::newRow("onleesbare kluis") << QJsonValue("lk-1") << true << "" << false << 0;
    }
    void laden()
    {
        QFETCH(QJsonValue, entry);
        QFETCH(bool, vergrendeld);
        QFETCH(QString, verwacht);
        QFETCH(bool, geladen);
        QFETCH(int, signalen);

        Opstelling o;
        // Without the entry there is still a vault item with another secret in it, so this row
        // tests a missing entry and not a missing vault.
        o.zetKluis(entry.isUndefined() ? QJsonObject{{"velmor-mcp", "vlm_live_x"}}
                                       : QJsonObject{{"lookup-tokens", entry}});
        o.opslag.vergrendeld = vergrendeld;
        QCoro::waitFor(o.client.laadGeheimen());
        QCOMPARE(alsTekst(o.client.lookupBronnen()), verwacht);
        QCOMPARE(o.client.tokensGeladen(), geladen);
        QCOMPARE(o.gewijzigd.size(), signalen);
        QStringList tokens;
        for (const Bron& b : o.client.lookupBronnen())
            tokens << b.token;
        // The bare tokens come in the same order as the sources they belong to.
        QCOMPARE(o.client.lookupTokens(), tokens);

        // Once loaded, a second call does nothing.
        QCoro::waitFor(o.client.laadGeheimen());
        // For the locked row the second call does try again, but the vault is still closed, so the
        // count stays at zero.
        QCOMPARE(o.gewijzigd.size(), signalen);
    }

    void onleesbareKluisWordtLaterAlsnogGelezen()
    {
        Opstelling o;
        o.zetKluis({{"lookup-tokens", "lk-1"}});
        o.opslag.vergrendeld = true;
        QCoro::waitFor(o.client.laadGeheimen());
        QVERIFY(!o.client.tokensGeladen());
        QCOMPARE(o.gewijzigd.size(), 0);

        // The failed load was not remembered as final: the same client reads the list once the
        // keyring opens, and only then sends its signal.
        o.opslag.vergrendeld = false;
        QCoro::waitFor(o.client.laadGeheimen());
        QCOMPARE(o.client.lookupTokens(), QStringList{"lk-1"});
        QCOMPARE(o.gewijzigd.size(), 1);
        // The list read back was not written over while it could not be read.
        QCOMPARE(o.kluisInhoud().value("lookup-tokens").toString(), QStringLiteral("lk-1"));
    }

    void zettenTerwijlLadenWacht()
    {
        Opstelling o;
        o.zetKluis({{"lookup-tokens", "lk-oud"}});
        // Keeps the stored lk-oud from arriving before the new list is set.
        o.opslag.houVast();
        bool geladen = false;
        auto laden = bewaar(o.client.laadGeheimen(), &geladen);
        // A second load at the same time, as a caller lookup may start one.
        bool nogEens = false;
        auto tweede = bewaar(o.client.laadGeheimen(), &nogEens);
        std::optional<bool> bewaard;
        // The new list counts in memory at once, before the store has answered, as the next check
        // shows.
        auto zetten = bewaar(o.client.setLookupBronnen({Bron{"lk-nieuw", "a", "Balie"}}), &bewaard);
        QCOMPARE(o.client.lookupTokens(), QStringList{"lk-nieuw"});
        o.opslag.laatGaan();
        QTRY_VERIFY(geladen && nogEens && bewaard);

        QVERIFY(*bewaard);
        // The loads finish after the new list was set and must not put lk-oud back over it.
        QCOMPARE(alsTekst(o.client.lookupBronnen()), QStringLiteral("lk-nieuw|a|Balie"));
        // Loading brought nothing the client did not already have, so it stays silent.
        QCOMPARE(o.gewijzigd.size(), 0);
    }

    // A burst of calls starts a lookup per caller; with a locked keyring each
    // would queue a vault read of its own.
    void gelijktijdigLadenLeestEenKeer()
    {
        Opstelling o;
        o.zetKluis({{"lookup-tokens", "lk-1"}});
        o.opslag.vergrendeld = true;
        // Holding the store makes all fifty calls overlap. Without it the first could finish
        // before the next began, and nothing would be shared.
        o.opslag.houVast();
        int klaar = 0;
        // Keeps the task objects until the counter has been checked.
        std::vector<QCoro::Task<>> ladingen;
        // The lambda captures nothing and takes what it needs as parameters. The lambda object is
        // gone after its line, so a coroutine using captures after a suspension would read freed
        // memory, while parameters live on in its own frame.
        for (int i = 0; i < 50; ++i)
            ladingen.push_back([](VelmorClient& c, int& teller) -> QCoro::Task<> {
                auto laden = c.laadGeheimen();
                co_await laden;
                ++teller;
            }(o.client, klaar));
        o.opslag.laatGaan();
        QTRY_COMPARE(klaar, 50);
        // A single read for fifty waiting loads, although that read fails.
        QCOMPARE(o.opslag.log.filter(QStringLiteral("lees ")).size(), 1);
        // All waiters came back, but none of them may take the failed read for an empty list.
        QVERIFY(!o.client.tokensGeladen());
        QCOMPARE(o.gewijzigd.size(), 0);
    }

    void bronnenBewaren()
    {
        Opstelling o;
        const QList<Bron> bronnen{Bron{"lk-1", "a", "Balie"}, Bron{"lk-2", std::nullopt, std::nullopt}};
        QVERIFY(QCoro::waitFor(o.client.setLookupBronnen(bronnen)));
        // A missing agent or name is left out and not written as null. The keys are in
        // alphabetical order because QJsonObject sorts them.
        QCOMPARE(o.kluisInhoud().value("lookup-tokens").toString(),
                 QStringLiteral(R"([{"agentID":"a","naam":"Balie","token":"lk-1"},{"token":"lk-2"}])"));
        // Storing the list does not send koppelingGewijzigd; changes to single sources are
        // reported through bronnenGewijzigd.
        QCOMPARE(o.gewijzigd.size(), 0);

        // What one run stores, the next run loads.
        Kluis kluis(o.opslag);
        VelmorClient volgende(o.instellingen, kluis, o.oauth, o.klok);
        QCoro::waitFor(volgende.laadGeheimen());
        QCOMPARE(volgende.lookupBronnen(), bronnen);

        // An empty list is stored as "[]", so the entry remains and is not removed.
        QVERIFY(QCoro::waitFor(o.client.setLookupBronnen({})));
        QCOMPARE(o.kluisInhoud().value("lookup-tokens").toString(), QStringLiteral("[]"));

        // The keychain refuses the write: said so, the list in memory stays.
        o.opslag.schrijfFaalt.insert(Kluis::account);
        QVERIFY(!QCoro::waitFor(o.client.setLookupBronnen(bronnen)));
        // The list was empty just before, so this shows that memory took the new sources although
        // the write was refused.
        QCOMPARE(o.client.lookupBronnen(), bronnen);
    }

    // One-source changes on the client's list: what the list becomes, in
    // the vault too, and whether it said so.
    void eenBronWijzigen_data()
    {
        // A command word, then a source in the form of alsTekst, a pasted token or an agent id.
        QTest::addColumn<QString>("wijziging");
        QTest::addColumn<QString>("na");
        QTest::addColumn<bool>("gewijzigd");
        // Before: a1 "Balie" with token lk-aaaaaaaaaaaaaaaa, a pasted lk-bbbbbbbbbbbbbbbb, a2 "Post".
        const QString voor = "lk-aaaaaaaaaaaaaaaa|a1|Balie, lk-bbbbbbbbbbbbbbbb|-|-, lk-cccccccccccccccc|a2|Post";
        QTest::newRow("choose a new agent")
            << "kies lk-dddddddddddddddd|a3|Verkoop" << voor + ", lk-dddddddddddddddd|a3|Verkoop" << true;
        // An agent has one source: choosing again drops its earlier one and adds the new one at
        // the end.
        QTest::newRow("choose again: moves last")
            << "kies lk-eeeeeeeeeeeeeeee|a1|Balie"
            << "lk-bbbbbbbbbbbbbbbb|-|-, lk-cccccccccccccccc|a2|Post, lk-eeeeeeeeeeeeeeee|a1|Balie" << true;
        // The pasted entry without an agent gives way to the chosen one, so the same token does
        // not end up in the list twice.
        QTest::newRow("an agent's token that was pasted")
            << "kies lk-bbbbbbbbbbbbbbbb|a4|Inkoop"
            << "lk-aaaaaaaaaaaaaaaa|a1|Balie, lk-cccccccccccccccc|a2|Post, lk-bbbbbbbbbbbbbbbb|a4|Inkoop" << true;
        QTest::newRow("paste, trimmed") << "plak \t lk-ffffffffffffffff\n"
                                        << voor + ", lk-ffffffffffffffff|-|-" << true;
        // A token already present is refused, even when it belongs to an agent's source.
        QTest::newRow("paste one already there") << "plak lk-aaaaaaaaaaaaaaaa" << voor << false;
        // The text has 16 characters with the line break but 15 once trimmed. Length is judged
        // after trimming, so this is too short.
        QTest::newRow("paste 15 and a line break") << "plak lk-ffffffffffff\n" << voor << false;
        QTest::newRow("remove") << "weg lk-bbbbbbbbbbbbbbbb|-|-"
                                << "lk-aaaaaaaaaaaaaaaa|a1|Balie, lk-cccccccccccccccc|a2|Post" << true;
        // The token matches but the agent does not. A source is only removed when it matches as a
        // whole, not by its token.
        QTest::newRow("remove one not there") << "weg lk-bbbbbbbbbbbbbbbb|a9|-" << voor << false;
        QTest::newRow("drop an agent") << "agentweg a2"
                                       << "lk-aaaaaaaaaaaaaaaa|a1|Balie, lk-bbbbbbbbbbbbbbbb|-|-" << true;
    }
    void eenBronWijzigen()
    {
        QFETCH(QString, wijziging);
        Opstelling o;
        // The reverse of alsTekst for one source: "-" becomes no value.
        const auto bron = [](const QString& tekst) {
            const QStringList d = tekst.split('|');
            const auto of = [](const QString& v) { return v == "-" ? std::nullopt : std::optional(v); };
            return Bron{d[0], of(d[1]), of(d[2])};
        };
        QVERIFY(QCoro::waitFor(
            o.client.setLookupBronnen({bron("lk-aaaaaaaaaaaaaaaa|a1|Balie"), bron("lk-bbbbbbbbbbbbbbbb|-|-"),
                                       bron("lk-cccccccccccccccc|a2|Post")})));
        // Made after the starting list is stored, so that only the change under test is counted.
        QSignalSpy bronnen(&o.client, &VelmorClient::bronnenGewijzigd);
        const QString soort = wijziging.section(' ', 0, 0);
        // Takes everything after the first space as it stands. In the trimming row the tab, the
        // second space and the line break thus reach voegTokenToe untouched.
        const QString rest = wijziging.section(' ', 1);
        bool gewijzigd = false;
        if (soort == "kies")
            gewijzigd = o.client.kiesBron(bron(rest));
        else if (soort == "plak")
            gewijzigd = o.client.voegTokenToe(rest);
        else if (soort == "weg")
            gewijzigd = o.client.verwijderBron(bron(rest));
        else
            gewijzigd = o.client.verwijderAgent(rest);
        QTEST(gewijzigd, "gewijzigd");
        // One signal for a real change and none for a refused one, so listeners are not woken for
        // nothing.
        QCOMPARE(bronnen.size(), gewijzigd ? 1 : 0);
        QTEST(alsTekst(o.client.lookupBronnen()), "na");
        // A new vault has no memory of the change, so the second client can only show what reached
        // the store.
        Kluis kluis(o.opslag);
        VelmorClient volgende(o.instellingen, kluis, o.oauth, o.klok);
        QTRY_VERIFY(QCoro::waitFor(kluis.getAsync("lookup-tokens")).has_value());
        QCoro::waitFor(volgende.laadGeheimen());
        QTEST(alsTekst(volgende.lookupBronnen()), "na");
    }

    // Before the stored list is read, a change would overwrite it: none is made.
    void eenBronPasNaHetLaden()
    {
        Opstelling o;
        o.zetKluis({{"lookup-tokens", R"([{"token":"lk-aaaaaaaaaaaaaaaa"}])"}});
        QVERIFY(!o.client.voegTokenToe("lk-ffffffffffffffff"));
        QVERIFY(!o.client.kiesBron(Bron{"lk-dddddddddddddddd", "a3", "Verkoop"}));
        QCoro::waitFor(o.client.laadGeheimen());
        // The two refused changes were dropped, not saved up to be applied once the list was
        // loaded.
        QCOMPARE(alsTekst(o.client.lookupBronnen()), QStringLiteral("lk-aaaaaaaaaaaaaaaa|-|-"));
        QVERIFY(o.client.voegTokenToe("lk-ffffffffffffffff"));
        // After loading, the same paste is accepted and joins the stored source instead of
        // replacing it.
        QCOMPARE(o.client.lookupBronnen().size(), 2);
    }
};

// A core application suffices: the coroutines and the QTRY checks need an event loop but no
// windows.
QTEST_GUILESS_MAIN(TestKoppeling)
#include "tst_koppeling.moc"
