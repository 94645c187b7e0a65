#include "settings/AgentKiezerStaat.h"

#include "service/AgentZoek.h"
#include "settings/InstellingDiensten.h"

#include <QSet>
#include <QVariantMap>

#include <algorithm>

AgentKiezerStaat::AgentKiezerStaat(QObject* ouder) : QObject(ouder) {}

AgentKiezerStaat::~AgentKiezerStaat() { m_laden->annuleer(); }

void AgentKiezerStaat::setDiensten(InstellingDiensten* diensten)
{
    if (m_diensten || !diensten)
        return;
    m_diensten = diensten;
    connect(diensten->bronnen().client, &VelmorClient::bronnenGewijzigd, this, &AgentKiezerStaat::gewijzigd);
    Q_EMIT dienstenGewijzigd();
    laad();
}

QCoro::Task<> AgentKiezerStaat::laad()
{
    QPointer<AgentKiezerStaat> zelf(this);
    const Token laden = m_laden;
    auto vragen = m_diensten->bronnen().client->telefoonAgents(laden);
    const auto uitkomst = co_await vragen;
    // Closed meanwhile: nobody sees it.
    if (!zelf || geannuleerd(laden))
        co_return;
    if (const auto* agents = std::get_if<QList<VelmorClient::Agent>>(&uitkomst))
        zelf->m_agents = *agents;
    else if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst))
        zelf->m_laadFout = QStringLiteral("Kon de agents niet ophalen: ") + fout->tekst;
    else
        co_return;
    Q_EMIT zelf->gewijzigd();
}

void AgentKiezerStaat::setZoek(const QString& zoek)
{
    if (zoek == m_zoek)
        return;
    m_zoek = zoek;
    Q_EMIT gewijzigd();
}

QList<VelmorClient::Agent> AgentKiezerStaat::zichtbaar() const
{
    return AgentZoek::filter(m_agents.value_or(QList<VelmorClient::Agent>()), m_zoek);
}

QVariantList AgentKiezerStaat::agentLijst() const
{
    QSet<QString> gekozen;
    if (m_diensten)
        for (const VelmorClient::LookupBron& bron : m_diensten->bronnen().client->lookupBronnen())
            if (bron.agentID)
                gekozen.insert(*bron.agentID);
    QVariantList rijen;
    for (const VelmorClient::Agent& agent : zichtbaar())
        rijen.append(QVariantMap{{QStringLiteral("id"), agent.id},
                                 {QStringLiteral("naam"), agent.naam},
                                 {QStringLiteral("gekozen"), gekozen.contains(agent.id)},
                                 {QStringLiteral("bezig"), m_bezig == agent.id}});
    return rijen;
}

void AgentKiezerStaat::kies(const QString& id)
{
    if (m_bezig || !m_agents || !m_diensten)
        return;
    const auto agent =
        std::find_if(m_agents->cbegin(), m_agents->cend(), [&id](const VelmorClient::Agent& a) { return a.id == id; });
    if (agent != m_agents->cend())
        haal(*agent);
}

QCoro::Task<> AgentKiezerStaat::haal(VelmorClient::Agent agent)
{
    QPointer<AgentKiezerStaat> zelf(this);
    QPointer<VelmorClient> client(m_diensten->bronnen().client);
    m_bezig = agent.id;
    m_melding.clear();
    Q_EMIT gewijzigd();
    // Not cancelled by closing: a token fetched still becomes a source.
    auto vragen = client->kiesLookup(agent.id, agent.naam);
    const VelmorClient::LookupKeuze keuze = co_await vragen;
    const auto* klaar = std::get_if<VelmorClient::Klaar>(&keuze);
    if (klaar && client)
        client->kiesBron(klaar->bron);
    if (!zelf)
        co_return;
    zelf->m_bezig.reset();
    if (const auto* niet = std::get_if<VelmorClient::NietBruikbaar>(&keuze))
        zelf->m_melding = agent.naam + QStringLiteral(": ") + niet->tekst;
    else if (const auto* fout = std::get_if<VelmorClient::Fout>(&keuze))
        zelf->m_melding = agent.naam + QStringLiteral(": ") + fout->tekst;
    Q_EMIT zelf->gewijzigd();
    if (klaar)
        Q_EMIT zelf->gekozen();
}
