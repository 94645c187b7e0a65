#include "onboarding/OnboardingStaat.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "card/KaartDiensten.h"
#include "onboarding/OnboardingDiensten.h"
#include "platform/KeyEvents.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "service/SleutelOpslag.h"
#include "service/VelmorOAuth.h"
#include "sources/ElevateBediening.h"
#include "sources/XelionVenster.h"
#include "theme/Opstarten.h"

#include <QLocale>

#include <algorithm>

namespace {

using Status = VensterBron::Status;

// What the sample card acts on: nothing but a clock (null: the system's).
std::unique_ptr<KaartDiensten> voorbeeldKaartDiensten(Klok* klok)
{
    KaartDiensten::Bronnen kaart;
    kaart.klok = klok;
    kaart.klembord = [](const QString&) {};
    return std::make_unique<KaartDiensten>(std::move(kaart));
}

const QString telefoonIcoon = QStringLiteral("phone.connection");
// Linux has no one prompt for either access: where to look, in the words of
// the card's own hint.
const QString toegangHint =
    QStringLiteral("Zet de toegankelijkheid van je bureaublad aan bij Instellingen › Toegankelijkheid. Staat die al "
                   "aan? Start je softphone opnieuw en klik opnieuw op Geef toegang.");

SysteemBlok elevateBlok(const TelefonieDetectie& detectie, const QString& naam)
{
    SysteemBlok blok{QStringLiteral("elevate"), {telefoonIcoon, naam, {}, {}}, std::nullopt, {}};
    const SysteemBlok::Notitie open{{}, QStringLiteral("Open ") + naam, QStringLiteral("openElevate")};
    if (const auto* e = std::get_if<TelefonieDetectie::Elevate>(&detectie)) {
        blok.regel.status = RegelStatus::ok(QStringLiteral("Verbonden"));
        if (e->draait) {
            blok.regel.sub = QStringLiteral("Gevonden. Velmor Call luistert mee.");
        } else {
            blok.regel.sub = QStringLiteral("Gevonden op deze computer.");
            blok.notitie = open;
            blok.notitie->tekst =
                naam + QStringLiteral(" staat nu uit. Start het, dan ziet Velmor Call je gesprekken.");
        }
    } else if (std::holds_alternative<TelefonieDetectie::ElevateZonderLog>(detectie)) {
        blok.regel.sub = QStringLiteral("Geïnstalleerd, maar nog niet gebruikt op deze computer.");
        blok.regel.status = RegelStatus::bezig(QStringLiteral("Nog niet actief"));
        blok.notitie = open;
        blok.notitie->tekst =
            QStringLiteral("Open ") + naam + QStringLiteral(" en log in. Velmor Call ziet het daarna vanzelf.");
    } else {
        blok.regel.titel = QStringLiteral("Geen telefoonsysteem gevonden");
        blok.regel.sub = QStringLiteral("Velmor Call werkt met Elevate UC, Ascend, Xelion, de 3CX-webclient en "
                                        "Microsoft Teams. Open er een, dan vindt Velmor Call hem vanzelf.");
        blok.regel.status = RegelStatus::bezig(QStringLiteral("Niet gevonden"));
    }
    return blok;
}

SysteemBlok xelionBlok(Status status)
{
    SysteemBlok blok{QStringLiteral("xelion"), {telefoonIcoon, QStringLiteral("Xelion"), {}, {}}, std::nullopt, {}};
    switch (status) {
    case Status::geenApp:
        blok.regel.sub =
            QStringLiteral("Geïnstalleerd, maar de app staat uit. Open Xelion, dan ziet Velmor Call het vanzelf.");
        blok.regel.status = RegelStatus::knop(QStringLiteral("Open Xelion"), QStringLiteral("openXelion"));
        break;
    case Status::geenToegang:
        blok.regel.sub =
            QStringLiteral("Gevonden. Geef Velmor Call toegang, dan ziet het je gesprekken in de Xelion-app.");
        blok.regel.status = RegelStatus::knop(QStringLiteral("Geef toegang"), QStringLiteral("vraagToegang"));
        blok.hint = toegangHint;
        break;
    case Status::luistert:
        blok.regel.sub = QStringLiteral("Gevonden. Velmor Call kijkt mee met de Xelion-app.");
        blok.regel.status = RegelStatus::ok(QStringLiteral("Verbonden"));
        break;
    }
    return blok;
}

// A web client or Teams shows once it is open: connected, or without access
// with the same button and hint as Xelion.
SysteemBlok vensterBlok(const QString& soort, const QString& titel, const QString& open, const QString& luistert,
                        Status status)
{
    SysteemBlok blok{soort, {telefoonIcoon, titel, {}, {}}, std::nullopt, {}};
    if (status == Status::luistert) {
        blok.regel.sub = open + QLatin1Char(' ') + luistert;
        blok.regel.status = RegelStatus::ok(QStringLiteral("Verbonden"));
    } else {
        blok.regel.sub = open + QStringLiteral(" Geef Velmor Call toegang, dan ziet het je gesprekken daarin.");
        blok.regel.status = RegelStatus::knop(QStringLiteral("Geef toegang"), QStringLiteral("vraagToegang"));
        blok.hint = toegangHint;
    }
    return blok;
}

bool elevateVerborgen(const OnboardingStaat::TelefonieStand& s)
{
    return std::holds_alternative<TelefonieDetectie::Geen>(s.detectie) && !s.voorbeeld && s.xelionAanwezig;
}

} // namespace

