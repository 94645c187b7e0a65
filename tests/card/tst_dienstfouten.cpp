// A service that answers badly: slowly, hugely, or echoing what it was sent.
// What the card then says, what the log says, and that no credential shows
// anywhere.
#include "ClientOpstelling.h"
#include "Geheimvormen.h"
#include "LogVanger.h"
#include "card/KaartRegels.h"
#include "diagnostics/DienstProeven.h"
#include "service/CallerLookup.h"
#include "service/GespreksTips.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

#include <unistd.h>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Verzoek = VelmorDienst::Verzoek;

namespace {

const QString beller = QStringLiteral("+31612345678");
// The key that a row with aangemeld false signs in with. It starts with vlm_, as refreshToken
// does, and slechteAntwoorden also searches for that bare prefix.
const QString mcpSleutel = QStringLiteral("vlm_live_Kaartsleutel0123456789");
// Neither of these has a credential's shape: only knowing them keeps them out.
const QString toegangToken = QStringLiteral("toegang-kaart-0123456789abcdef");
const QString lookupToken = QStringLiteral("crm-bron-kaart-0123456789");
// Shaped, and never held by the client: one from an earlier sign-in.
const QString refreshToken = QStringLiteral("vlm_rt_H1vernieuw0123456789");

// Each value picks one answer in slechtAntwoord. Two of them also decide how laatLopen waits:
// druppel and stil need the virtual clock moved, the others finish in real time.
enum class Soort { druppel, groteBody, eindelozeRegel, echoSleutel, echoToegang, echoAlles, naarAndereHost, stil };

// How a service echoes what it was sent: as it came, in base64 (standard or
// URL-safe), or with every byte percent-encoded.
enum class Echo { zoAls, base64, base64url, procent };

// Works on the UTF-8 bytes, not on the characters. In echoendAntwoord the whole header goes in, so
// the credential sits behind the 7 bytes of "Bearer " and its base64 differs from that of the
// credential alone; the CRM link encodes the bare token. Both alignments are thus covered.
QString echoVan(const QString& tekst, Echo echo)
{
    const QByteArray bytes = tekst.toUtf8();
    switch (echo) {
    case Echo::zoAls:
        return tekst;
    case Echo::base64:
        return QString::fromLatin1(bytes.toBase64());
    case Echo::base64url:
        // Uses - and _ for + and /, and drops the = padding, so the text can stand in a URL as it
        // is.
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Encodes letters and digits too, which ordinary URL encoding leaves alone: "vlm" becomes
    // "%76%6C%6D". A search for the plain text or its prefix finds nothing in it.
    case Echo::procent: {
        QString uit;
        for (const char c : bytes)
            uit += QLatin1Char('%') + QString::fromLatin1(QByteArray(1, c).toHex().toUpper());
        return uit;
    }
    }
    // Each enumerator returns above; this is for a value outside the enum.
    return {};
}

// A conversation, its analysis and its tips, each text of which echoes the
// request's Authorization header.
std::optional<Antwoord> echoendAntwoord(Echo echo, const Verzoek& v)
{
    const QString kop = echoVan(QString::fromUtf8(v.header("Authorization")), echo);
    // The list and the details share this object, so the same echo reaches the card by two routes:
    // the profile's conversation list and its details.
    const QJsonObject gesprek{
        {"id", "g-1"},
        {"agent", QJsonObject{{"naam", QStringLiteral("Anna ") + kop}}},
        {"kanaal", "telefoon"},
        {"nummer", beller},
        {"begin", "2025-01-01T09:50:00Z"},
        {"duur_seconden", 60},
        {"intentie", QStringLiteral("Vraag over ") + kop},
        {"samenvatting", QStringLiteral("Samenvatting met ") + kop},
    };
    if (v.tool() == QLatin1String("lijst_gesprekken"))
        return Antwoord::toolResultaat(QJsonObject{{"gesprekken", QJsonArray{gesprek}}});
    if (v.tool() == QLatin1String("gesprek_details")) {
        // A copy: the inserts below detach it and leave gesprek as it was.
        QJsonObject details = gesprek;
        details.insert("analyse", QJsonObject{{"notitie", QStringLiteral("Zei ") + kop}, {"tags", QJsonArray{kop}}});
        // One turn echoes in its text and the other in its role, since the card shows both. The
        // test counts on these two turns.
        details.insert("transcript",
                       QJsonObject{{"beurten",
                                    QJsonArray{QJsonObject{{"rol", "klant"}, {"tekst", kop}},
                                               QJsonObject{{"rol", kop}, {"tekst", "Dank u."}}}}});
        details.insert("acties", QJsonArray{QJsonObject{{"actie", QStringLiteral("Mail ") + kop}}});
        return Antwoord::toolResultaat(details);
    }
    // One tip with the echo in its question, its text and its source. The reply holds nothing
    // beside the tips, and the probe's line is expected to end in tot=nil.
    if (v.tool() == QLatin1String("gesprek_tips"))
        return Antwoord::toolResultaat(
            QJsonObject{{"tips",
                         QJsonArray{QJsonObject{{"id", 1},
                                                {"soort", "antwoord"},
                                                {"vraag", QStringLiteral("Wat is ") + kop + QLatin1Char('?')},
                                                {"tekst", QStringLiteral("Je sleutel is ") + kop},
                                                {"bron", kop}}}}});
    // No answer of its own for other requests, so the caller lookup still gets the rows given to
    // zetCrm.
    return std::nullopt;
}

// Every text the card has of the caller: what its rows and blocks show, and
// the service's texts they are made of.
QStringList kaartTeksten(const Lijn& lijn, const QList<Tip>& tips, const QDateTime& nu)
{
    const CallerProfile& p = lijn.profiel;
    QStringList uit = KaartRegels::bellerCitaten(p);
    // A missing text becomes an empty string, which adds nothing to search. The test must
    // therefore check separately that the parts it cares about are there.
    uit << KaartRegels::bellerNaam(p).value_or(QString()) << KaartRegels::kopieerTekst(lijn).value_or(QString())
        << KaartRegels::meldingTekst(lijn);
    // The details hold a conversation of their own, read from another reply, so its texts are
    // gathered beside those of the list.
    QList<Gesprek> gesprekken = p.gesprekken;
    if (p.details)
        gesprekken << p.details->gesprek;
    for (const Gesprek& g : std::as_const(gesprekken))
        uit << KaartRegels::historieTitel(g) << KaartRegels::historieSub(g) << KaartRegels::historieHulp(g)
            << KaartRegels::aiKop(g, nu) << g.agent << g.samenvatting.value_or(QString())
            << g.intentie.value_or(QString());
    // Takes the card's rows and the raw CRM fields, so a field that velden would leave out or
    // reshape is still searched.
    for (const Veld& v : KaartRegels::velden(p) + p.crm)
        uit << v.sleutel << v.waarde;
    if (p.details) {
        uit << p.details->tags;
        for (const Beurt& b : p.details->transcript)
            uit << b.rol << b.tekst << KaartRegels::spreker(b);
        for (const GesprekDetails::Actie& a : p.details->acties)
            uit << a.naam;
    }
    // Tips come from their own poll and are not part of the profile, hence the separate argument.
    for (const Tip& t : tips)
        uit << t.tekst << t.vraag.value_or(QString()) << t.bron.value_or(QString());
    return uit;
}

// Every tool call gets the row's answer; the CRM answers as it should.
std::optional<Antwoord> slechtAntwoord(Soort soort, const Verzoek& v)
{
    // Comes before the switch so that one source fails while the other works: the card must show
    // the error and the CRM's name side by side.
    if (v.route() == QLatin1String("/functions/v1/caller-lookup"))
        return std::nullopt;
    const QString kop = QString::fromUtf8(v.header("Authorization"));
    switch (soort) {
    case Soort::druppel: {
        // Holds both lists, so it would be a well-formed answer to lijst_gesprekken and to
        // gesprek_tips alike; what fails is the time it takes. There are 400 more parts than body
        // bytes, while the 60.00s the row expects is over after 12 steps of 5 s.
        const Antwoord a = Antwoord::toolResultaat(QJsonObject{{"gesprekken", QJsonArray()}, {"tips", QJsonArray()}});
        // One byte every 5 s, each well inside the idle limit.
        return a.inDelen(int(a.body.size() + 400), 5s);
    }
    case Soort::groteBody:
        return Antwoord::toolTekst(QString(9 * 1024 * 1024, QLatin1Char('x')));
    case Soort::eindelozeRegel:
        // There is no newline after the data, so the line, and with it the event, is never
        // complete however much of it is read.
        return Antwoord::ruw(200, "text/event-stream", "data: " + QByteArray(9 * 1024 * 1024, 'x'));
    case Soort::echoSleutel:
        return Antwoord::json(401, QJsonObject{{"error", QStringLiteral("Sleutel geweigerd: ") + kop}});
    case Soort::echoToegang:
        return Antwoord::json(500, QJsonObject{{"error", QStringLiteral("Interne fout bij ") + kop}});
    case Soort::echoAlles:
        // The row that uses this is signed in with toegangToken, so that token appears twice: bare
        // as %2 and behind "Bearer " in %5. The client was never given mcpSleutel or refreshToken
        // there; only their shape can give them away. The five-argument arg fills all places in
        // one pass.
        return Antwoord::json(401,
                              QJsonObject{{"error",
                                           QStringLiteral("Geweigerd: %1, %2, %3, %4 (%5)")
                                               .arg(mcpSleutel, toegangToken, lookupToken, refreshToken, kop)}});
    case Soort::naarAndereHost:
        // The key is in the target's query, so logging the location would show it. The row expects
        // the 302 itself as the error, not the result of following it.
        return Antwoord::doorsturen(302, QStringLiteral("http://127.0.0.2:9/functions/v1/mcp?sleutel=") + mcpSleutel);
    case Soort::stil:
        return Antwoord::stil();
    }
    return std::nullopt;
}

struct Opstelling : ClientOpstelling {
    // Handed to the lookup and the probes, apart from the inherited klok that laatLopen moves. No
    // code here advances it, so their own time stands still while the client's limits run out.
    VirtueleKlok lookupKlok;
    // The lookup's callback overwrites this at each publication; the tests read it once klaar is
    // set, so they see the last one.
    std::optional<CallerProfile> profiel;
    bool klaar = false;
    // Optional because the lookup may start only after the rule is set. Declared last, so it is
    // destroyed before profiel and klaar, which the running lookup writes to.
    std::optional<QCoro::Task<>> taak;

