// What the user sets up for the link besides signing in: the pasted MCP key,
// the caller-lookup sources and the choice of agents.

#include "service/Kluis.h"
#include "service/Tekstgrens.h"
#include "service/VelmorClient.h"

#include "base/Geheimen.h"
#include "base/Instellingen.h"
#include "base/Signaal.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

const QString tokensNaam = QStringLiteral("lookup-tokens");
const QString mcpNaam = QStringLiteral("velmor-mcp");
const QString geannuleerdTekst = QStringLiteral("Geannuleerd");

// The sources with their tokens known to the scrub, and then their names
// scrubbed: a name the service gave may echo its own token, and one stored
// before the scrub knew that token still does.
QList<VelmorClient::LookupBron> onthouden(QList<VelmorClient::LookupBron> bronnen)
{
    for (const VelmorClient::LookupBron& bron : std::as_const(bronnen))
        Geheimen::onthoud(bron.token);
    for (VelmorClient::LookupBron& bron : bronnen)
        if (bron.naam)
            bron.naam = Geheimen::schoon(*bron.naam);
    return bronnen;
}

std::optional<QString> tekstVan(const QJsonValue& waarde)
{
    return waarde.isString() ? std::optional(waarde.toString()) : std::nullopt;
}

// The failure of a request as its sentence; a cancellation has one too, as
// the key check and the agent choice show every failure.
template <typename T>
std::optional<QString> foutTekst(const VelmorClient::Uitkomst<T>& uitkomst)
{
    if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst))
        return fout->tekst;
    if (std::holds_alternative<VelmorClient::Geannuleerd>(uitkomst))
        return geannuleerdTekst;
    return std::nullopt;
}

