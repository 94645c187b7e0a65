#pragma once

#include "base/Taak.h"
#include "service/VelmorClient.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The introduction's caller-source step: the account's agents, loaded while
// the step shows and the app is linked; a row's choice fetches the agent's
// token and adds it as a source, or drops a chosen one; a single agent is
// chosen by itself when none is. What is chosen is the client's list of
// sources, which the settings window edits too. A preview lists sample
// agents with one chosen and reaches nothing.
class AgentStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of OnboardingStaat")
    // Which face: "nietGekoppeld", "fout", "laden", "geen", "lijst".
    Q_PROPERTY(QString gezicht READ gezicht NOTIFY gewijzigd)
    Q_PROPERTY(QString fout READ fout NOTIFY gewijzigd)
    Q_PROPERTY(QString zoek READ zoek WRITE setZoek NOTIFY gewijzigd)
    Q_PROPERTY(bool zoekveld READ zoekveld NOTIFY gewijzigd)
    Q_PROPERTY(int lijstMax READ lijstMax NOTIFY gewijzigd)
    // Per shown agent: id, naam, gekozen, bezig and melding.
    Q_PROPERTY(QVariantList rijen READ rijen NOTIFY gewijzigd)
    Q_PROPERTY(QString geenTreffer READ geenTreffer NOTIFY gewijzigd)
    Q_PROPERTY(bool bezig READ bezig NOTIFY gewijzigd)

public:
    // The agents to show for a search: the chosen ones first, each group in
    // loaded order.
    static QList<VelmorClient::Agent> zichtbareAgents(const QList<VelmorClient::Agent>& agents, const QString& zoek,
                                                      const QList<VelmorClient::LookupBron>& bronnen);
    // The sample values of the preview.
    static QList<VelmorClient::Agent> voorbeeldAgents();
    static QList<VelmorClient::LookupBron> voorbeeldBronnen();

    explicit AgentStaat(QObject* ouder = nullptr);

    // Once: the client (none in a preview) and whether the app is linked.
    void begin(VelmorClient* client, bool voorbeeld, std::function<bool()> gekoppeld);

    QString gezicht() const;
    QString fout() const { return m_fout.value_or(QString()); }
    QString zoek() const { return m_zoek; }
    void setZoek(const QString& zoek);
    bool zoekveld() const { return m_agents && m_agents->size() >= 5; }
    int lijstMax() const { return zoekveld() ? 176 : 214; }
    QVariantList rijen() const;
    QString geenTreffer() const;
    bool bezig() const { return m_bezig.has_value(); }
    const QList<VelmorClient::LookupBron>& bronnen() const { return m_bronnen; }
    const std::optional<QList<VelmorClient::Agent>>& agents() const { return m_agents; }
    const QMap<QString, QString>& melding() const { return m_melding; }

    // Its step shows (or not): the load, or the single agent's pick that was
    // cut short, starts; leaving drops it.
    void bijStap(bool hier);
    // The link may have changed: linked while the step shows, the load
    // starts now.
    void koppelingMisschienAnders(bool hier);

    // A row's click chooses or drops its agent; "Opnieuw" loads again.
    Q_INVOKABLE void wissel(const QString& agentID);
    Q_INVOKABLE void opnieuw();

Q_SIGNALS:
    void gewijzigd();

private:
    QCoro::Task<> laad(Token token);
    QCoro::Task<> kies(VelmorClient::Agent agent, Token token);
    bool gekoppeld() const { return m_gekoppeld && m_gekoppeld(); }
    void leesBronnen();

    QPointer<VelmorClient> m_client;
    bool m_voorbeeld = false;
    std::function<bool()> m_gekoppeld;
    QList<VelmorClient::LookupBron> m_bronnen;
    std::optional<QList<VelmorClient::Agent>> m_agents;
    std::optional<QString> m_fout;
    std::optional<QString> m_bezig;
    QMap<QString, QString> m_melding;
    QString m_zoek;
    // The automatic pick of a single agent was cut short: it runs again on
    // the next visit.
    bool m_autoKeuzeOpen = false;
    // The step's own work, dropped when it is left.
    Taak m_stapTaak;
    // Work that outlives a step change: a row's choice, "Opnieuw".
    Taak m_keuzeTaak;
    Taak m_opnieuwTaak;
};
