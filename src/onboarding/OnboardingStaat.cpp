#include "onboarding/OnboardingStaat.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "card/KaartDiensten.h"
#include "onboarding/OnboardingDiensten.h"
#include "platform/Workspace.h"
#include "service/VelmorOAuth.h"
#include "sources/ElevateBediening.h"
#include "sources/XelionVenster.h"

namespace {

// What the sample card acts on: nothing but a clock (null: the system's).
std::unique_ptr<KaartDiensten> voorbeeldKaartDiensten(Klok* klok)
{
    KaartDiensten::Bronnen kaart;
    kaart.klok = klok;
    kaart.klembord = [](const QString&) {};
    return std::make_unique<KaartDiensten>(std::move(kaart));
}

} // namespace

// The sample card has services of its own from the start: one that
// completes before this state begins must not take the app's.
OnboardingStaat::OnboardingStaat(QObject* ouder)
    : QObject(ouder), m_telefonie(new TelefonieStaat(this)), m_koppeling(new DienstKoppeling(this)),
      m_agent(new AgentStaat(this)), m_tonen(new TonenKeuzes(this)), m_bediening(new BedieningStaat(this)),
      m_kaartDiensten(voorbeeldKaartDiensten(nullptr))
{}

OnboardingStaat::OnboardingStaat(OnboardingDiensten& diensten, bool voorbeeld, OnboardingStap::Waarde start,
                                 QObject* ouder)
    : OnboardingStaat(ouder)
{
    m_voorbeeld = voorbeeld;
    m_start = start;
    m_diensten = &diensten;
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
        Q_EMIT invoerGewijzigd();
    }
}

void OnboardingStaat::setStart(int start)
{
    if (!m_begonnen && start != m_start && OnboardingStap::vanRuw(start)) {
        m_start = start;
        Q_EMIT invoerGewijzigd();
    }
}

void OnboardingStaat::setDiensten(OnboardingDiensten* diensten)
{
    if (!m_begonnen && diensten != m_diensten) {
        m_diensten = diensten;
        Q_EMIT invoerGewijzigd();
    }
}

void OnboardingStaat::begin()
{
    if (m_begonnen)
        return;
    m_begonnen = true;
    // A preview touches none of the app's services, only a clock (and the
    // store its when-to-show choices start from).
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

    if (!m_voorbeeld)
        m_heeftSleutel = b.instellingen && b.instellingen->velmorHeeftMcpSleutel();
    if (!m_voorbeeld && b.client && b.instellingen)
        m_koppeling->verbind(*b.client, b.oauth, *b.instellingen);
    m_telefonie->begin(b, m_voorbeeld, *m_klok);
    m_bediening->begin(b, m_voorbeeld, *m_telefonie);
    m_tonen->begin(b, m_voorbeeld);
    m_agent->begin(m_voorbeeld ? nullptr : b.client, m_voorbeeld, [this] { return gekoppeld(); });

    // The chrome and the summary follow the pieces they are drawn from.
    connect(m_telefonie, &TelefonieStaat::gewijzigd, this, &OnboardingStaat::balkGewijzigd);
    connect(m_telefonie, &TelefonieStaat::gewijzigd, this, &OnboardingStaat::samenvattingGewijzigd);
    connect(m_bediening, &BedieningStaat::gewijzigd, this, &OnboardingStaat::balkGewijzigd);
    connect(m_bediening, &BedieningStaat::gewijzigd, this, &OnboardingStaat::samenvattingGewijzigd);
    connect(m_agent, &AgentStaat::gewijzigd, this, &OnboardingStaat::balkGewijzigd);
    connect(m_agent, &AgentStaat::gewijzigd, this, &OnboardingStaat::samenvattingGewijzigd);
    connect(m_tonen, &TonenKeuzes::gewijzigd, this, &OnboardingStaat::samenvattingGewijzigd);
    connect(m_koppeling, &DienstKoppeling::gewijzigd, this, [this] {
        Q_EMIT gekoppeldGewijzigd();
        Q_EMIT balkGewijzigd();
        Q_EMIT samenvattingGewijzigd();
    });

    if (!m_voorbeeld) {
        // Linked anew: the caller-source step may start its load.
        if (b.client)
            connect(b.client, &VelmorClient::koppelingGewijzigd, this, &OnboardingStaat::koppelingGewijzigd);
        if (b.oauth)
            connect(b.oauth, &VelmorOAuth::gekoppeldGewijzigd, this, &OnboardingStaat::koppelingMisschienAnders);
        connect(m_koppeling, &DienstKoppeling::bewaard, this, [this](bool gelukt) {
            if (gelukt)
                m_heeftSleutel = true;
            koppelingMisschienAnders();
        });
        m_tik = m_klok->plan(verversTijd, [this] { tik(); });
    }
    Q_EMIT stapGewijzigd();
    Q_EMIT balkGewijzigd();
    Q_EMIT gekoppeldGewijzigd();
    Q_EMIT kaartGewijzigd();
    Q_EMIT samenvattingGewijzigd();
    bijStap();
}

