#include "settings/InstellingStaat.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "calls/CallCenter.h"
#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "service/OAuthBron.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "settings/InstellingDiensten.h"
#include "sources/BronToegang.h"
#include "sources/ElevateBediening.h"
#include "sources/TeamsVenster.h"
#include "sources/TelefonieDetectie.h"
#include "sources/XelionVenster.h"
#include "theme/Opstarten.h"

#include <QLocale>

#include <algorithm>

namespace {

using Status = InstellingStaat::Status;
using Soort = InstellingStaat::Status::Soort;

Status badge(const QString& tekst, Toon::Waarde toon) { return {Soort::badge, tekst, toon}; }
Status stil(const QString& tekst) { return {Soort::stil, tekst, Toon::neutraal}; }
Status knop() { return {Soort::toegang, QStringLiteral("Geef toegang"), Toon::neutraal}; }

// A windowed source's status; `geenApp` reads `uit` (the app is installed but
// not running, or for 3CX not opened) or "Niet gevonden".
Status vensterStatus(const VensterBron* bron, const QString& uit)
{
    switch (bron ? bron->status() : VensterBron::Status::geenApp) {
    case VensterBron::Status::luistert:
        return badge(QStringLiteral("Luistert mee"), Toon::groen);
    case VensterBron::Status::geenToegang:
        return knop();
    case VensterBron::Status::geenApp:
        break;
    }
    return stil(uit);
}

QVariantMap alsMap(const Status& s)
{
    static const char* const soorten[] = {"badge", "stil", "toegang"};
    return {{QStringLiteral("soort"), QString::fromLatin1(soorten[int(s.soort)])},
            {QStringLiteral("tekst"), s.tekst},
            {QStringLiteral("toon"), int(s.toon)}};
}

} // namespace

InstellingStaat::InstellingStaat(QObject* ouder) : QObject(ouder) {}

InstellingStaat::InstellingStaat(InstellingDiensten& diensten, QObject* ouder) : QObject(ouder), m_diensten(&diensten)
{
    verbind();
}

InstellingStaat::~InstellingStaat()
{
    if (m_tik && m_diensten)
        m_diensten->bronnen().klok->schrap(m_tik);
}

void InstellingStaat::componentComplete()
{
    if (!m_diensten)
        m_diensten = &InstellingDiensten::shared();
    verbind();
}

void InstellingStaat::setDiensten(InstellingDiensten* diensten)
{
    // The services are chosen once, before the view is complete.
    if (m_verbonden || diensten == m_diensten)
        return;
    m_diensten = diensten;
    Q_EMIT dienstenGewijzigd();
}

void InstellingStaat::verbind()
{
    if (m_verbonden || !m_diensten)
        return;
    m_verbonden = true;
    const auto& b = m_diensten->bronnen();
    m_toegang = std::make_unique<BronToegang>(*b.ax, *b.toetsen);
    m_opstarten = std::make_unique<Opstarten>(*b.login);
    connect(m_toegang.get(), &BronToegang::gewijzigd, this, &InstellingStaat::herbereken);

    if (b.cc) {
        // Which brands are there is read with the status that names them.
        connect(b.cc, &CallCenter::elevateStatusGewijzigd, this, [this] {
            leesApps();
            herbereken();
        });
        connect(b.cc, &CallCenter::laatsteEventGewijzigd, this, &InstellingStaat::herbereken);
    }
    for (VensterBron* bron : {b.xelion, b.driecx, b.teams})
        if (bron)
            connect(bron, &VensterBron::statusGewijzigd, this, &InstellingStaat::herbereken);
    if (b.oauth)
        connect(b.oauth, &OAuthBron::koppelingGewijzigd, this, &InstellingStaat::herbereken);
    // A key stored or cleared elsewhere: the flag is read again at once.
    if (b.client)
        connect(b.client, &VelmorClient::koppelingGewijzigd, this, &InstellingStaat::herbereken);
    if (b.opname) {
        connect(b.opname, &GesprekOpname::aanGewijzigd, this, &InstellingStaat::herbereken);
        connect(b.opname, &GesprekOpname::laatsteFoutGewijzigd, this, &InstellingStaat::herbereken);
    }
    if (b.update)
        connect(b.update, &UpdateControle::nieuwGewijzigd, this, &InstellingStaat::herbereken);

    leesApps();
    m_stand = bereken();
    Q_EMIT dienstenGewijzigd();
    Q_EMIT standGewijzigd();
    if (m_zichtbaar)
        plan();
}