QList<SysteemBlok> OnboardingStaat::telefonieBlokken(const TelefonieStand& s)
{
    QList<SysteemBlok> blokken;
    if (std::holds_alternative<TelefonieDetectie::Zoekt>(s.detectie))
        return blokken;
    if (!elevateVerborgen(s))
        blokken.append(elevateBlok(s.detectie, s.elevateNaam));
    if (s.voorbeeld)
        return blokken;
    if (s.xelionAanwezig)
        blokken.append(xelionBlok(s.xelion));
    if (s.driecx != Status::geenApp)
        blokken.append(vensterBlok(QStringLiteral("driecx"), QStringLiteral("3CX"),
                                   QStringLiteral("Gevonden: de 3CX-webclient is open."),
                                   QStringLiteral("Velmor Call kijkt mee met je gesprekken daarin."), s.driecx));
    if (s.teams != Status::geenApp)
        blokken.append(vensterBlok(QStringLiteral("teams"), QStringLiteral("Microsoft Teams"),
                                   QStringLiteral("Gevonden: Teams is open."),
                                   QStringLiteral("Velmor Call kijkt mee met je gesprekken in Teams."), s.teams));
    return blokken;
}

QString OnboardingStaat::voetnoot(const TelefonieStand& s)
{
    if (elevateVerborgen(s))
        return QStringLiteral("Bel je met Elevate UC, Ascend, Xelion, 3CX of Microsoft Teams? Open de app, dan vindt "
                              "Velmor Call hem vanzelf. Een ander systeem? Laat het je contactpersoon bij Velmor "
                              "weten.");
    return QStringLiteral("Gebruik je een ander telefoonsysteem? Laat het je contactpersoon bij Velmor weten.");
}

QList<VelmorClient::Agent> OnboardingStaat::voorbeeldAgents()
{
    const QStringList namen{QStringLiteral("Receptie"),   QStringLiteral("Support"),
                            QStringLiteral("Verkoop"),    QStringLiteral("Planning"),
                            QStringLiteral("Facturatie"), QStringLiteral("Buiten openingstijden")};
    QList<VelmorClient::Agent> agents;
    for (int i = 0; i < namen.size(); ++i)
        agents.append({QString::number(i + 1), namen[i]});
    return agents;
}

QList<VelmorClient::LookupBron> OnboardingStaat::voorbeeldBronnen()
{
    return {{QStringLiteral("voorbeeld"), QStringLiteral("1"), QStringLiteral("Receptie")}};
}

// The sample card has services of its own from the start: one that
// completes before this state begins must not take the app's.
OnboardingStaat::OnboardingStaat(QObject* ouder) : QObject(ouder), m_kaartDiensten(voorbeeldKaartDiensten(nullptr)) {}

OnboardingStaat::OnboardingStaat(OnboardingDiensten& diensten, bool voorbeeld, OnboardingStap::Waarde start,
                                 QObject* ouder)
    : QObject(ouder), m_voorbeeld(voorbeeld), m_start(start), m_diensten(&diensten)
{
    begin();
}

OnboardingStaat::~OnboardingStaat()
{
    if (m_tik && m_klok)
        m_klok->schrap(*m_tik);
}

void OnboardingStaat::componentComplete() { begin(); }

void OnboardingStaat::setVoorbeeld(bool voorbeeld)
{
    if (!m_begonnen && voorbeeld != m_voorbeeld) {
        m_voorbeeld = voorbeeld;
        Q_EMIT gewijzigd();
    }
}

void OnboardingStaat::setStart(int start)
{
    if (!m_begonnen && start != m_start && OnboardingStap::vanRuw(start)) {
        m_start = start;
        Q_EMIT gewijzigd();
    }
}

void OnboardingStaat::setDiensten(OnboardingDiensten* diensten)
{
    if (!m_begonnen && diensten != m_diensten) {
        m_diensten = diensten;
        Q_EMIT gewijzigd();
    }
}

