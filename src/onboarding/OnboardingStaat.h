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

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Klok;
class Opstarten;
class SleutelOpslag;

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

    // The call-control step: the three keys (label, toets), the hotkey and
    // access rows (SysteemRegel::kaart), the hint while access is missing
    // (empty otherwise) and the footnote.
    Q_PROPERTY(QVariantList toetsen READ toetsenQml CONSTANT)
    Q_PROPERTY(QVariantList bedieningRegels READ bedieningRegelsQml NOTIFY gewijzigd)
    Q_PROPERTY(QString bedieningHint READ bedieningHint NOTIFY gewijzigd)
    Q_PROPERTY(QString bedieningVoetnoot READ bedieningVoetnoot NOTIFY gewijzigd)

    // The sign-in step: the browser sign-in, and the key typed instead.
    Q_PROPERTY(bool inlogBezig READ inlogBezig NOTIFY gewijzigd)
    Q_PROPERTY(QString inlogFout READ inlogFout NOTIFY gewijzigd)
    Q_PROPERTY(bool sleutelOpen READ sleutelOpen WRITE setSleutelOpen NOTIFY gewijzigd)
    Q_PROPERTY(QString sleutel READ sleutel WRITE setSleutel NOTIFY gewijzigd)
    Q_PROPERTY(QString sleutelFout READ sleutelFout NOTIFY gewijzigd)
    Q_PROPERTY(bool sleutelBezig READ sleutelBezig NOTIFY gewijzigd)
    Q_PROPERTY(bool kanBewaren READ kanBewaren NOTIFY gewijzigd)
    Q_PROPERTY(QString sleutelPlaatshouder READ sleutelPlaatshouder CONSTANT)

    // The caller-source step: which face ("nietGekoppeld", "fout", "laden",
    // "geen", "lijst"), the search, and per shown agent id, naam, gekozen,
    // bezig and melding.
    Q_PROPERTY(QString agentGezicht READ agentGezicht NOTIFY gewijzigd)
    Q_PROPERTY(QString agentsFout READ agentsFout NOTIFY gewijzigd)
    Q_PROPERTY(QString agentZoek READ agentZoek WRITE setAgentZoek NOTIFY gewijzigd)
    Q_PROPERTY(bool agentZoekveld READ agentZoekveld NOTIFY gewijzigd)
    Q_PROPERTY(int agentLijstMax READ agentLijstMax NOTIFY gewijzigd)
    Q_PROPERTY(QVariantList agentRijen READ agentRijen NOTIFY gewijzigd)
    Q_PROPERTY(QString geenTreffer READ geenTreffer NOTIFY gewijzigd)
    Q_PROPERTY(bool agentBezig READ agentBezig NOTIFY gewijzigd)

    // The when-to-show step. In preview these are the view's own.
    Q_PROPERTY(bool toonInkomend READ toonInkomend NOTIFY gewijzigd)
    Q_PROPERTY(bool toonUitgaand READ toonUitgaand NOTIFY gewijzigd)
    Q_PROPERTY(bool toonBijOvergaan READ toonBijOvergaan NOTIFY gewijzigd)
    Q_PROPERTY(QString weergave READ weergave NOTIFY gewijzigd)

    // The done step: per row icoon, label, waarde, ok.
    Q_PROPERTY(QVariantList samenvatting READ samenvattingQml NOTIFY gewijzigd)
    Q_PROPERTY(QString detectieTekst READ detectieTekstQml NOTIFY gewijzigd)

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

    // The call-control step: the keys the card posts, and the hotkey and
    // access rows.
    static QList<std::pair<QString, QString>> toetsen();
    static QList<SysteemRegel> bedieningRegels(bool toegang, bool sneltoetsen, const QString& elevateNaam);

    // The agents to show for a search: the chosen ones first, each group in
    // loaded order.
    static QList<VelmorClient::Agent> zichtbareAgents(const QList<VelmorClient::Agent>& agents, const QString& zoek,
                                                      const QList<VelmorClient::LookupBron>& bronnen);

    // What the done step sums up.
    struct AfrondStand {
        TelefonieStand telefonie;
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
    static QString detectieTekst(const TelefonieStand& stand);
    static QList<Samenvatting> samenvatting(const AfrondStand& stand);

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

    QVariantList toetsenQml() const;
    QVariantList bedieningRegelsQml() const;
    QString bedieningHint() const;
    QString bedieningVoetnoot() const;

    bool inlogBezig() const;
    QString inlogFout() const;
    bool sleutelOpen() const { return m_sleutelOpen; }
    void setSleutelOpen(bool open);
    QString sleutel() const { return m_sleutel; }
    void setSleutel(const QString& sleutel);
    QString sleutelFout() const;
    bool sleutelBezig() const;
    bool kanBewaren() const;
    QString sleutelPlaatshouder() const;

    QString agentGezicht() const;
    QString agentsFout() const { return m_agentsFout.value_or(QString()); }
    QString agentZoek() const { return m_agentZoek; }
    void setAgentZoek(const QString& zoek);
    bool agentZoekveld() const { return m_agents && m_agents->size() >= 5; }
    int agentLijstMax() const { return agentZoekveld() ? 176 : 214; }
    QVariantList agentRijen() const;
    QString geenTreffer() const;
    bool agentBezig() const { return m_agentBezig.has_value(); }
    const QMap<QString, QString>& agentMelding() const { return m_agentMelding; }

    bool toonInkomend() const;
    bool toonUitgaand() const;
    bool toonBijOvergaan() const;
    QString weergave() const;

    AfrondStand afrondStand() const;
    QVariantList samenvattingQml() const;
    QString detectieTekstQml() const { return detectieTekst(telefonieStand()); }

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

    // The sign-in step: the browser sign-in and its cancel, and saving the
    // typed key (one save at a time, none for blanks). Inert in preview.
    Q_INVOKABLE void koppel();
    Q_INVOKABLE void annuleer();
    Q_INVOKABLE void bewaarSleutel();
    // The caller-source step: a row's click chooses or drops its agent;
    // "Opnieuw" loads the agents again.
    Q_INVOKABLE void wissel(const QString& agentID);
    Q_INVOKABLE void opnieuw();
    // The when-to-show step: a card, the checkbox ("toonInkomend",
    // "toonUitgaand", "toonBijOvergaan"), the theme and the login switch.
    Q_INVOKABLE void zetToon(const QString& sleutel, bool aan);
    Q_INVOKABLE void kiesWeergave(const QString& weergave);
    Q_INVOKABLE void kiesOpstarten(bool aan);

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
    QCoro::Task<> kies(VelmorClient::Agent agent, Token token);
    void koppelingMisschienAnders();
    void leesBronnen();
    void laatAgentVallen(const QString& agentID);
    void voegBronToe(const VelmorClient::LookupBron& bron);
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
    // Guarded: a test's clock may go before the view that used it.
    QPointer<Klok> m_klok;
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

    bool m_sleutelOpen = false;
    QString m_sleutel;
    std::unique_ptr<SleutelOpslag> m_sleutelOpslag;

    std::optional<QString> m_agentsFout;
    std::optional<QString> m_agentBezig;
    QMap<QString, QString> m_agentMelding;
    QString m_agentZoek;
    // The automatic pick of a single agent was cut short: it runs again on
    // the next visit.
    bool m_autoKeuzeOpen = false;

    // The preview's own when-to-show choices.
    bool m_voorbeeldInkomend = true;
    bool m_voorbeeldUitgaand = true;
    bool m_voorbeeldBijOvergaan = true;
    QString m_voorbeeldWeergave = QStringLiteral("systeem");
    std::unique_ptr<Opstarten> m_opstartenKeuze;

    std::unique_ptr<KaartDiensten> m_kaartDiensten;
    Taak m_stapTaak;
    // Work that outlives a step change: a row's choice, "Opnieuw".
    Taak m_keuzeTaak;
    Taak m_opnieuwTaak;
    std::optional<quint64> m_tik;
};