    explicit Opstelling(bool aangemeld)
    {
        if (aangemeld) {
            oauth.gekoppeld = true;
            oauth.toegang = toegangToken;
            dienst.voegSleutelToe(toegangToken);
        } else {
            dienst.voegSleutelToe(mcpSleutel);
            QVERIFY(QCoro::waitFor(client.setMcpSleutel(mcpSleutel)));
        }
        QVERIFY(QCoro::waitFor(client.setLookupBronnen({{lookupToken, std::nullopt, std::nullopt}})));
        dienst.zetCrm(
            lookupToken,
            QJsonArray{QJsonObject{{"telefoon", beller}, {"naam", "Marieke de Vries"}, {"plaats", "Utrecht"}}});
    }

    // The tool call under way, once it is.
    QNetworkReply* toolVerzoek() const
    {
        // Searches all levels below the client. A finished reply can linger until it is deleted,
        // so those are skipped; the path keeps out the CRM lookup that runs at the same time. Null
        // means no tool call is open, as between two calls.
        for (QNetworkReply* r : client.findChildren<QNetworkReply*>())
            if (r->url().path().endsWith(QLatin1String("/mcp")) && !r->isFinished())
                return r;
        return nullptr;
    }

    // Until `gedaan`. A trickle needs the stand-in's clock to run: in its
    // 5 s steps, each once the client has taken in the byte before it. A
    // stalled answer needs the client's idle limit to run out.
    bool laatLopen(const std::function<bool()>& gedaan, Soort soort)
    {
        // Each round handles one stalled call: wait until it is open, jump past the limit, wait
        // until it has ended. The loop ends when gedaan holds, so it needs no knowledge of how
        // many calls are made.
        if (soort == Soort::stil) {
            // The CRM answers at once: its answer is in before the clock jumps.
            const auto crmKlaar = [this] {
                const auto replies = client.findChildren<QNetworkReply*>();
                // Both halves are needed: before the CRM request goes out there is no unfinished
                // reply either, and none_of is true for an empty list. Jumping then could time out
                // the CRM as well, and the name would be missing from the card.
                return !dienst.verzoeken(QStringLiteral("/functions/v1/caller-lookup")).isEmpty()
                    && std::none_of(replies.begin(), replies.end(), [](QNetworkReply* r) {
                           return r->url().path().endsWith(QLatin1String("/caller-lookup")) && !r->isFinished();
                       });
            };
            while (!gedaan()) {
                if (!QTest::qWaitFor([&] { return gedaan() || (toolVerzoek() && crmKlaar()); }, 20000))
                    return false;
                // The reply may be deleted while events run. QPointer then turns null, which the
                // wait below takes as ended; a plain pointer would dangle.
                QPointer<QNetworkReply> r = toolVerzoek();
                // One second past the 20.00s that the row expects in the log. The 20000 in the
                // waits is real time in milliseconds and only bounds a test that hangs.
                klok.vooruit(21s);
                if (!QTest::qWaitFor([&] { return gedaan() || !r || r->isFinished(); }, 20000))
                    return false;
            }
            return true;
        }
        // These answers come without help from the clock. The wait is in real time and generous
        // because two of them carry 9 MB.
        if (soort != Soort::druppel)
            return QTest::qWaitFor(gedaan, 60000);
        while (!gedaan()) {
            if (!QTest::qWaitFor([&] { return gedaan() || toolVerzoek(); }, 20000))
                return false;
            QPointer<QNetworkReply> r = toolVerzoek();
            // Noted before the step, so the wait can tell that a new byte has arrived. Without
            // that wait the clock could outrun the socket: four steps unseen by the client make 20
            // s of silence, and the idle limit would end the call instead of the 60 s one.
            const qint64 binnen = r ? r->bytesAvailable() : 0;
            klok.vooruit(5s);
            if (!QTest::qWaitFor([&] { return gedaan() || !r || r->isFinished() || r->bytesAvailable() > binnen; },
                                 20000))
                return false;
        }
        return true;
    }
};

} // namespace

