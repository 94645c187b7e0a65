#pragma once

#include "base/Klok.h"
#include "base/Taak.h"
#include "calls/Lijn.h"
#include "calls/LookupDienst.h"
#include "calls/PanelBediening.h"
#include "calls/TipsDienst.h"
#include "sources/ElevateEvent.h"
#include "sources/ElevateLogWatcher.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class Instellingen;
class GesprekOpname;
class Geluid;

// The call hub: turns the events of every telephony source into lines,
// starts their lookups and tips polls, and decides when the panel shows and
// hides. Only this object writes its state; everyone else reads it.
class CallCenter : public QObject {
    Q_OBJECT

public:
    struct Diensten {
        Klok* klok = nullptr;
        Instellingen* instellingen = nullptr;
        LookupDienst* lookup = nullptr;
        TipsDienst* tips = nullptr;
        // Null until the app hands the panel in (zetPanel).
        PanelBediening* panel = nullptr;
        GesprekOpname* opname = nullptr;
        Geluid* geluid = nullptr;
        // Owned; started by start(). Null: no Elevate source (tests).
        std::unique_ptr<ElevateLogWatcher> watcher;
        // The windowed sources (Xelion, 3CX, Teams), in the order they start.
        QList<TelefonieBron*> vensters;
    };

    // How long a ringing line's card waits for its lookup's first request to leave.
    static constexpr std::chrono::milliseconds verzoekVoorKaart{100};

    explicit CallCenter(Diensten diensten, QObject* ouder = nullptr);
    ~CallCenter() override;
    // The app's coordinator on the real services; its panel comes from the
    // app (zetPanel), which sits above the coordinator.
    static CallCenter& shared();
    void zetPanel(PanelBediening* panel) { m_d.panel = panel; }

    // Wires and starts the telephony sources; once, at launch.
    void start();
    void verwerk(const ElevateEvent& event);
    void toon(const QString& id);
    void zoek(const QString& id);
    void planSluiten();
    // Cancels the pending auto-hide (it stays planned, as a cancelled task).
    void annuleerSluiten();
    void demo(Lijn::Staat staat, std::optional<CallerProfile> profiel = std::nullopt, QList<Tip> tips = {});

    const QMap<QString, Lijn>& lijnen() const { return m_lijnen; }
    std::optional<QString> getoond() const { return m_getoond; }
    std::optional<Lijn> huidige() const;
    bool isInGesprek() const;
    bool heeftLaatste() const;
    void toonLaatste();
    const ElevateLogWatcher::Status& elevateStatus() const { return m_elevateStatus; }
    std::optional<QDateTime> laatsteEvent() const { return m_laatsteEvent; }
    const QSet<QString>& elevateSneltoetsen() const { return m_sneltoetsen; }
    bool sluitenGepland() const { return m_sluitStraks || m_sluitTaak.loopt(); }

Q_SIGNALS:
    void lijnenGewijzigd();
    void getoondGewijzigd();
    void elevateStatusGewijzigd();
    void laatsteEventGewijzigd();
    void elevateSneltoetsenGewijzigd();

private:
    void volgTips(const QString& id);
    void voegToe(const QList<Tip>& tips, const QString& aan);
    void ruimOp();
    void zetLijn(const Lijn& lijn);
    void verwijderLijn(const QString& id);
    void weggehaald(int lijnen);
    void overgaan(const ElevateEvent::Ringing& e);
    void toonNaVerzoek(const QString& id);
    void kiezen(const ElevateEvent::Dialling& e);
    void opgenomen(const QString& id);
    void beeindigd(const QString& id);
    void gekozen(const ElevateEvent::Dialled& e);
    void tinkVoor(const QString& id);
    void zoekNaLeesbeurt(const QString& id);
    // Runs, once the events in hand are handled, what waited for that.
    void naLeesbeurt();
    QCoro::Task<> pollTips(QString id, Token token);
    QCoro::Task<> sluitNaWachten(int seconden, Token token);
    QCoro::Task<> voerDemoTips(QString id, QList<Tip> tips);

    Diensten m_d;
    QMap<QString, Lijn> m_lijnen;
    std::optional<QString> m_getoond;
    ElevateLogWatcher::Status m_elevateStatus;
    std::optional<QDateTime> m_laatsteEvent;
    QSet<QString> m_sneltoetsen;
    // Per line: the lookup and which run of it may still publish.
    std::map<QString, Taak> m_taken;
    std::map<QString, Taak> m_tipTaken;
    QHash<QString, QString> m_gekozenVooraf;
    Taak m_sluitTaak;
    // A ringing line's card, waiting for its lookup's first request.
    Taak m_kaartTaak;
    // What waits for the end of the events in hand: the answered call whose
    // sound it is, the new lines' lookups, the auto-hide's delay.
    std::optional<QString> m_tinkVoor;
    std::optional<QString> m_toonStraks;
    QStringList m_zoekStraks;
    std::optional<int> m_sluitStraks;
    bool m_naLeesbeurtGepland = false;
    int m_weggehaald = 0;
    Taak m_geheugenTaak;
};
