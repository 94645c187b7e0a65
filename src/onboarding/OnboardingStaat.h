#pragma once

#include "calls/Lijn.h"
#include "card/KaartDiensten.h"
#include "onboarding/AgentStaat.h"
#include "onboarding/BedieningStaat.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/OnboardingStap.h"
#include "onboarding/TelefonieStaat.h"
#include "onboarding/TonenKeuzes.h"
#include "service/DienstKoppeling.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Klok;

// The onboarding's navigator: the step shown and the chrome around it (the
// heading, the bottom bar, the sidebar), the welcome page's sample card and
// the done step's summary. Each step's own state is a piece of its own that
// it owns: the phone system, the service link (the settings' own), the
// caller source, when to show the card, and the call control. It keeps the
// pieces that publish nothing fresh (every 1.5 s on the clock) and starts a
// step's work when the step shows. In preview mode (`voorbeeld`) the pieces
// hold fixed sample values and nothing reaches outside. Made in QML by the
// view (its services from `diensten`, else the app's own), or in C++ with
// services of the caller's own.
class OnboardingStaat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // Before the state is complete only.
    Q_PROPERTY(bool voorbeeld READ voorbeeld WRITE setVoorbeeld NOTIFY invoerGewijzigd)
    Q_PROPERTY(int start READ start WRITE setStart NOTIFY invoerGewijzigd)
    Q_PROPERTY(OnboardingDiensten* diensten READ diensten WRITE setDiensten NOTIFY invoerGewijzigd)

    // The pieces.
    Q_PROPERTY(TelefonieStaat* telefonie READ telefonie CONSTANT)
    Q_PROPERTY(DienstKoppeling* koppeling READ koppeling CONSTANT)
    Q_PROPERTY(AgentStaat* agent READ agent CONSTANT)
    Q_PROPERTY(TonenKeuzes* tonen READ tonen CONSTANT)
    Q_PROPERTY(BedieningStaat* bediening READ bediening CONSTANT)

    Q_PROPERTY(int stap READ stap NOTIFY stapGewijzigd)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY stapGewijzigd)
    Q_PROPERTY(QString titel READ titel NOTIFY stapGewijzigd)
    Q_PROPERTY(QString intro READ intro NOTIFY stapGewijzigd)
    Q_PROPERTY(bool terug READ terug NOTIFY stapGewijzigd)
    // The sidebar: per row stap, naam, nummer (0: none), huidig, gedaan.
    Q_PROPERTY(QVariantList zijbalk READ zijbalk NOTIFY stapGewijzigd)
    Q_PROPERTY(QString primairLabel READ primairLabel NOTIFY balkGewijzigd)
    Q_PROPERTY(bool primairUit READ primairUit NOTIFY balkGewijzigd)
    // The primary place holds the outlined "Later inloggen", which is no
    // default button.
    Q_PROPERTY(bool primairRand READ primairRand NOTIFY balkGewijzigd)
    // "Bekijk een demo-gesprek", "Sla over" or empty.
    Q_PROPERTY(QString secundair READ secundair NOTIFY balkGewijzigd)

    // The sign-in step shows the field for a key.
    Q_PROPERTY(bool sleutelOpen READ sleutelOpen WRITE setSleutelOpen NOTIFY sleutelOpenGewijzigd)
    // Linked with the service; in preview everywhere but on the sign-in step.
    Q_PROPERTY(bool gekoppeld READ gekoppeld NOTIFY gekoppeldGewijzigd)

    // The welcome page's sample card: its line, and services that reach
    // nothing of the app.
    Q_PROPERTY(Lijn voorbeeldLijn READ voorbeeldLijn NOTIFY kaartGewijzigd)
    Q_PROPERTY(KaartDiensten* kaartDiensten READ kaartDiensten NOTIFY kaartGewijzigd)

    // The done step: per row icoon, label, waarde, ok.
    Q_PROPERTY(QVariantList samenvatting READ samenvattingQml NOTIFY samenvattingGewijzigd)

