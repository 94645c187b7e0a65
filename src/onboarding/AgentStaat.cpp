#include "onboarding/AgentStaat.h"

#include "service/AgentZoek.h"

#include <algorithm>

namespace {

bool isGekozen(const QList<VelmorClient::LookupBron>& bronnen, const QString& agentID)
{
    return std::any_of(bronnen.cbegin(), bronnen.cend(),
                       [&](const VelmorClient::LookupBron& b) { return b.agentID == agentID; });
}

} // namespace

QList<VelmorClient::Agent> AgentStaat::voorbeeldAgents()
{
    const QStringList namen{QStringLiteral("Receptie"),   QStringLiteral("Support"),
                            QStringLiteral("Verkoop"),    QStringLiteral("Planning"),
                            QStringLiteral("Facturatie"), QStringLiteral("Buiten openingstijden")};
    QList<VelmorClient::Agent> agents;
    for (int i = 0; i < namen.size(); ++i)
        agents.append({QString::number(i + 1), namen[i]});
    return agents;
}

QList<VelmorClient::LookupBron> AgentStaat::voorbeeldBronnen()
{
    return {{QStringLiteral("voorbeeld"), QStringLiteral("1"), QStringLiteral("Receptie")}};
}

QList<VelmorClient::Agent> AgentStaat::zichtbareAgents(const QList<VelmorClient::Agent>& agents, const QString& zoek,
                                                       const QList<VelmorClient::LookupBron>& bronnen)
{
    QList<VelmorClient::Agent> gekozen, overig;
    for (const VelmorClient::Agent& agent : AgentZoek::filter(agents, zoek))
        (isGekozen(bronnen, agent.id) ? gekozen : overig).append(agent);
    return gekozen + overig;
}

AgentStaat::AgentStaat(QObject* ouder) : QObject(ouder) {}

void AgentStaat::begin(VelmorClient* client, bool voorbeeld, std::function<bool()> gekoppeld)
{
    m_voorbeeld = voorbeeld;
    m_gekoppeld = std::move(gekoppeld);
    if (voorbeeld) {
        m_agents = voorbeeldAgents();
        m_bronnen = voorbeeldBronnen();
        Q_EMIT gewijzigd();
        return;
    }
    m_client = client;
    if (client) {
        leesBronnen();
        connect(client, &VelmorClient::bronnenGewijzigd, this, [this] {
            leesBronnen();
            Q_EMIT gewijzigd();
        });
        connect(client, &VelmorClient::koppelingGewijzigd, this, [this] {
            leesBronnen();
            Q_EMIT gewijzigd();
        });
    }
    Q_EMIT gewijzigd();
}

void AgentStaat::leesBronnen()
{
    if (m_client)
        m_bronnen = m_client->lookupBronnen();
}

void AgentStaat::bijStap(bool hier)
{
    m_stapTaak.annuleer();
    if (m_voorbeeld || !hier || !gekoppeld())
        return;
    if (!m_agents) {
        m_stapTaak.start([self = QPointer(this)](Token token) -> QCoro::Task<> {
            if (self)
                co_await self->laad(std::move(token));
        });
    } else if (m_autoKeuzeOpen && m_agents->size() == 1 && m_bronnen.isEmpty() && !m_bezig) {
        m_autoKeuzeOpen = false;
        m_stapTaak.start([self = QPointer(this), agent = m_agents->front()](Token token) -> QCoro::Task<> {
            if (self)
                co_await self->kies(agent, std::move(token));
        });
    }
}

void AgentStaat::koppelingMisschienAnders(bool hier)
{
    if (!m_voorbeeld && hier && gekoppeld() && !m_agents && !m_stapTaak.loopt() && !m_opnieuwTaak.loopt())
        bijStap(true);
    Q_EMIT gewijzigd();
}