void OnboardingStaat::tik()
{
    m_tik = m_klok->plan(verversTijd, [this] { tik(); });
    ververs();
}

void OnboardingStaat::ververs()
{
    m_telefonie->ververs();
    m_bediening->ververs();
}

void OnboardingStaat::koppelingGewijzigd()
{
    m_heeftSleutel = m_b.instellingen && m_b.instellingen->velmorHeeftMcpSleutel();
    koppelingMisschienAnders();
}

void OnboardingStaat::koppelingMisschienAnders()
{
    m_agent->koppelingMisschienAnders(m_stap == OnboardingStap::agent);
    Q_EMIT gekoppeldGewijzigd();
    Q_EMIT balkGewijzigd();
    Q_EMIT samenvattingGewijzigd();
}

void OnboardingStaat::bijStap()
{
    m_telefonie->bijStap(m_stap == OnboardingStap::telefonie);
    m_agent->bijStap(m_stap == OnboardingStap::agent);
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
    if (m_stap == OnboardingStap::agent && m_agent->bronnen().isEmpty())
        return QStringLiteral("Zonder CRM verder");
    if (m_stap == OnboardingStap::telefonie && std::holds_alternative<TelefonieDetectie::Geen>(m_telefonie->detectie())
        && !m_telefonie->stand().luistert())
        return QStringLiteral("Toch doorgaan");
    return QStringLiteral("Volgende");
}

bool OnboardingStaat::primairUit() const
{
    if (m_stap == OnboardingStap::bediening)
        return !m_bediening->klaar();
    if (m_stap == OnboardingStap::telefonie)
        return m_telefonie->zoekt();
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
    if (m_stap == OnboardingStap::bediening && !m_bediening->klaar())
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

void OnboardingStaat::setSleutelOpen(bool open)
{
    if (open == m_sleutelOpen)
        return;
    m_sleutelOpen = open;
    Q_EMIT sleutelOpenGewijzigd();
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
    Q_EMIT stapGewijzigd();
    Q_EMIT balkGewijzigd();
    // A preview is linked on every step but the sign-in.
    if (m_voorbeeld)
        koppelingMisschienAnders();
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

QList<OnboardingStaat::Samenvatting> OnboardingStaat::samenvatting(const AfrondStand& s)
{
    const TelefonieStaat::Stand& t = s.telefonie;
    const bool watcher = t.luistert();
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
    return {{QStringLiteral("phone"), QStringLiteral("Telefoon"), TelefonieStaat::detectieTekst(t), telefoonOk},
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
    return {m_telefonie->stand(),      gekoppeld(),
            m_agent->bronnen(),        m_tonen->toonInkomend(),
            m_tonen->toonUitgaand(),   m_bediening->toegang(),
            m_bediening->sneltoetsen()};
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