public:
    // What the done step sums up.
    struct AfrondStand {
        TelefonieStaat::Stand telefonie;
        bool gekoppeld = false;
        QList<VelmorClient::LookupBron> bronnen;
        bool toonInkomend = true;
        bool toonUitgaand = true;
        bool toegang = false;
        bool sneltoetsen = false;
    };
    struct Samenvatting {
        QString icoon;
        QString label;
        QString waarde;
        bool ok = false;
        bool operator==(const Samenvatting&) const = default;
    };
    static QList<Samenvatting> samenvatting(const AfrondStand& stand);

    static constexpr std::chrono::milliseconds verversTijd{1500};

    // For QML: complete once its properties are set.
    explicit OnboardingStaat(QObject* ouder = nullptr);
    // Complete at once.
    OnboardingStaat(OnboardingDiensten& diensten, bool voorbeeld, OnboardingStap::Waarde start,
                    QObject* ouder = nullptr);
    ~OnboardingStaat() override;

    void classBegin() override {}
    void componentComplete() override;

    bool voorbeeld() const { return m_voorbeeld; }
    void setVoorbeeld(bool voorbeeld);
    int start() const { return m_start; }
    void setStart(int start);
    OnboardingDiensten* diensten() const { return m_diensten; }
    void setDiensten(OnboardingDiensten* diensten);

    TelefonieStaat* telefonie() const { return m_telefonie; }
    DienstKoppeling* koppeling() const { return m_koppeling; }
    AgentStaat* agent() const { return m_agent; }
    TonenKeuzes* tonen() const { return m_tonen; }
    BedieningStaat* bediening() const { return m_bediening; }

    int stap() const { return m_stap; }
    OnboardingStap::Waarde stapWaarde() const { return OnboardingStap::Waarde(m_stap); }
    QString eyebrow() const;
    QString titel() const { return OnboardingStap::titel(m_stap); }
    QString intro() const;
    bool terug() const;
    QVariantList zijbalk() const;
    QString primairLabel() const;
    bool primairUit() const;
    bool primairRand() const;
    QString secundair() const;

    bool sleutelOpen() const { return m_sleutelOpen; }
    void setSleutelOpen(bool open);
    bool gekoppeld() const;
    Lijn voorbeeldLijn() const;
    KaartDiensten* kaartDiensten() const { return m_kaartDiensten.get(); }

    AfrondStand afrondStand() const;
    QVariantList samenvattingQml() const;

    // Every step change: sets the step, and starts the step's work.
    Q_INVOKABLE void ga(int stap);
    Q_INVOKABLE void volgende();
    Q_INVOKABLE void vorige();
    // The bottom bar's buttons.
    Q_INVOKABLE void primair();
    Q_INVOKABLE void doeSecundair();
    // Return: the welcome page's start button, or the bar's default button
    // while it is enabled. True when it did something.
    Q_INVOKABLE bool standaard();
    // A row's or note's button ("openElevate", "openXelion", "vraagToegang").
    Q_INVOKABLE void doe(const QString& actie);
    // One tick of the refresh: detection, access and hotkeys read again.
    void ververs();

Q_SIGNALS:
    void invoerGewijzigd();
    void stapGewijzigd();
    void balkGewijzigd();
    void sleutelOpenGewijzigd();
    void gekoppeldGewijzigd();
    void kaartGewijzigd();
    void samenvattingGewijzigd();
    // The primary button on the last step: the host stores and closes.
    void klaar();

private:
    void begin();
    void tik();
    void koppelingGewijzigd();
    void koppelingMisschienAnders();
    void bijStap();

    bool m_voorbeeld = false;
    int m_start = OnboardingStap::welkom;
    QPointer<OnboardingDiensten> m_diensten;
    // What the services were when the state began.
    OnboardingDiensten::Bronnen m_b;
    // Guarded: a test's clock may go before the view that used it.
    QPointer<Klok> m_klok;
    bool m_begonnen = false;
    int m_stap = OnboardingStap::welkom;
    // The stored key's flag as the link last reported it (a save that
    // worked sets it at once).
    bool m_heeftSleutel = false;
    bool m_sleutelOpen = false;

    // Children: they go with the navigator.
    TelefonieStaat* m_telefonie;
    DienstKoppeling* m_koppeling;
    AgentStaat* m_agent;
    TonenKeuzes* m_tonen;
    BedieningStaat* m_bediening;

    std::unique_ptr<KaartDiensten> m_kaartDiensten;
    std::optional<quint64> m_tik;
};
