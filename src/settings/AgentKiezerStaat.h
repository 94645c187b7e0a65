#pragma once

#include "base/Klok.h"
#include "service/VelmorClient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "settings/InstellingDiensten.h"

// The agent picker of the caller-sources section. A new one is made on
// every opening and loads the account's agents afresh; closing it drops the
// load. A chosen agent's token is fetched and goes to the client's list,
// also when the picker closed meanwhile.
//
//     AgentKiezerStaat { diensten: staat.diensten; onGekozen: popup.close() }
class AgentKiezerStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InstellingDiensten* diensten READ diensten WRITE setDiensten NOTIFY dienstenGewijzigd)
    Q_PROPERTY(QString zoek READ zoek WRITE setZoek NOTIFY gewijzigd)
    // The agents to list, each a map of "id", "naam", "gekozen" (already a
    // source: the check mark) and "bezig" (its token is being fetched).
    Q_PROPERTY(QVariantList agents READ agentLijst NOTIFY gewijzigd)
    Q_PROPERTY(bool laadt READ laadt NOTIFY gewijzigd)
    // A failed load's sentence (empty: none).
    Q_PROPERTY(QString laadFout READ laadFout NOTIFY gewijzigd)
    // Loaded, and nothing to list.
    Q_PROPERTY(bool niemand READ niemand NOTIFY gewijzigd)
    // A fetch runs: every row waits.
    Q_PROPERTY(bool bezig READ bezig NOTIFY gewijzigd)
    // The last failed fetch: the agent's name and why (empty: none).
    Q_PROPERTY(QString melding READ melding NOTIFY gewijzigd)

public:
    explicit AgentKiezerStaat(QObject* ouder = nullptr);
    ~AgentKiezerStaat() override;

    InstellingDiensten* diensten() const { return m_diensten; }
    // Taken once: the first services given start the load.
    void setDiensten(InstellingDiensten* diensten);

    QString zoek() const { return m_zoek; }
    void setZoek(const QString& zoek);
    // The loaded agents whose name holds the search text (trimmed of spaces
    // and tabs; any case), in loaded order; all of them without a text.
    QList<VelmorClient::Agent> zichtbaar() const;
    bool laadt() const { return !m_agents && m_laadFout.isEmpty(); }
    QString laadFout() const { return m_laadFout; }
    bool niemand() const { return m_agents && zichtbaar().isEmpty(); }
    bool bezig() const { return m_bezig.has_value(); }
    QString melding() const { return m_melding; }

    // Fetches the agent's token and adds it as a source.
    Q_INVOKABLE void kies(const QString& id);

Q_SIGNALS:
    void dienstenGewijzigd();
    void gewijzigd();
    // A source was added: the picker may close.
    void gekozen();

private:
    QCoro::Task<> laad();
    QCoro::Task<> haal(VelmorClient::Agent agent);
    QVariantList agentLijst() const;

    QPointer<InstellingDiensten> m_diensten;
    Token m_laden = nieuwToken();
    std::optional<QList<VelmorClient::Agent>> m_agents;
    QString m_zoek;
    QString m_laadFout;
    std::optional<QString> m_bezig;
    QString m_melding;
};