void InstellingStaat::setDeel(int deel)
{
    // Compared as numbers: casting one outside the enum's range is undefined.
    const auto alle = InstellingDeel::alle();
    if (deel == m_deel
        || std::none_of(alle.cbegin(), alle.cend(), [deel](InstellingDeel::Waarde w) { return int(w) == deel; }))
        return;
    m_deel = deel;
    Q_EMIT deelGewijzigd();
}

void InstellingStaat::setZichtbaar(bool zichtbaar)
{
    if (zichtbaar == m_zichtbaar)
        return;
    m_zichtbaar = zichtbaar;
    Q_EMIT zichtbaarGewijzigd();
    if (!m_verbonden)
        return;
    if (zichtbaar) {
        print(QStringLiteral("[instellingen] getoond op ") + InstellingDeel::ruw(InstellingDeel::Waarde(m_deel)));
        // What changed while the window was closed shows at once.
        tik();
    } else if (m_tik) {
        m_diensten->bronnen().klok->schrap(m_tik);
        m_tik = 0;
    }
}

void InstellingStaat::plan()
{
    Klok& klok = *m_diensten->bronnen().klok;
    if (m_tik)
        klok.schrap(m_tik);
    m_tik = klok.plan(tikInterval, [this] {
        m_tik = 0;
        tik();
    });
}

void InstellingStaat::tik()
{
    if (!m_verbonden)
        return;
    m_toegang->controleer();
    m_opstarten->herlees();
    leesApps();
    herbereken();
    Q_EMIT getikt();
    if (m_zichtbaar)
        plan();
}

void InstellingStaat::leesApps()
{
    const auto& b = m_diensten->bronnen();
    Workspace& ws = *b.workspace;
    const QStringList& bestanden = b.elevateInstellingen ? *b.elevateInstellingen : ElevateBediening::instellingen();
    m_gelezen.sneltoetsenAan = std::any_of(bestanden.cbegin(), bestanden.cend(), ElevateBediening::aan);
    m_gelezen.xelionGeinstalleerd = XelionVenster::isGeinstalleerd(ws);
    m_gelezen.teamsGeinstalleerd = TeamsVenster::isGeinstalleerd(ws);
    const ElevateLogLezer::Status status = elevateStatus();
    m_gelezen.elevateAanwezig =
        std::holds_alternative<ElevateLogLezer::Volgt>(status) || !TelefonieDetectie::elevateMerken(ws).isEmpty();
    m_gelezen.elevateNaam = TelefonieDetectie::elevateNaam(status, ws);
}

ElevateLogLezer::Status InstellingStaat::elevateStatus() const
{
    const CallCenter* cc = m_diensten->bronnen().cc;
    return cc ? cc->elevateStatus() : ElevateLogLezer::Status(ElevateLogLezer::NietGevonden{});
}

void InstellingStaat::herbereken()
{
    if (!m_verbonden)
        return;
    Stand nieuw = bereken();
    if (nieuw == m_stand)
        return;
    m_stand = std::move(nieuw);
    Q_EMIT standGewijzigd();
}