void OnboardingStaat::begin()
{
    if (m_begonnen)
        return;
    m_begonnen = true;
    // A preview touches none of the app's services, only a clock.
    if (m_diensten)
        m_b = m_diensten->bronnen();
    else if (!m_voorbeeld)
        m_b = OnboardingDiensten::shared().bronnen();
    const auto& b = m_b;
    m_klok = b.klok ? b.klok : &Klok::systeem();
    m_stap = m_start;

    // A card that follows the first set lets go of it once it sees this one.
    if (m_kaartDiensten)
        m_kaartDiensten.release()->deleteLater();
    m_kaartDiensten = voorbeeldKaartDiensten(m_klok);

    if (m_voorbeeld) {
        m_detectie = TelefonieDetectie::Elevate{true};
        m_elevateNaam = QStringLiteral("Elevate UC");
        m_agents = voorbeeldAgents();
        m_bronnen = voorbeeldBronnen();
        m_toegang = true;
        m_sneltoetsen = true;
        // It starts from the store it was given, and stores nothing.
        if (const Instellingen* instellingen = b.instellingen) {
            m_voorbeeldInkomend = instellingen->toonInkomend();
            m_voorbeeldUitgaand = instellingen->toonUitgaand();
            m_voorbeeldBijOvergaan = instellingen->toonBijOvergaan();
            m_voorbeeldWeergave = instellingen->weergave();
        }
        Q_EMIT gewijzigd();
        return;
    }

    if (b.loginItem) {
        m_opstartenKeuze = std::make_unique<Opstarten>(*b.loginItem);
        m_opstarten = m_opstartenKeuze->aan();
        connect(m_opstartenKeuze.get(), &Opstarten::aanGewijzigd, this, [this] {
            m_opstarten = m_opstartenKeuze->aan();
            Q_EMIT gewijzigd();
        });
    }
    m_heeftSleutel = b.instellingen && b.instellingen->velmorHeeftMcpSleutel();
    if (b.client)
        m_bronnen = b.client->lookupBronnen();
    m_toegang = leesToegang();
    m_sneltoetsen = leesSneltoetsen();
    m_elevateNaam = leesElevateNaam();
    m_xelionGeinstalleerd = leesXelionGeinstalleerd();

    for (VensterBron* v : {b.xelion, b.driecx, b.teams})
        if (v)
            connect(v, &VensterBron::statusGewijzigd, this, &OnboardingStaat::gewijzigd);
    if (b.client) {
        connect(b.client, &VelmorClient::koppelingGewijzigd, this, &OnboardingStaat::koppelingGewijzigd);
        connect(b.client, &VelmorClient::bronnenGewijzigd, this, [this] {
            leesBronnen();
            Q_EMIT gewijzigd();
        });
        m_sleutelOpslag = std::make_unique<SleutelOpslag>(*b.client);
        connect(m_sleutelOpslag.get(), &SleutelOpslag::bezigGewijzigd, this, &OnboardingStaat::gewijzigd);
        connect(m_sleutelOpslag.get(), &SleutelOpslag::klaar, this, [this](bool gelukt) {
            if (gelukt) {
                m_sleutel.clear();
                m_heeftSleutel = true;
            }
            koppelingMisschienAnders();
        });
    }
    if (b.oauth) {
        connect(b.oauth, &VelmorOAuth::gekoppeldGewijzigd, this, &OnboardingStaat::koppelingMisschienAnders);
        connect(b.oauth, &VelmorOAuth::bezigGewijzigd, this, &OnboardingStaat::gewijzigd);
        connect(b.oauth, &VelmorOAuth::foutGewijzigd, this, &OnboardingStaat::gewijzigd);
    }
    if (b.instellingen)
        connect(b.instellingen, &Instellingen::waardenGewijzigd, this, &OnboardingStaat::gewijzigd);
    m_tik = m_klok->plan(verversTijd, [this] { tik(); });
    Q_EMIT gewijzigd();
    bijStap();
}

void OnboardingStaat::tik()
{
    m_tik = m_klok->plan(verversTijd, [this] { tik(); });
    ververs();
}

void OnboardingStaat::ververs()
{
    if (m_voorbeeld)
        return;
    bool anders = false;
    const auto zet = [&anders](auto& veld, auto waarde) {
        if (!(veld == waarde)) {
            veld = std::move(waarde);
            anders = true;
        }
    };
    // While searching, the telephony step's own work detects.
    if (!zoekt())
        zet(m_detectie, detecteer());
    zet(m_toegang, leesToegang());
    zet(m_sneltoetsen, leesSneltoetsen());
    zet(m_elevateNaam, leesElevateNaam());
    zet(m_xelionGeinstalleerd, leesXelionGeinstalleerd());
    if (anders)
        Q_EMIT gewijzigd();
}

void OnboardingStaat::koppelingGewijzigd()
{
    if (m_voorbeeld)
        return;
    const auto& b = m_b;
    m_heeftSleutel = b.instellingen && b.instellingen->velmorHeeftMcpSleutel();
    if (b.client)
        m_bronnen = b.client->lookupBronnen();
    koppelingMisschienAnders();
}

void OnboardingStaat::koppelingMisschienAnders()
{
    if (m_voorbeeld)
        return;
    // Linked while the caller-source step shows: its load starts now.
    if (m_stap == OnboardingStap::agent && gekoppeld() && !m_agents && !m_stapTaak.loopt() && !m_opnieuwTaak.loopt())
        bijStap();
    Q_EMIT gewijzigd();
}

void OnboardingStaat::leesBronnen()
{
    if (m_b.client)
        m_bronnen = m_b.client->lookupBronnen();
}

bool OnboardingStaat::leesToegang() const
{
    // What Elevate's hotkeys need; the watchers show their own access.
    KeyEvents* toetsen = m_b.toetsen;
    return toetsen && toetsen->toegang();
}

bool OnboardingStaat::leesSneltoetsen() const
{
    const auto& b = m_b;
    if (!b.elevateInstellingen)
        return false;
    const QStringList bestanden = b.elevateInstellingen();
    return std::any_of(bestanden.cbegin(), bestanden.cend(),
                       [](const QString& bestand) { return ElevateBediening::aan(bestand); });
}

TelefonieDetectie OnboardingStaat::detecteer() const
{
    const auto& b = m_b;
    if (!b.workspace)
        return TelefonieDetectie::Geen{};
    return TelefonieDetectie::nu(b.elevateStatus ? b.elevateStatus() : ElevateLogLezer::Status{}, *b.workspace);
}