QCoro::Task<> AgentStaat::laad(Token token)
{
    QPointer self(this);
    QPointer<VelmorClient> client = m_client;
    if (!client)
        co_return;
    m_fout.reset();
    Q_EMIT gewijzigd();
    auto vragen = client->telefoonAgents(token);
    const VelmorClient::Uitkomst<QList<VelmorClient::Agent>> uitkomst = co_await vragen;
    if (!self)
        co_return;
    // Left while loading: the next visit loads again, and says nothing now.
    if (std::holds_alternative<VelmorClient::Geannuleerd>(uitkomst) || geannuleerd(token)) {
        Q_EMIT self->gewijzigd();
        co_return;
    }
    if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst)) {
        self->m_fout = QStringLiteral("Kon je agents niet ophalen: ") + fout->tekst;
        Q_EMIT self->gewijzigd();
        co_return;
    }
    self->m_agents = std::get<QList<VelmorClient::Agent>>(uitkomst);
    Q_EMIT self->gewijzigd();
    if (self->m_agents->size() == 1 && self->m_bronnen.isEmpty()) {
        auto kiezen = self->kies(self->m_agents->front(), token);
        co_await kiezen;
    }
}

QCoro::Task<> AgentStaat::kies(VelmorClient::Agent agent, Token token)
{
    QPointer self(this);
    QPointer<VelmorClient> client = m_client;
    if (m_voorbeeld || !client)
        co_return;
    if (isGekozen(m_bronnen, agent.id)) {
        // Through the client, one source at a time, so that a change the
        // settings window made meanwhile stays; its signal brings the new
        // list back here.
        client->verwijderAgent(agent.id);
        co_return;
    }
    m_bezig = agent.id;
    m_melding.remove(agent.id);
    Q_EMIT gewijzigd();
    auto vragen = client->kiesLookup(agent.id, agent.naam, token);
    const VelmorClient::LookupKeuze keuze = co_await vragen;
    if (!self)
        co_return;
    self->m_bezig.reset();
    if (geannuleerd(token)) {
        // Only the automatic pick is ever cut short: it runs again on return.
        self->m_autoKeuzeOpen = true;
    } else if (const auto* klaar = std::get_if<VelmorClient::Klaar>(&keuze)) {
        if (client)
            client->kiesBron(klaar->bron);
    } else if (const auto* niet = std::get_if<VelmorClient::NietBruikbaar>(&keuze)) {
        self->m_melding.insert(agent.id, niet->tekst);
    } else {
        self->m_melding.insert(agent.id, std::get<VelmorClient::Fout>(keuze).tekst);
    }
    Q_EMIT self->gewijzigd();
}

void AgentStaat::wissel(const QString& agentID)
{
    if (m_voorbeeld || m_bezig || !m_agents)
        return;
    const auto it = std::find_if(m_agents->cbegin(), m_agents->cend(),
                                 [&](const VelmorClient::Agent& a) { return a.id == agentID; });
    if (it == m_agents->cend())
        return;
    m_keuzeTaak.start([self = QPointer(this), agent = *it](Token token) -> QCoro::Task<> {
        if (self)
            co_await self->kies(agent, std::move(token));
    });
}

void AgentStaat::opnieuw()
{
    if (m_voorbeeld || m_stapTaak.loopt() || m_opnieuwTaak.loopt())
        return;
    m_opnieuwTaak.start([self = QPointer(this)](Token token) -> QCoro::Task<> {
        if (self)
            co_await self->laad(std::move(token));
    });
}

QString AgentStaat::gezicht() const
{
    if (!gekoppeld())
        return QStringLiteral("nietGekoppeld");
    if (m_fout)
        return QStringLiteral("fout");
    if (!m_agents)
        return QStringLiteral("laden");
    if (m_agents->isEmpty())
        return QStringLiteral("geen");
    return QStringLiteral("lijst");
}

void AgentStaat::setZoek(const QString& zoek)
{
    if (zoek == m_zoek)
        return;
    m_zoek = zoek;
    Q_EMIT gewijzigd();
}

QVariantList AgentStaat::rijen() const
{
    QVariantList rijen;
    if (!m_agents)
        return rijen;
    for (const VelmorClient::Agent& agent : zichtbareAgents(*m_agents, m_zoek, m_bronnen))
        rijen.append(QVariantMap{{QStringLiteral("id"), agent.id},
                                 {QStringLiteral("naam"), agent.naam},
                                 {QStringLiteral("gekozen"), isGekozen(m_bronnen, agent.id)},
                                 {QStringLiteral("bezig"), m_bezig == agent.id},
                                 {QStringLiteral("melding"), m_melding.value(agent.id)}});
    return rijen;
}

QString AgentStaat::geenTreffer() const
{
    return QStringLiteral("Geen agent gevonden met \u201C") + m_zoek + QStringLiteral("\u201D.");
}