// Two data-driven tests: QTest runs each once per row of the _data slot of the same name. The
// first covers answers that fail, the second answers that succeed but carry secrets.
class TestDienstFouten : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // melding is expected both on the card and in the tips log. An empty duur means the logged
    // time is not compared. The values in a row must follow the order of the columns.
    void slechteAntwoorden_data()
    {
        QTest::addColumn<Soort>("soort");
        QTest::addColumn<bool>("aangemeld");
        QTest::addColumn<QString>("melding");
        QTest::addColumn<QString>("duur");

        // Bytes keep coming, so the idle limit never strikes and the call ends on its total time:
        // 12 steps of 5 s. The stalled row, last in this table, ends at 20 s of silence.
        QTest::newRow("one byte every 5 s") << Soort::druppel << false << "Geen verbinding met Velmor"
                                            << "60.00s";
        QTest::newRow("a 9 MB body") << Soort::groteBody << false << "Onverwacht antwoord van Velmor"
                                     << "";
        QTest::newRow("an event-stream line without end")
            << Soort::eindelozeRegel << false << "Onverwacht antwoord van Velmor"
            << "";
        // Only the credential gives way to "…"; the word Bearer and the service's own sentence
        // stay readable.
        QTest::newRow("401 echoing the key") << Soort::echoSleutel << false << "Sleutel geweigerd: Bearer …"
                                             << "";
        QTest::newRow("500 echoing the access token") << Soort::echoToegang << true << "Interne fout bij Bearer …"
                                                      << "";
        QTest::newRow("401 echoing every secret") << Soort::echoAlles << true << "Geweigerd: …, …, …, … (Bearer …)"
                                                  << "";
        QTest::newRow("a redirect to another host") << Soort::naarAndereHost << false << "Velmor gaf HTTP 302"
                                                    << "";
        QTest::newRow("a stalled answer") << Soort::stil << false << "Geen verbinding met Velmor"
                                          << "20.00s";
    }

    void slechteAntwoorden()
    {
        QFETCH(Soort, soort);
        QFETCH(bool, aangemeld);
        QFETCH(QString, melding);
        QFETCH(QString, duur);

        // Both catchers exist before the setup, so whatever it and the lookup print is searched
        // too. The second takes standard error.
        LogVanger uit;
        LogVanger fouten(STDERR_FILENO);
        Opstelling o(aangemeld);
        o.dienst.zetRegel([soort](const Verzoek& v) { return slechtAntwoord(soort, v); });
        // A stream without length that stays open: the line never ends by itself.
        o.dienst.zetEventStream(false, true);

        // Starts only after the rule and the stream mode are set, since the first request may
        // leave at once. bewaar fills klaar when the lookup ends, which is what laatLopen waits
        // for.
        o.taak.emplace(bewaar(CallerLookup::run(
                                  o.client, o.lookupKlok, beller, std::nullopt,
                                  [&o](const CallerProfile& p) { o.profiel = p; }, nieuwToken()),
                              &o.klaar));
        QVERIFY(o.laatLopen([&o] { return o.klaar; }, soort));

        // The card: the service's sentence, and the CRM fields that did come in.
        Lijn lijn;
        lijn.id = QStringLiteral("17");
        lijn.nummer = beller;
        lijn.profiel = *o.profiel;
        QCOMPARE(KaartRegels::melding(lijn), KaartRegels::Melding::fout);
        QCOMPARE(KaartRegels::meldingTekst(lijn), melding);
        // The name comes from the CRM alone, as the Velmor call failed: one failing source must
        // not wipe out the other.
        QCOMPARE(KaartRegels::bellerNaam(lijn.profiel), QStringLiteral("Marieke de Vries"));
        QStringList kaart{KaartRegels::meldingTekst(lijn), *KaartRegels::bellerNaam(lijn.profiel)};
        for (const Veld& v : KaartRegels::velden(lijn.profiel))
            kaart << v.waarde;
        QVERIFY(kaart.contains(QStringLiteral("Utrecht")));

        // The tips poll meets the same answer and logs it.
        std::optional<GespreksTips::Antwoord> tips;
        // Goes straight to the poll with the same client and rule, without a coordinator. The rule
        // does not look at the conversation id, so g-1 need not exist.
        auto t = bewaar(GespreksTips::haal(o.client, QStringLiteral("g-1"), std::nullopt, nieuwToken()), &tips);
        QVERIFY(o.laatLopen([&tips] { return tips.has_value(); }, soort));
        QVERIFY(std::holds_alternative<GespreksTips::Mislukt>(*tips));

        const QStringList velmor = uit.regels(QStringLiteral("[velmor]"));
        // One line for the lookup's list and one for the tips poll. A logged retry, or a details
        // call after the failed list, would make it more.
        QCOMPARE(velmor.size(), 2);
        QVERIFY2(velmor.first().startsWith(QStringLiteral("[velmor] lijst_gesprekken ")), qPrintable(velmor.first()));
        if (!duur.isEmpty())
            QCOMPARE(velmor.first(), QStringLiteral("[velmor] lijst_gesprekken ") + duur);
        QCOMPARE(uit.regels(QStringLiteral("[tips]")), QStringList{QStringLiteral("[tips] fout: ") + melding});

        // The bare prefix at the end catches a shaped key that was only partly masked.
        // toegangToken and lookupToken do not contain it, so they are searched for in full.
        for (const QString& geheim : {mcpSleutel, toegangToken, lookupToken, refreshToken, QStringLiteral("vlm_")}) {
            for (const QString& regel : uit.regels() + fouten.regels())
                QVERIFY2(!regel.contains(geheim), qPrintable(regel));
            for (const QString& tekst : kaart)
                QVERIFY2(!tekst.contains(geheim), qPrintable(tekst));
        }
    }

    // A service that echoes the request's credential into what it knows of
    // the caller (a tip, a summary, an agent's name, a transcript turn …),
    // and a CRM that echoes its lookup token, as they are or encoded: the
    // card shows the texts without them, and so do the probes.
    void echoInDeTeksten_data()
    {
        QTest::addColumn<bool>("aangemeld");
        QTest::addColumn<Echo>("echo");
        // Two ways of signing in times four encodings gives eight rows, named like "key, base64".
        for (const bool aangemeld : {false, true})
            for (const auto& [naam, echo] :
                 {std::pair("as it came", Echo::zoAls), std::pair("base64", Echo::base64),
                  std::pair("URL-safe base64", Echo::base64url), std::pair("percent-encoded", Echo::procent)})
                QTest::addRow("%s, %s", aangemeld ? "access token" : "key", naam) << aangemeld << echo;
    }
    void echoInDeTeksten()
    {
        QFETCH(bool, aangemeld);
        QFETCH(Echo, echo);

        LogVanger uit;
        LogVanger fouten(STDERR_FILENO);
        Opstelling o(aangemeld);
        o.dienst.zetRegel([echo](const Verzoek& v) { return echoendAntwoord(echo, v); });
        // Called again for the token the constructor used, now with a link that carries the lookup
        // token. That secret goes to the CRM and not in the tool calls, so echoendAntwoord alone
        // would not bring it back.
        o.dienst.zetCrm(
            lookupToken,
            QJsonArray{QJsonObject{{"telefoon", beller},
                                   {"naam", "Marieke de Vries"},
                                   {"link", QStringLiteral("https://crm.example/?t=") + echoVan(lookupToken, echo)}}});

        o.taak.emplace(bewaar(CallerLookup::run(
                                  o.client, o.lookupKlok, beller, std::nullopt,
                                  [&o](const CallerProfile& p) { o.profiel = p; }, nieuwToken()),
                              &o.klaar));
        QVERIFY(QTest::qWaitFor([&o] { return o.klaar; }, 60000));
        std::optional<GespreksTips::Antwoord> tips;
        auto t = bewaar(GespreksTips::haal(o.client, QStringLiteral("g-1"), std::nullopt, nieuwToken()), &tips);
        QVERIFY(QTest::qWaitFor([&tips] { return tips.has_value(); }, 60000));
        QVERIFY(std::holds_alternative<GespreksTips::Tips>(*tips));

        Lijn lijn;
        lijn.id = QStringLiteral("17");
        lijn.nummer = beller;
        lijn.profiel = *o.profiel;
        // This and the two counts below keep the search honest: without details, turns or a tip,
        // kaartTeksten would gather fewer texts and finding no secret would prove little.
        QVERIFY(lijn.profiel.details);
        QCOMPARE(lijn.profiel.details->transcript.size(), 2);
        const QList<Tip> getoond = std::get<GespreksTips::Tips>(*tips).tips;
        QCOMPARE(getoond.size(), 1);
        const QStringList kaart = kaartTeksten(lijn, getoond, o.lookupKlok.nu());
        // What the service said around the echo is still there.
        QVERIFY2(lijn.profiel.laatste()->samenvatting->startsWith(QStringLiteral("Samenvatting met ")),
                 qPrintable(*lijn.profiel.laatste()->samenvatting));
        QVERIFY2(getoond.first().tekst.startsWith(QStringLiteral("Je sleutel is ")), qPrintable(getoond.first().tekst));
        QCOMPARE(KaartRegels::bellerNaam(lijn.profiel), QStringLiteral("Marieke de Vries"));
        // The link must reach the card's texts with its start intact, or the lookup token's echo
        // would not have been tested at all.
        QVERIFY2(!kaart.filter(QStringLiteral("https://crm.example/?t=")).isEmpty(), qPrintable(kaart.join(u'\n')));

        // The probes, in this process, against the same service.
        std::optional<int> status;
        auto lookup = bewaar(Debug::lookupProef(o.client, o.lookupKlok, beller, o.lookupKlok.monotoon()), &status);
        QVERIFY(QTest::qWaitFor([&status] { return status.has_value(); }, 60000));
        QCOMPARE(*status, 0);
        // Cleared because the next wait would otherwise be met at once by the first probe's 0.
        status.reset();
        // Takes the caller's number, not a conversation id as the poll above does.
        auto tipsProef = bewaar(Debug::tipsProef(o.client, o.lookupKlok, beller), &status);
        QVERIFY(QTest::qWaitFor([&status] { return status.has_value(); }, 60000));
        QCOMPARE(*status, 0);
        // Read after both probes, so it covers their output as well as that of the lookup and the
        // poll.
        const QStringList regels = uit.regels() + fouten.regels();
        QVERIFY2(regels.contains(QStringLiteral("[tips] 1 tips, tot=nil")), qPrintable(regels.join(u'\n')));
        QVERIFY2(!regels.filter(QStringLiteral("[lookup] agent: Anna ")).isEmpty(), qPrintable(regels.join(u'\n')));

        // Only the credentials this row's client holds; the other sign-in's secret was never sent,
        // so no echo can contain it.
        const QStringList geheimen{aangemeld ? toegangToken : mcpSleutel, lookupToken};
        // The list of what was found must be empty, and it doubles as the failure message. The
        // card and the output are searched apart, so a failure tells which one leaked.
        const QStringList opKaart = gevondenGeheimen(kaart.join(QLatin1Char('\n')).toUtf8(), geheimen);
        QVERIFY2(opKaart.isEmpty(), qPrintable(opKaart.join(u'\n')));
        const QStringList inUitvoer = gevondenGeheimen(regels.join(QLatin1Char('\n')).toUtf8(), geheimen);
        QVERIFY2(inUitvoer.isEmpty(), qPrintable(inUitvoer.join(u'\n')));
    }
};

// Runs with a QCoreApplication, which gives the event loop that network replies and qWaitFor need,
// without a display. The moc include below is required because the Q_OBJECT class is defined in a
// .cpp.
QTEST_GUILESS_MAIN(TestDienstFouten)
#include "tst_dienstfouten.moc"