QString OnboardingStaat::leesElevateNaam() const
{
    const auto& b = m_b;
    if (!b.workspace)
        return ElevateMerk::alle().front().naam;
    return TelefonieDetectie::elevateNaam(b.elevateStatus ? b.elevateStatus() : ElevateLogLezer::Status{},
                                          *b.workspace);
}

bool OnboardingStaat::leesXelionGeinstalleerd() const
{
    Workspace* workspace = m_b.workspace;
    return workspace && XelionVenster::isGeinstalleerd(*workspace);
}

OnboardingStaat::TelefonieStand OnboardingStaat::telefonieStand() const
{
    TelefonieStand s;
    s.detectie = m_detectie;
    s.elevateNaam = m_elevateNaam;
    s.voorbeeld = m_voorbeeld;
    if (m_voorbeeld)
        return s;
    const auto& b = m_b;
    s.xelion = b.xelion ? b.xelion->status() : Status::geenApp;
    s.driecx = b.driecx ? b.driecx->status() : Status::geenApp;
    s.teams = b.teams ? b.teams->status() : Status::geenApp;
    s.xelionAanwezig = m_xelionGeinstalleerd || s.xelion != Status::geenApp;
    return s;
}

QVariantList OnboardingStaat::telefonieBlokkenQml() const
{
    QVariantList uit;
    for (const SysteemBlok& blok : telefonieBlokken(telefonieStand()))
        uit.append(blok.kaart());
    return uit;
}

Lijn OnboardingStaat::voorbeeldLijn() const
{
    const QDateTime nu = m_klok ? m_klok->nu() : Klok::systeem().nu();
    return DemoData::lijn(QStringLiteral("onboarding"), Lijn::Staat::overgaan, DemoData::profiel(true, nu), nu, 20);
}

QString OnboardingStaat::eyebrow() const
{
    const int n = int(OnboardingStap::genummerd().indexOf(stapWaarde()));
    if (n < 0)
        return QStringLiteral("Klaar");
    return QStringLiteral("Stap %1 van %2").arg(n + 1).arg(OnboardingStap::genummerd().size());
}

QString OnboardingStaat::intro() const
{
    switch (stapWaarde()) {
    case OnboardingStap::welkom:
        return {};
    case OnboardingStap::telefonie:
        return QStringLiteral("Velmor Call kijkt mee met je telefoon. Zo weet de app wanneer die overgaat, wanneer je "
                              "opneemt en wanneer je zelf belt.");
    case OnboardingStap::velmor:
        return QStringLiteral("Met je Velmor-account ziet de app wat je AI-agent met de beller besprak. Je logt in via "
                              "je browser, je wachtwoord komt nooit in de app.");
    case OnboardingStap::agent:
        return QStringLiteral("Kies de agent die je bellers opzoekt in je CRM. Dan zie je naast het AI-gesprek ook "
                              "klantnummer, pakket en de andere velden van die agent.");
    case OnboardingStap::tonen:
        return QStringLiteral("De kaart schuift rechtsboven in beeld. Kies bij welke gesprekken en hoe hij eruitziet.");
    case OnboardingStap::bediening:
        return QStringLiteral("Neem op, weiger of hang op zonder naar je telefoonapp te wisselen. Dit is optioneel: "
                              "zonder werkt de rest van de kaart gewoon.");
    case OnboardingStap::klaar:
        return QStringLiteral(
            "Velmor Call staat in je systeemvak en luistert mee. Gaat je telefoon, dan verschijnt de kaart vanzelf.");
    }
    return {};
}

QString OnboardingStaat::primairLabel() const
{
    if (m_stap == OnboardingStap::klaar)
        return QStringLiteral("Klaar");
    if (m_stap == OnboardingStap::agent && m_bronnen.isEmpty())
        return QStringLiteral("Zonder CRM verder");
    if (m_stap == OnboardingStap::telefonie && std::holds_alternative<TelefonieDetectie::Geen>(m_detectie)) {
        const TelefonieStand s = telefonieStand();
        // A preview counts no watcher.
        const bool luistert = !m_voorbeeld
            && (s.xelion == Status::luistert || s.driecx == Status::luistert || s.teams == Status::luistert);
        if (!luistert)
            return QStringLiteral("Toch doorgaan");
    }
    return QStringLiteral("Volgende");
}

bool OnboardingStaat::primairUit() const
{
    if (m_stap == OnboardingStap::bediening)
        return !(m_toegang && m_sneltoetsen);
    if (m_stap == OnboardingStap::telefonie)
        return zoekt();
    return false;
}

bool OnboardingStaat::primairRand() const { return m_stap == OnboardingStap::velmor && !gekoppeld(); }

bool OnboardingStaat::terug() const
{
    return m_stap == OnboardingStap::velmor || m_stap == OnboardingStap::agent || m_stap == OnboardingStap::tonen
        || m_stap == OnboardingStap::bediening;
}

QString OnboardingStaat::secundair() const
{
    if (m_stap == OnboardingStap::klaar)
        return QStringLiteral("Bekijk een demo-gesprek");
    if (m_stap == OnboardingStap::bediening && !(m_toegang && m_sneltoetsen))
        return QStringLiteral("Sla over");
    return {};
}

