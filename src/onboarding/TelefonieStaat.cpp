#include "onboarding/TelefonieStaat.h"

#include "base/Klok.h"
#include "base/Log.h"
#include "platform/Workspace.h"
#include "sources/ElevateMerk.h"
#include "sources/XelionVenster.h"

namespace {

using Status = VensterBron::Status;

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

bool elevateVerborgen(const TelefonieStaat::Stand& s)
{
    return std::holds_alternative<TelefonieDetectie::Geen>(s.detectie) && !s.voorbeeld && s.xelionAanwezig;
}

} // namespace

bool TelefonieStaat::Stand::luistert() const
{
    return !voorbeeld && (xelion == Status::luistert || driecx == Status::luistert || teams == Status::luistert);
}

QList<SysteemBlok> TelefonieStaat::blokken(const Stand& s)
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

QString TelefonieStaat::voetnoot(const Stand& s)
{
    if (elevateVerborgen(s))
        return QStringLiteral("Bel je met Elevate UC, Ascend, Xelion, 3CX of Microsoft Teams? Open de app, dan vindt "
                              "Velmor Call hem vanzelf. Een ander systeem? Laat het je contactpersoon bij Velmor "
                              "weten.");
    return QStringLiteral("Gebruik je een ander telefoonsysteem? Laat het je contactpersoon bij Velmor weten.");
}

QString TelefonieStaat::detectieTekst(const Stand& s)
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

TelefonieStaat::TelefonieStaat(QObject* ouder) : QObject(ouder) {}

void TelefonieStaat::begin(const OnboardingDiensten::Bronnen& bronnen, bool voorbeeld, Klok& klok)
{
    m_b = bronnen;
    m_voorbeeld = voorbeeld;
    m_klok = &klok;
    if (voorbeeld) {
        m_detectie = TelefonieDetectie::Elevate{true};
        m_elevateNaam = QStringLiteral("Elevate UC");
        Q_EMIT gewijzigd();
        return;
    }
    m_elevateNaam = leesElevateNaam();
    m_xelionGeinstalleerd = leesXelionGeinstalleerd();
    for (VensterBron* v : {m_b.xelion, m_b.driecx, m_b.teams})
        if (v)
            connect(v, &VensterBron::statusGewijzigd, this, &TelefonieStaat::gewijzigd);
    Q_EMIT gewijzigd();
}

void TelefonieStaat::ververs()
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
    // While searching, the step's own work detects.
    if (!zoekt())
        zet(m_detectie, detecteer());
    zet(m_elevateNaam, leesElevateNaam());
    zet(m_xelionGeinstalleerd, leesXelionGeinstalleerd());
    if (anders)
        Q_EMIT gewijzigd();
}

void TelefonieStaat::bijStap(bool hier)
{
    m_zoeken.annuleer();
    if (m_voorbeeld || !hier || !zoekt())
        return;
    m_zoeken.start([self = QPointer(this)](Token token) -> QCoro::Task<> {
        if (self)
            co_await self->zoek(std::move(token));
    });
}

QCoro::Task<> TelefonieStaat::zoek(Token token)
{
    QPointer self(this);
    // The clock is held guarded across the wait: it may go first.
    QPointer<Klok> klok = m_klok;
    if (!klok)
        co_return;
    auto slapen = klok->slaap(zoekTijd, std::move(token));
    co_await slapen;
    // Cut short or not, the search ends in a detection.
    if (!self || !self->zoekt())
        co_return;
    self->m_detectie = self->detecteer();
    print(QStringLiteral("[onboarding] gevonden: ") + beschrijving(self->m_detectie));
    Q_EMIT self->gewijzigd();
}

TelefonieDetectie TelefonieStaat::detecteer() const
{
    if (!m_b.workspace)
        return TelefonieDetectie::Geen{};
    return TelefonieDetectie::nu(m_b.elevateStatus ? m_b.elevateStatus() : ElevateLogLezer::Status{}, *m_b.workspace);
}

QString TelefonieStaat::leesElevateNaam() const
{
    if (!m_b.workspace)
        return ElevateMerk::alle().front().naam;
    return TelefonieDetectie::elevateNaam(m_b.elevateStatus ? m_b.elevateStatus() : ElevateLogLezer::Status{},
                                          *m_b.workspace);
}

bool TelefonieStaat::leesXelionGeinstalleerd() const
{
    Workspace* workspace = m_b.workspace;
    return workspace && XelionVenster::isGeinstalleerd(*workspace);
}

TelefonieStaat::Stand TelefonieStaat::stand() const
{
    Stand s;
    s.detectie = m_detectie;
    s.elevateNaam = m_elevateNaam;
    s.voorbeeld = m_voorbeeld;
    if (m_voorbeeld)
        return s;
    s.xelion = m_b.xelion ? m_b.xelion->status() : Status::geenApp;
    s.driecx = m_b.driecx ? m_b.driecx->status() : Status::geenApp;
    s.teams = m_b.teams ? m_b.teams->status() : Status::geenApp;
    s.xelionAanwezig = m_xelionGeinstalleerd || s.xelion != Status::geenApp;
    return s;
}

QVariantList TelefonieStaat::blokkenQml() const
{
    QVariantList uit;
    for (const SysteemBlok& blok : blokken(stand()))
        uit.append(blok.kaart());
    return uit;
}
