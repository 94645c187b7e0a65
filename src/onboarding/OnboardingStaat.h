#pragma once

#include "base/Taak.h"
#include "calls/Lijn.h"
#include "card/KaartDiensten.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/OnboardingStap.h"
#include "onboarding/SysteemRegel.h"
#include "service/VelmorClient.h"
#include "sources/TelefonieDetectie.h"
#include "sources/VensterBron.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Klok;

// The onboarding's one state: the step shown, the detection and access flags
// it keeps fresh (every 1.5 s on the clock), the link state, and what the
// chrome and the steps derive from them. In preview mode (`voorbeeld`) it
// holds fixed sample values and nothing it does reaches outside it. Made in
// QML by the view (its services from `diensten`, else the app's own), or in
// C++ with services of the caller's own.
class OnboardingStaat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // Before the state is complete only.
    Q_PROPERTY(bool voorbeeld READ voorbeeld WRITE setVoorbeeld NOTIFY gewijzigd)
    Q_PROPERTY(int start READ start WRITE setStart NOTIFY gewijzigd)
    Q_PROPERTY(OnboardingDiensten* diensten READ diensten WRITE setDiensten NOTIFY gewijzigd)

    Q_PROPERTY(int stap READ stap NOTIFY gewijzigd)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY gewijzigd)
    Q_PROPERTY(QString titel READ titel NOTIFY gewijzigd)
    Q_PROPERTY(QString intro READ intro NOTIFY gewijzigd)
    Q_PROPERTY(QString primairLabel READ primairLabel NOTIFY gewijzigd)
    Q_PROPERTY(bool primairUit READ primairUit NOTIFY gewijzigd)
    // The primary place holds the outlined "Later inloggen", which is no
    // default button.
    Q_PROPERTY(bool primairRand READ primairRand NOTIFY gewijzigd)
    Q_PROPERTY(bool terug READ terug NOTIFY gewijzigd)
    // "Bekijk een demo-gesprek", "Sla over" or empty.
    Q_PROPERTY(QString secundair READ secundair NOTIFY gewijzigd)
    // The sidebar: per row stap, naam, nummer (0: none), huidig, gedaan.
    Q_PROPERTY(QVariantList zijbalk READ zijbalk NOTIFY gewijzigd)

    Q_PROPERTY(bool gekoppeld READ gekoppeld NOTIFY gewijzigd)
    Q_PROPERTY(bool heeftSleutel READ heeftSleutel NOTIFY gewijzigd)
    Q_PROPERTY(bool toegang READ toegang NOTIFY gewijzigd)
    Q_PROPERTY(bool sneltoetsen READ sneltoetsen NOTIFY gewijzigd)
    Q_PROPERTY(bool opstarten READ opstarten NOTIFY gewijzigd)
    Q_PROPERTY(bool zoekt READ zoekt NOTIFY gewijzigd)
    Q_PROPERTY(QString elevateNaam READ elevateNaam NOTIFY gewijzigd)
    // The telephony step's blocks (SysteemBlok::kaart) and its footnote.
    Q_PROPERTY(QVariantList telefonieBlokken READ telefonieBlokkenQml NOTIFY gewijzigd)
    Q_PROPERTY(QString voetnoot READ voetnootQml NOTIFY gewijzigd)

    // The welcome page's sample card: its line, and services that reach
    // nothing of the app.
    Q_PROPERTY(Lijn voorbeeldLijn READ voorbeeldLijn NOTIFY gewijzigd)
    Q_PROPERTY(KaartDiensten* kaartDiensten READ kaartDiensten NOTIFY gewijzigd)

public:
    // What the telephony step is drawn from.
    struct TelefonieStand {
        TelefonieDetectie detectie = TelefonieDetectie::Zoekt{};
        QString elevateNaam;
        bool xelionAanwezig = false;
        VensterBron::Status xelion = VensterBron::Status::geenApp;
        VensterBron::Status driecx = VensterBron::Status::geenApp;
        VensterBron::Status teams = VensterBron::Status::geenApp;
        bool voorbeeld = false;
    };
    static QList<SysteemBlok> telefonieBlokken(const TelefonieStand& stand);
    static QString voetnoot(const TelefonieStand& stand);

    // The sample values of the preview.
    static QList<VelmorClient::Agent> voorbeeldAgents();
    static QList<VelmorClient::LookupBron> voorbeeldBronnen();

    static constexpr std::chrono::milliseconds verversTijd{1500};
    static constexpr std::chrono::milliseconds zoekTijd{1400};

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

    int stap() const { return m_stap; }
    OnboardingStap::Waarde stapWaarde() const { return OnboardingStap::Waarde(m_stap); }
    QString eyebrow() const;
    QString titel() const { return OnboardingStap::titel(m_stap); }
    QString intro() const;
    QString primairLabel() const;
    bool primairUit() const;
    bool primairRand() const;
    bool terug() const;
    QString secundair() const;
    QVariantList zijbalk() const;

    bool gekoppeld() const;
    bool heeftSleutel() const { return m_heeftSleutel; }
    bool toegang() const { return m_toegang; }
    bool sneltoetsen() const { return m_sneltoetsen; }
    bool opstarten() const { return m_opstarten; }
    const TelefonieDetectie& detectie() const { return m_detectie; }
    bool zoekt() const { return std::holds_alternative<TelefonieDetectie::Zoekt>(m_detectie); }
    QString elevateNaam() const { return m_elevateNaam; }
    const QList<VelmorClient::LookupBron>& bronnen() const { return m_bronnen; }
    const std::optional<QList<VelmorClient::Agent>>& agents() const { return m_agents; }
    TelefonieStand telefonieStand() const;
    QVariantList telefonieBlokkenQml() const;
    QString voetnootQml() const { return voetnoot(telefonieStand()); }
    Lijn voorbeeldLijn() const;
    KaartDiensten* kaartDiensten() const { return m_kaartDiensten.get(); }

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
    void gewijzigd();
    // The primary button on the last step: the host stores and closes.
    void klaar();

private:
    void begin();
    void tik();
    void koppelingGewijzigd();
    void bijStap();
    QCoro::Task<> laadAgents(Token token);
    bool leesToegang() const;
    bool leesSneltoetsen() const;
    TelefonieDetectie detecteer() const;
    QString leesElevateNaam() const;
    bool leesXelionGeinstalleerd() const;

    bool m_voorbeeld = false;
    int m_start = OnboardingStap::welkom;
    QPointer<OnboardingDiensten> m_diensten;
    // What the services were when the state began.
    OnboardingDiensten::Bronnen m_b;
    Klok* m_klok = nullptr;
    bool m_begonnen = false;

    int m_stap = OnboardingStap::welkom;
    TelefonieDetectie m_detectie = TelefonieDetectie::Zoekt{};
    QString m_elevateNaam;
    bool m_xelionGeinstalleerd = false;
    bool m_heeftSleutel = false;
    bool m_toegang = false;
    bool m_sneltoetsen = false;
    bool m_opstarten = false;
    QList<VelmorClient::LookupBron> m_bronnen;
    std::optional<QList<VelmorClient::Agent>> m_agents;

    std::unique_ptr<KaartDiensten> m_kaartDiensten;
    Taak m_stapTaak;
    std::optional<quint64> m_tik;
};