QVariantList OnboardingStaat::zijbalk() const
{
    QVariantList rijen;
    const QList<OnboardingStap::Waarde> genummerd = OnboardingStap::genummerd();
    for (const QVariant& v : OnboardingStap::zijbalk()) {
        const int stap = v.toInt();
        rijen.append(QVariantMap{{QStringLiteral("stap"), stap},
                                 {QStringLiteral("naam"), OnboardingStap::naam(stap)},
                                 {QStringLiteral("nummer"), int(genummerd.indexOf(OnboardingStap::Waarde(stap))) + 1},
                                 {QStringLiteral("huidig"), stap == m_stap},
                                 {QStringLiteral("gedaan"), stap < m_stap}});
    }
    return rijen;
}

bool OnboardingStaat::gekoppeld() const
{
    if (m_voorbeeld)
        return m_stap != OnboardingStap::velmor;
    const VelmorOAuth* oauth = m_b.oauth;
    return (oauth && oauth->gekoppeld()) || m_heeftSleutel;
}

void OnboardingStaat::ga(int stap)
{
    if (!OnboardingStap::vanRuw(stap) || stap == m_stap)
        return;
    m_stap = stap;
    if (!m_voorbeeld)
        print(QStringLiteral("[onboarding] stap ") + OnboardingStap::naam(stap));
    Q_EMIT gewijzigd();
    bijStap();
}

void OnboardingStaat::volgende()
{
    if (m_stap < OnboardingStap::klaar)
        ga(m_stap + 1);
}

void OnboardingStaat::vorige()
{
    if (m_stap > OnboardingStap::welkom)
        ga(m_stap - 1);
}

void OnboardingStaat::primair()
{
    if (primairRand()) {
        volgende();
        return;
    }
    if (primairUit())
        return;
    if (m_stap == OnboardingStap::klaar)
        Q_EMIT klaar();
    else
        volgende();
}

void OnboardingStaat::doeSecundair()
{
    if (m_stap == OnboardingStap::klaar) {
        if (CallCenter* cc = m_b.cc; cc && !m_voorbeeld)
            cc->demo(Lijn::Staat::inGesprek);
    } else if (!secundair().isEmpty()) {
        volgende();
    }
}

bool OnboardingStaat::standaard()
{
    if (m_stap == OnboardingStap::welkom) {
        ga(OnboardingStap::telefonie);
        return true;
    }
    if (primairRand() || primairUit())
        return false;
    primair();
    return true;
}

void OnboardingStaat::doe(const QString& actie)
{
    if (m_voorbeeld)
        return;
    const auto& b = m_b;
    if (actie == QLatin1String("openElevate") && b.workspace)
        TelefonieDetectie::openElevate(*b.workspace);
    else if (actie == QLatin1String("openXelion") && b.workspace)
        b.workspace->openApp(XelionVenster::bundleID);
    else if (actie == QLatin1String("vraagToegang") && b.toetsen)
        ElevateBediening::vraagToegang(*b.toetsen);
}

void OnboardingStaat::bijStap()
{
    m_stapTaak.annuleer();
    if (m_voorbeeld)
        return;
    if (m_stap == OnboardingStap::agent && gekoppeld() && !m_agents) {
        m_stapTaak.start([self = QPointer(this)](Token token) -> QCoro::Task<> { co_await self->laadAgents(token); });
    } else if (m_stap == OnboardingStap::agent && gekoppeld() && m_autoKeuzeOpen && m_agents && m_agents->size() == 1
               && m_bronnen.isEmpty() && !m_agentBezig) {
        m_autoKeuzeOpen = false;
        m_stapTaak.start([self = QPointer(this), agent = m_agents->front()](Token token) -> QCoro::Task<> {
            co_await self->kies(agent, token);
        });
    } else if (m_stap == OnboardingStap::telefonie && zoekt()) {
        m_stapTaak.start([self = QPointer(this), klok = m_klok.data()](Token token) -> QCoro::Task<> {
            // Cut short or not, the search ends in a detection.
            co_await klok->slaap(zoekTijd, token);
            if (!self || !self->zoekt())
                co_return;
            self->m_detectie = self->detecteer();
            print(QStringLiteral("[onboarding] gevonden: ") + beschrijving(self->m_detectie));
            Q_EMIT self->gewijzigd();
        });
    }
}

QCoro::Task<> OnboardingStaat::laadAgents(Token token)
{
    QPointer self(this);
    VelmorClient* client = m_b.client;
    if (!client)
        co_return;
    m_agentsFout.reset();
    Q_EMIT gewijzigd();
    auto vragen = client->telefoonAgents(token);
    const VelmorClient::Uitkomst<QList<VelmorClient::Agent>> uitkomst = co_await vragen;
    if (!self)
        co_return;
    // Left while loading: the next visit loads again, and says nothing now.
    if (std::holds_alternative<VelmorClient::Geannuleerd>(uitkomst) || geannuleerd(token)) {
        Q_EMIT gewijzigd();
        co_return;
    }
    if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst)) {
        m_agentsFout = QStringLiteral("Kon je agents niet ophalen: ") + fout->tekst;
        Q_EMIT gewijzigd();
        co_return;
    }
    m_agents = std::get<QList<VelmorClient::Agent>>(uitkomst);
    Q_EMIT gewijzigd();
    if (m_agents->size() == 1 && m_bronnen.isEmpty()) {
        auto kiezen = kies(m_agents->front(), token);
        co_await kiezen;
    }
}