// The key goes into a header: a blank or line break inside would end it
// there and start a header of its own.
bool isSleutelVorm(const QString& sleutel)
{
    if (!sleutel.startsWith(VelmorClient::mcpVoorvoegsel) && !sleutel.startsWith(VelmorClient::toegangVoorvoegsel))
        return false;
    return std::all_of(sleutel.begin(), sleutel.end(),
                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

bool alleObjecten(const QJsonArray& lijst)
{
    return std::all_of(lijst.begin(), lijst.end(), [](const QJsonValue& v) { return v.isObject(); });
}

// The order a file browser shows: letters without regard to case, digits by
// value. The C locale compares code points only, so it borrows Dutch rules.
QCollator natuurlijkeVolgorde()
{
    QLocale taal;
    if (taal.language() == QLocale::C)
        taal = QLocale(QLocale::Dutch, QLocale::Netherlands);
    QCollator volgorde(taal);
    volgorde.setNumericMode(true);
    volgorde.setCaseSensitivity(Qt::CaseInsensitive);
    return volgorde;
}

} // namespace

bool VelmorClient::isOnbekendeTool(const QString& fout)
{
    const QString klein = fout.toLower();
    return klein.contains(QLatin1String("onbekende tool")) || klein.contains(QLatin1String("unknown tool"));
}

std::optional<VelmorClient::LookupBron> VelmorClient::LookupBron::lees(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const auto token = tekstVan(object.value(QLatin1String("token")));
    if (!token || token->isEmpty())
        return std::nullopt;
    return LookupBron{*token, tekstVan(object.value(QLatin1String("agentID"))),
                      tekstVan(object.value(QLatin1String("naam")))};
}

QJsonObject VelmorClient::LookupBron::json() const
{
    QJsonObject object{{QStringLiteral("token"), token}};
    if (agentID)
        object.insert(QStringLiteral("agentID"), *agentID);
    if (naam)
        object.insert(QStringLiteral("naam"), *naam);
    return object;
}

QList<VelmorClient::LookupBron> VelmorClient::leesBronnen(const QString& tekst)
{
    QList<LookupBron> bronnen;
    if (tekst.trimmed().startsWith(QLatin1Char('['))) {
        // Never read as lines: the whole text would become one token and carry
        // every other token along to the lookup endpoint.
        for (const QJsonValue& element : QJsonDocument::fromJson(tekst.toUtf8()).array())
            if (auto bron = LookupBron::lees(element))
                bronnen.append(*bron);
        return bronnen;
    }
    for (const QString& regel : tekst.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        bronnen.append(LookupBron{regel, std::nullopt, std::nullopt});
    return bronnen;
}

QString VelmorClient::schrijfBronnen(const QList<LookupBron>& bronnen)
{
    QJsonArray lijst;
    for (const LookupBron& bron : bronnen)
        lijst.append(bron.json());
    return QString::fromUtf8(QJsonDocument(lijst).toJson(QJsonDocument::Compact));
}

QList<VelmorClient::Agent> VelmorClient::leesAgents(const QJsonValue& antwoord)
{
    QJsonArray lijst;
    if (antwoord.isArray())
        lijst = antwoord.toArray();
    else if (const QJsonValue agents = antwoord.toObject().value(QLatin1String("agents")); agents.isArray())
        lijst = agents.toArray();
    if (!alleObjecten(lijst))
        return {};

    QList<Agent> uit;
    for (const QJsonValue& v : std::as_const(lijst)) {
        const QJsonObject agent = v.toObject();
        const auto id = tekstVan(agent.value(QLatin1String("id")));
        const auto naam = tekstVan(agent.value(QLatin1String("naam")));
        const QJsonValue kanaal = agent.value(QLatin1String("kanaal"));
        if (!id || !naam || (kanaal.isString() && kanaal.toString() != QLatin1String("voice"))
            || agent.value(QLatin1String("actief")) == QJsonValue(false))
            continue;
        // Shown in the picker: the service may echo what it was sent.
        uit.append(Agent{*id, Geheimen::schoon(*naam)});
    }
    const QCollator volgorde = natuurlijkeVolgorde();
    std::stable_sort(uit.begin(), uit.end(),
                     [&volgorde](const Agent& a, const Agent& b) { return volgorde.compare(a.naam, b.naam) < 0; });
    return uit;
}

QCoro::Task<> VelmorClient::laadGeheimen()
{
    if (m_tokensGeladen)
        co_return;
    if (m_geheimenLezen) {
        // A burst of calls looks up many callers at once: one vault read serves them all.
        WachtOpSignaal gelezen(this, &VelmorClient::geheimenGelezen);
        co_await gelezen;
        co_return;
    }
    QPointer<VelmorClient> zelf(this);
    m_geheimenLezen = true;
    auto lezen = m_kluis.lees(tokensNaam);
    const Kluis::Lezing lezing = co_await lezen;
    if (!zelf)
        co_return;
    zelf->m_geheimenLezen = false;
    // A list set meanwhile is newer.
    if (!zelf->m_tokensGeladen && !std::holds_alternative<Kluis::Onleesbaar>(lezing)) {
        const auto* gevonden = std::get_if<Kluis::Gevonden>(&lezing);
        zelf->m_bronnen = onthouden(leesBronnen(gevonden ? gevonden->waarde : QString()));
        zelf->m_tokensGeladen = true;
        Q_EMIT zelf->bronnenGewijzigd();
        Q_EMIT zelf->koppelingGewijzigd();
    }
    Q_EMIT zelf->geheimenGelezen();
}

QStringList VelmorClient::lookupTokens() const
{
    QStringList tokens;
    for (const LookupBron& bron : m_bronnen)
        tokens.append(bron.token);
    return tokens;
}

QCoro::Task<bool> VelmorClient::setLookupBronnen(QList<LookupBron> bronnen)
{
    const bool anders = !m_tokensGeladen || m_bronnen != bronnen;
    m_bronnen = onthouden(std::move(bronnen));
    m_tokensGeladen = true;
    auto bewaren = m_kluis.setAsync(schrijfBronnen(m_bronnen), tokensNaam);
    if (anders)
        Q_EMIT bronnenGewijzigd();
    co_return co_await bewaren;
}

bool VelmorClient::zetBronnen(QList<LookupBron> bronnen)
{
    if (!m_tokensGeladen || bronnen == m_bronnen)
        return false;
    m_bronnen = onthouden(std::move(bronnen));
    // The vault keeps the order of its calls, so the last change made is the one it holds.
    m_kluis.setAsync(schrijfBronnen(m_bronnen), tokensNaam);
    Q_EMIT bronnenGewijzigd();
    return true;
}

bool VelmorClient::kiesBron(const LookupBron& bron)
{
    QList<LookupBron> bronnen = m_bronnen;
    bronnen.removeIf(
        [&bron](const LookupBron& b) { return b.token == bron.token || (bron.agentID && b.agentID == bron.agentID); });
    bronnen.append(bron);
    return zetBronnen(std::move(bronnen));
}

bool VelmorClient::voegTokenToe(const QString& geplakt)
{
    const std::optional<QString> token = plakToken(geplakt);
    if (!token
        || std::any_of(m_bronnen.begin(), m_bronnen.end(), [&token](const LookupBron& b) { return b.token == *token; }))
        return false;
    QList<LookupBron> bronnen = m_bronnen;
    bronnen.append(LookupBron{*token, std::nullopt, std::nullopt});
    return zetBronnen(std::move(bronnen));
}

bool VelmorClient::verwijderBron(const LookupBron& bron)
{
    QList<LookupBron> bronnen = m_bronnen;
    bronnen.removeAll(bron);
    return zetBronnen(std::move(bronnen));
}

bool VelmorClient::verwijderAgent(const QString& agentID)
{
    QList<LookupBron> bronnen = m_bronnen;
    bronnen.removeIf([&agentID](const LookupBron& b) { return b.agentID == agentID; });
    return zetBronnen(std::move(bronnen));
}

std::optional<QString> VelmorClient::plakToken(const QString& geplakt)
{
    const QString token = geplakt.trimmed();
    return token.size() >= minTokenLengte ? std::optional(token) : std::nullopt;
}

QCoro::Task<bool> VelmorClient::setMcpSleutel(std::optional<QString> sleutel)
{
    QPointer<VelmorClient> zelf(this);
    const QString schoon = sleutel.value_or(QString()).trimmed();
    const quint64 wijziging = ++m_sleutelWijziging;
    if (schoon.isEmpty()) {
        m_instellingen.setVelmorHeeftMcpSleutel(false);
        Q_EMIT koppelingGewijzigd();
        auto wissen = m_kluis.setAsync(std::nullopt, mcpNaam);
        co_return co_await wissen;
    }
    auto bewaren = m_kluis.setAsync(schoon, mcpNaam);
    const bool bewaard = co_await bewaren;
    if (bewaard && zelf && zelf->m_sleutelWijziging == wijziging) {
        zelf->m_instellingen.setVelmorHeeftMcpSleutel(true);
        Q_EMIT zelf->koppelingGewijzigd();
    }
    co_return bewaard;
}

QCoro::Task<std::optional<QString>> VelmorClient::koppelSleutel(QString geplakt, Token annulering)
{
    QPointer<VelmorClient> zelf(this);
    const QString sleutel = geplakt.trimmed();
    if (!isSleutelVorm(sleutel))
        co_return QStringLiteral("Dit lijkt geen Velmor MCP-sleutel (begint met ") + mcpVoorvoegsel + QLatin1Char(')');

    auto proberen = tool(QStringLiteral("lijst_agents"), QJsonObject(), annulering, sleutel);
    const Uitkomst<QJsonValue> uitkomst = co_await proberen;
    const std::optional<QString> fout = zelf ? foutTekst(uitkomst) : geannuleerdTekst;
    if (fout)
        co_return QStringLiteral("Werkt niet: ") + *fout;

    auto bewaren = zelf->setMcpSleutel(sleutel);
    if (!co_await bewaren)
        co_return QStringLiteral("De sleutel werkt, maar kon niet worden bewaard in je sleutelbos. "
                                 "Ontgrendel de sleutelbos en probeer het opnieuw.");
    co_return std::nullopt;
}

QCoro::Task<VelmorClient::LookupKeuze> VelmorClient::kiesLookup(QString agentID, QString naam, Token annulering)
{
    auto vragen =
        tool(QStringLiteral("caller_lookup_link"), QJsonObject{{QStringLiteral("agent_id"), agentID}}, annulering);
    const Uitkomst<QJsonValue> uitkomst = co_await vragen;
    if (const auto fout = foutTekst(uitkomst)) {
        if (isOnbekendeTool(*fout))
            co_return Fout{QStringLiteral("Je Velmor-koppeling mag deze link niet ophalen: daarvoor is het niveau "
                                          "Volledig nodig. Plak de token van de agent dan zelf hieronder.")};
        co_return Fout{*fout};
    }

    const QJsonObject antwoord = std::get<QJsonValue>(uitkomst).toObject();
    const auto token = tekstVan(antwoord.value(QLatin1String("token")));
    if (!token || token->isEmpty())
        co_return NietBruikbaar{QStringLiteral("Deze agent heeft nog geen caller lookup. Zet hem in Velmor aan bij de "
                                               "agent \u203a Instellingen \u203a Caller lookup en kies de velden.")};
    // The texts are shown and stored, and may echo the token that comes
    // with them: the scrub knows it before either is read. The token goes
    // back to the CRM as it came.
    Geheimen::onthoud(*token);
    if (const auto waarschuwing = tekstVan(antwoord.value(QLatin1String("waarschuwing"))))
        co_return NietBruikbaar{Tekstgrens::getoond(*waarschuwing)};
    const auto gegeven = tekstVan(antwoord.value(QLatin1String("naam")));
    co_return Klaar{LookupBron{*token, agentID, gegeven ? Tekstgrens::getoond(*gegeven, Tekstgrens::regel) : naam}};
}

QCoro::Task<VelmorClient::Uitkomst<QList<VelmorClient::Agent>>> VelmorClient::telefoonAgents(Token annulering)
{
    auto vragen = tool(QStringLiteral("lijst_agents"), QJsonObject(), annulering);
    const Uitkomst<QJsonValue> uitkomst = co_await vragen;
    if (const auto* fout = std::get_if<Fout>(&uitkomst))
        co_return *fout;
    if (std::holds_alternative<Geannuleerd>(uitkomst))
        co_return Geannuleerd{};
    co_return leesAgents(std::get<QJsonValue>(uitkomst));
}