InstellingStaat::Stand InstellingStaat::bereken() const
{
    const auto& b = m_diensten->bronnen();
    Stand s;
    const ElevateLogLezer::Status status = elevateStatus();
    const bool volgt = std::holds_alternative<ElevateLogLezer::Volgt>(status);

    QList<VensterBron::Status> vensters;
    for (const VensterBron* bron : {b.xelion, b.driecx, b.teams})
        vensters.append(bron ? bron->status() : VensterBron::Status::geenApp);
    s.toegankelijk = m_toegang->toegankelijk();
    s.toetsen = m_toegang->toetsen();
    s.toegang = !m_toegang->ontbreekt(vensters, m_gelezen.elevateAanwezig);
    s.heeftSleutel = b.instellingen && b.instellingen->velmorHeeftMcpSleutel();
    const bool gekoppeld = b.oauth && b.oauth->isGekoppeld();
    const bool opnameFout = b.opname && b.opname->aan() && b.opname->laatsteFout().has_value();
    for (const InstellingDeel::Waarde d : InstellingDeel::alle()) {
        switch (d) {
        case InstellingDeel::telefonie:
            s.aandacht.append(!s.toegang);
            break;
        case InstellingDeel::velmor:
            s.aandacht.append(!gekoppeld && !s.heeftSleutel);
            break;
        case InstellingDeel::opnemen:
            s.aandacht.append(opnameFout);
            break;
        case InstellingDeel::bellers:
        case InstellingDeel::kaart:
        case InstellingDeel::algemeen:
            s.aandacht.append(false);
            break;
        }
    }
    if (b.update) {
        if (!b.update->nieuweVersie().isEmpty())
            s.downloadTekst =
                QStringLiteral("Nieuwe versie ") + b.update->nieuweVersie() + QStringLiteral(" downloaden");
        s.versieRegel = QStringLiteral("Versie ") + b.update->huidige();
    }

    // The telephony section.
    s.elevateNaam = m_gelezen.elevateNaam;
    const Status elevate = volgt    ? badge(QStringLiteral("Luistert mee"), Toon::groen)
        : m_gelezen.elevateAanwezig ? badge(QStringLiteral("Staat uit of niet ingelogd"), Toon::geel)
                                    : stil(QStringLiteral("Niet gevonden"));
    const QString nietGevonden = QStringLiteral("Niet gevonden");
    const QString staatUit = QStringLiteral("App staat uit");
    s.rijen = {
        {QStringLiteral("phone.connection"), s.elevateNaam, QStringLiteral("Via het logboek van de app"), elevate},
        {QStringLiteral("phone.bubble"), QStringLiteral("Xelion"), QStringLiteral("Via het gespreksvenster van de app"),
         vensterStatus(b.xelion, m_gelezen.xelionGeinstalleerd ? staatUit : nietGevonden)},
        {QStringLiteral("globe"), QStringLiteral("3CX"), QStringLiteral("Via de webclient in Chrome of Edge"),
         vensterStatus(b.driecx, QStringLiteral("Niet geopend"))},
        {QStringLiteral("person.2.wave.2"), QStringLiteral("Microsoft Teams"),
         QStringLiteral("Via het gespreksvenster en de belmelding"),
         vensterStatus(b.teams, m_gelezen.teamsGeinstalleerd ? staatUit : nietGevonden)},
    };
    // Asked only with access: without it the access request comes first.
    const bool sneltoetsenUit = s.toegang && volgt && !m_gelezen.sneltoetsenAan;
    if (!s.toegang) {
        s.bediening = knop();
        // The windowed sources' want first: the one that reads the screen.
        const bool vensterMist = BronToegang::ontbreekt(vensters, false, s.toegankelijk, s.toetsen);
        s.notitie = vensterMist
            ? QStringLiteral("Je bureaublad geeft toegang bij Instellingen \u203A Toegankelijkheid. Staat die al aan? "
                             "Zet hem uit en weer aan en klik opnieuw op Geef toegang.")
            : QStringLiteral("Je bureaublad neemt geen toetsaanslagen van Velmor Call aan. Log in met een "
                             "X11-sessie en klik opnieuw op Geef toegang.");
    } else if (sneltoetsenUit) {
        s.bediening = badge(QStringLiteral("Zet de sneltoetsen aan"), Toon::geel);
        s.notitie = QStringLiteral("Zet in ") + s.elevateNaam
            + QStringLiteral(" de sneltoetsen voor gesprekken aan: Instellingen \u203A Sneltoetsen.");
    } else {
        s.bediening = badge(QStringLiteral("Klaar"), Toon::groen);
    }
    if (b.cc) {
        if (const auto moment = b.cc->laatsteEvent())
            s.laatsteGesprek = QStringLiteral("Laatste gesprek gezien: ")
                + QLocale().toString(moment->toLocalTime(), QLocale::ShortFormat);
    }
    return s;
}

bool InstellingStaat::aandacht(int deel) const { return m_stand.aandacht.value(deel, false); }

bool InstellingStaat::toegankelijk() const { return m_stand.toegankelijk; }

bool InstellingStaat::toetsen() const { return m_stand.toetsen; }

void InstellingStaat::openDownload()
{
    if (m_diensten && m_diensten->bronnen().update)
        m_diensten->bronnen().update->openDownload();
}

void InstellingStaat::vraagToegang()
{
    if (m_diensten)
        ElevateBediening::vraagToegang(*m_diensten->bronnen().toetsen);
}

QVariantList InstellingStaat::aandachtLijst() const
{
    QVariantList uit;
    for (const bool a : m_stand.aandacht)
        uit.append(a);
    return uit;
}

QVariantList InstellingStaat::bronRijenLijst() const
{
    QVariantList uit;
    for (const Rij& r : m_stand.rijen)
        uit.append(QVariantMap{{QStringLiteral("icoon"), r.icoon},
                               {QStringLiteral("titel"), r.titel},
                               {QStringLiteral("sub"), r.sub},
                               {QStringLiteral("status"), alsMap(r.status)}});
    return uit;
}

QVariantMap InstellingStaat::bedieningMap() const { return alsMap(m_stand.bediening); }