QCoro::Task<> OnboardingStaat::kies(VelmorClient::Agent agent, Token token)
{
    QPointer self(this);
    VelmorClient* client = m_b.client;
    if (m_voorbeeld || !client)
        co_return;
    const auto gekozen = [&] {
        return std::any_of(m_bronnen.cbegin(), m_bronnen.cend(),
                           [&](const VelmorClient::LookupBron& b) { return b.agentID == agent.id; });
    };
    if (gekozen()) {
        laatAgentVallen(agent.id);
        co_return;
    }
    m_agentBezig = agent.id;
    m_agentMelding.remove(agent.id);
    Q_EMIT gewijzigd();
    auto vragen = client->kiesLookup(agent.id, agent.naam, token);
    const VelmorClient::LookupKeuze keuze = co_await vragen;
    if (!self)
        co_return;
    m_agentBezig.reset();
    if (geannuleerd(token)) {
        // Only the automatic pick is ever cut short: it runs again on return.
        m_autoKeuzeOpen = true;
    } else if (const auto* klaar = std::get_if<VelmorClient::Klaar>(&keuze)) {
        voegBronToe(klaar->bron);
    } else if (const auto* niet = std::get_if<VelmorClient::NietBruikbaar>(&keuze)) {
        m_agentMelding.insert(agent.id, niet->tekst);
    } else {
        m_agentMelding.insert(agent.id, std::get<VelmorClient::Fout>(keuze).tekst);
    }
    Q_EMIT gewijzigd();
}

// Through the client, one source at a time, so that a change the settings
// window made meanwhile stays; its signal brings the new list back here.
void OnboardingStaat::laatAgentVallen(const QString& agentID) { m_b.client->verwijderAgent(agentID); }

void OnboardingStaat::voegBronToe(const VelmorClient::LookupBron& bron) { m_b.client->kiesBron(bron); }

void OnboardingStaat::wissel(const QString& agentID)
{
    if (m_voorbeeld || m_agentBezig || !m_agents)
        return;
    const auto it = std::find_if(m_agents->cbegin(), m_agents->cend(),
                                 [&](const VelmorClient::Agent& a) { return a.id == agentID; });
    if (it == m_agents->cend())
        return;
    m_keuzeTaak.start([self = QPointer(this), agent = *it](Token token) -> QCoro::Task<> {
        if (self)
            co_await self->kies(agent, token);
    });
}

void OnboardingStaat::opnieuw()
{
    if (m_voorbeeld || m_stapTaak.loopt() || m_opnieuwTaak.loopt())
        return;
    m_opnieuwTaak.start([self = QPointer(this)](Token token) -> QCoro::Task<> {
        if (self)
            co_await self->laadAgents(token);
    });
}

QList<VelmorClient::Agent> OnboardingStaat::zichtbareAgents(const QList<VelmorClient::Agent>& agents,
                                                            const QString& zoek,
                                                            const QList<VelmorClient::LookupBron>& bronnen)
{
    // Spaces and tabs around the text go; a line break stays.
    qsizetype begin = 0, eind = zoek.size();
    const auto blanco = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < eind && blanco(zoek[begin]))
        ++begin;
    while (eind > begin && blanco(zoek[eind - 1]))
        --eind;
    const QString kern = zoek.mid(begin, eind - begin);
    const QLocale taal;
    QList<VelmorClient::Agent> gekozen, overig;
    for (const VelmorClient::Agent& agent : agents) {
        if (!kern.isEmpty() && !taal.toLower(agent.naam).contains(taal.toLower(kern)))
            continue;
        const bool isGekozen = std::any_of(bronnen.cbegin(), bronnen.cend(),
                                           [&](const VelmorClient::LookupBron& b) { return b.agentID == agent.id; });
        (isGekozen ? gekozen : overig).append(agent);
    }
    return gekozen + overig;
}

QString OnboardingStaat::agentGezicht() const
{
    if (!gekoppeld())
        return QStringLiteral("nietGekoppeld");
    if (m_agentsFout)
        return QStringLiteral("fout");
    if (!m_agents)
        return QStringLiteral("laden");
    if (m_agents->isEmpty())
        return QStringLiteral("geen");
    return QStringLiteral("lijst");
}

void OnboardingStaat::setAgentZoek(const QString& zoek)
{
    if (zoek == m_agentZoek)
        return;
    m_agentZoek = zoek;
    Q_EMIT gewijzigd();
}

QVariantList OnboardingStaat::agentRijen() const
{
    QVariantList rijen;
    if (!m_agents)
        return rijen;
    for (const VelmorClient::Agent& agent : zichtbareAgents(*m_agents, m_agentZoek, m_bronnen)) {
        const bool gekozen = std::any_of(m_bronnen.cbegin(), m_bronnen.cend(),
                                         [&](const VelmorClient::LookupBron& b) { return b.agentID == agent.id; });
        rijen.append(QVariantMap{{QStringLiteral("id"), agent.id},
                                 {QStringLiteral("naam"), agent.naam},
                                 {QStringLiteral("gekozen"), gekozen},
                                 {QStringLiteral("bezig"), m_agentBezig == agent.id},
                                 {QStringLiteral("melding"), m_agentMelding.value(agent.id)}});
    }
    return rijen;
}

QString OnboardingStaat::geenTreffer() const
{
    return QStringLiteral("Geen agent gevonden met \u201C") + m_agentZoek + QStringLiteral("\u201D.");
}

QList<std::pair<QString, QString>> OnboardingStaat::toetsen()
{
    // What the card posts to Elevate on Linux.
    return {{QStringLiteral("Opnemen"), QStringLiteral("Ctrl+Shift+A")},
            {QStringLiteral("Weigeren"), QStringLiteral("Ctrl+Shift+D")},
            {QStringLiteral("Ophangen"), QStringLiteral("Ctrl+Shift+H")}};
}

QVariantList OnboardingStaat::toetsenQml() const
{
    QVariantList uit;
    for (const auto& [label, toets] : toetsen())
        uit.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("toets"), toets}});
    return uit;
}

QList<SysteemRegel> OnboardingStaat::bedieningRegels(bool toegang, bool sneltoetsen, const QString& naam)
{
    SysteemRegel toetsRegel{QStringLiteral("keyboard"), QStringLiteral("Sneltoetsen in ") + naam, {}, {}};
    if (sneltoetsen) {
        toetsRegel.sub = QStringLiteral("De sneltoetsen voor gesprekken staan aan.");
        toetsRegel.status = RegelStatus::ok(QStringLiteral("Aan"));
    } else {
        toetsRegel.sub = QStringLiteral("Zet in de instellingen van ") + naam
            + QStringLiteral(" de sneltoetsen voor gesprekken aan.");
        toetsRegel.status = RegelStatus::bezig(QStringLiteral("Uit"));
    }
    SysteemRegel toegangRegel{QStringLiteral("hand.raised"), QStringLiteral("Toegang op je bureaublad"), {}, {}};
    if (toegang) {
        toegangRegel.sub = QStringLiteral("Velmor Call mag de sneltoetsen indrukken.");
        toegangRegel.status = RegelStatus::ok(QStringLiteral("Toegestaan"));
    } else {
        toegangRegel.sub = QStringLiteral("Je bureaublad laat Velmor Call nog geen toetsen indrukken.");
        toegangRegel.status = RegelStatus::knop(QStringLiteral("Geef toegang"), QStringLiteral("vraagToegang"));
    }
    return {toetsRegel, toegangRegel};
}

QVariantList OnboardingStaat::bedieningRegelsQml() const
{
    QVariantList uit;
    for (const SysteemRegel& regel : bedieningRegels(m_toegang, m_sneltoetsen, m_elevateNaam))
        uit.append(regel.kaart());
    return uit;
}

QString OnboardingStaat::bedieningHint() const
{
    if (m_toegang)
        return {};
    return QStringLiteral("Velmor Call drukt toetsen in via X11. Log je in met Wayland, kies dan bij het inloggen een "
                          "X11-sessie en klik opnieuw op Geef toegang.");
}

QString OnboardingStaat::bedieningVoetnoot() const
{
    return QStringLiteral("De app drukt alleen een toets in als ") + m_elevateNaam
        + QStringLiteral(" er op dat moment naar luistert.");
}

bool OnboardingStaat::inlogBezig() const { return !m_voorbeeld && m_b.oauth && m_b.oauth->bezig(); }

QString OnboardingStaat::inlogFout() const { return !m_voorbeeld && m_b.oauth ? m_b.oauth->fout() : QString(); }

void OnboardingStaat::setSleutelOpen(bool open)
{
    if (open == m_sleutelOpen)
        return;
    m_sleutelOpen = open;
    Q_EMIT gewijzigd();
}

void OnboardingStaat::setSleutel(const QString& sleutel)
{
    if (sleutel == m_sleutel)
        return;
    m_sleutel = sleutel;
    Q_EMIT gewijzigd();
}

bool OnboardingStaat::sleutelBezig() const { return m_sleutelOpslag && m_sleutelOpslag->bezig(); }

QString OnboardingStaat::sleutelFout() const
{
    return m_sleutelOpslag ? m_sleutelOpslag->fout().value_or(QString()) : QString();
}

bool OnboardingStaat::kanBewaren() const { return !sleutelBezig() && !m_sleutel.trimmed().isEmpty(); }

QString OnboardingStaat::sleutelPlaatshouder() const { return VelmorClient::mcpVoorvoegsel + QChar(0x2026); }

void OnboardingStaat::koppel()
{
    if (!m_voorbeeld && m_b.oauth)
        m_b.oauth->koppel();
}

void OnboardingStaat::annuleer()
{
    if (!m_voorbeeld && m_b.oauth)
        m_b.oauth->annuleer();
}

void OnboardingStaat::bewaarSleutel()
{
    // One save at a time; blanks are no key.
    if (!m_voorbeeld && m_sleutelOpslag && m_sleutelOpslag->bewaar(m_sleutel))
        Q_EMIT gewijzigd();
}

bool OnboardingStaat::toonInkomend() const
{
    return m_voorbeeld || !m_b.instellingen ? m_voorbeeldInkomend : m_b.instellingen->toonInkomend();
}

bool OnboardingStaat::toonUitgaand() const
{
    return m_voorbeeld || !m_b.instellingen ? m_voorbeeldUitgaand : m_b.instellingen->toonUitgaand();
}

bool OnboardingStaat::toonBijOvergaan() const
{
    return m_voorbeeld || !m_b.instellingen ? m_voorbeeldBijOvergaan : m_b.instellingen->toonBijOvergaan();
}

QString OnboardingStaat::weergave() const
{
    return m_voorbeeld || !m_b.instellingen ? m_voorbeeldWeergave : m_b.instellingen->weergave();
}

void OnboardingStaat::zetToon(const QString& sleutel, bool aan)
{
    // While incoming is off, its checkbox keeps its value.
    if (sleutel == QLatin1String("toonBijOvergaan") && !toonInkomend())
        return;
    Instellingen* instellingen = m_voorbeeld ? nullptr : m_b.instellingen;
    if (sleutel == QLatin1String("toonInkomend"))
        instellingen ? instellingen->setToonInkomend(aan) : void(m_voorbeeldInkomend = aan);
    else if (sleutel == QLatin1String("toonUitgaand"))
        instellingen ? instellingen->setToonUitgaand(aan) : void(m_voorbeeldUitgaand = aan);
    else if (sleutel == QLatin1String("toonBijOvergaan"))
        instellingen ? instellingen->setToonBijOvergaan(aan) : void(m_voorbeeldBijOvergaan = aan);
    Q_EMIT gewijzigd();
}

void OnboardingStaat::kiesWeergave(const QString& weergave)
{
    if (m_voorbeeld || !m_b.instellingen)
        m_voorbeeldWeergave = weergave;
    else
        m_b.instellingen->setWeergave(weergave);
    Q_EMIT gewijzigd();
}

void OnboardingStaat::kiesOpstarten(bool aan)
{
    // The preview's switch moves and registers nothing.
    if (m_voorbeeld || !m_opstartenKeuze) {
        m_opstarten = aan;
        Q_EMIT gewijzigd();
        return;
    }
    m_opstartenKeuze->kies(aan);
}

QString OnboardingStaat::detectieTekst(const TelefonieStand& s)
{
    // A preview names no watcher: its picture must not depend on the machine.
    QStringList luisteren;
    if (!s.voorbeeld) {
        if (s.xelion == Status::luistert)
            luisteren << QStringLiteral("Xelion");
        if (s.driecx == Status::luistert)
            luisteren << QStringLiteral("3CX");
        if (s.teams == Status::luistert)
            luisteren << QStringLiteral("Teams");
    }
    const bool elevate = std::holds_alternative<TelefonieDetectie::Elevate>(s.detectie);
    if (!luisteren.isEmpty()) {
        if (elevate)
            luisteren.prepend(s.elevateNaam);
        return luisteren.join(QStringLiteral(", "));
    }
    if (elevate)
        return s.elevateNaam;
    if (std::holds_alternative<TelefonieDetectie::ElevateZonderLog>(s.detectie))
        return s.elevateNaam + QStringLiteral(", nog niet actief");
    return QStringLiteral("Niet gevonden");
}

QList<OnboardingStaat::Samenvatting> OnboardingStaat::samenvatting(const AfrondStand& s)
{
    const TelefonieStand& t = s.telefonie;
    const bool watcher =
        !t.voorbeeld && (t.xelion == Status::luistert || t.driecx == Status::luistert || t.teams == Status::luistert);
    const bool telefoonOk = watcher || std::holds_alternative<TelefonieDetectie::Elevate>(t.detectie);

    QStringList namen;
    for (const VelmorClient::LookupBron& bron : s.bronnen)
        if (bron.naam)
            namen << *bron.naam;
    const QString crm = s.bronnen.isEmpty() ? QStringLiteral("Geen agent gekozen") : namen.join(QStringLiteral(", "));

    QString kaart = QStringLiteral("Via het systeemvak");
    if (s.toonInkomend && s.toonUitgaand)
        kaart = QStringLiteral("Inkomend en uitgaand");
    else if (s.toonInkomend)
        kaart = QStringLiteral("Alleen inkomend");
    else if (s.toonUitgaand)
        kaart = QStringLiteral("Alleen uitgaand");

    // A listening watcher answers from the card by itself, with its access.
    const bool bediening = (s.toegang && s.sneltoetsen) || watcher;
    return {{QStringLiteral("phone"), QStringLiteral("Telefoon"), detectieTekst(t), telefoonOk},
            {QStringLiteral("person.crop.circle"), QStringLiteral("Velmor"),
             s.gekoppeld ? QStringLiteral("Ingelogd") : QStringLiteral("Nog niet ingelogd"), s.gekoppeld},
            {QStringLiteral("person.wave.2"), QStringLiteral("CRM-gegevens"), crm, !s.bronnen.isEmpty()},
            {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("Kaart bij"), kaart,
             s.toonInkomend || s.toonUitgaand},
            {QStringLiteral("phone.down"), QStringLiteral("Opnemen vanaf de kaart"),
             bediening ? QStringLiteral("Aan") : QStringLiteral("Uit"), bediening}};
}

OnboardingStaat::AfrondStand OnboardingStaat::afrondStand() const
{
    return {telefonieStand(), gekoppeld(), m_bronnen, toonInkomend(), toonUitgaand(), m_toegang, m_sneltoetsen};
}

QVariantList OnboardingStaat::samenvattingQml() const
{
    QVariantList uit;
    for (const Samenvatting& rij : samenvatting(afrondStand()))
        uit.append(QVariantMap{{QStringLiteral("icoon"), rij.icoon},
                               {QStringLiteral("label"), rij.label},
                               {QStringLiteral("waarde"), rij.waarde},
                               {QStringLiteral("ok"), rij.ok}});
    return uit;
}
