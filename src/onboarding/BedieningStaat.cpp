#include "onboarding/BedieningStaat.h"

#include "onboarding/TelefonieStaat.h"
#include "platform/KeyEvents.h"
#include "sources/ElevateBediening.h"

#include <algorithm>

BedieningStaat::BedieningStaat(QObject* ouder) : QObject(ouder) {}

void BedieningStaat::begin(const OnboardingDiensten::Bronnen& bronnen, bool voorbeeld, TelefonieStaat& telefonie)
{
    m_b = bronnen;
    m_voorbeeld = voorbeeld;
    m_telefonie = &telefonie;
    // Its rows name the Elevate the phone system found.
    connect(&telefonie, &TelefonieStaat::gewijzigd, this, &BedieningStaat::gewijzigd);
    if (voorbeeld) {
        m_toegang = true;
        m_sneltoetsen = true;
    } else {
        m_toegang = leesToegang();
        m_sneltoetsen = leesSneltoetsen();
    }
    Q_EMIT gewijzigd();
}

void BedieningStaat::ververs()
{
    if (m_voorbeeld)
        return;
    const bool toegang = leesToegang();
    const bool sneltoetsen = leesSneltoetsen();
    if (toegang == m_toegang && sneltoetsen == m_sneltoetsen)
        return;
    m_toegang = toegang;
    m_sneltoetsen = sneltoetsen;
    Q_EMIT gewijzigd();
}

bool BedieningStaat::leesToegang() const
{
    // What Elevate's hotkeys need; the watchers show their own access.
    KeyEvents* toetsen = m_b.toetsen;
    return toetsen && toetsen->toegang();
}

bool BedieningStaat::leesSneltoetsen() const
{
    if (!m_b.elevateInstellingen)
        return false;
    const QStringList bestanden = m_b.elevateInstellingen();
    return std::any_of(bestanden.cbegin(), bestanden.cend(),
                       [](const QString& bestand) { return ElevateBediening::aan(bestand); });
}

QString BedieningStaat::elevateNaam() const { return m_telefonie ? m_telefonie->elevateNaam() : QString(); }

QList<std::pair<QString, QString>> BedieningStaat::toetsen()
{
    // What the card posts to Elevate on Linux.
    return {{QStringLiteral("Opnemen"), QStringLiteral("Ctrl+Shift+A")},
            {QStringLiteral("Weigeren"), QStringLiteral("Ctrl+Shift+D")},
            {QStringLiteral("Ophangen"), QStringLiteral("Ctrl+Shift+H")}};
}

QVariantList BedieningStaat::toetsenQml() const
{
    QVariantList uit;
    for (const auto& [label, toets] : toetsen())
        uit.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("toets"), toets}});
    return uit;
}

QList<SysteemRegel> BedieningStaat::regels(bool toegang, bool sneltoetsen, const QString& naam)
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

QVariantList BedieningStaat::regelsQml() const
{
    QVariantList uit;
    for (const SysteemRegel& regel : regels(m_toegang, m_sneltoetsen, elevateNaam()))
        uit.append(regel.kaart());
    return uit;
}

QString BedieningStaat::hint() const
{
    if (m_toegang)
        return {};
    return QStringLiteral("Velmor Call drukt toetsen in via X11. Log je in met Wayland, kies dan bij het inloggen een "
                          "X11-sessie en klik opnieuw op Geef toegang.");
}

QString BedieningStaat::voetnoot() const
{
    return QStringLiteral("De app drukt alleen een toets in als ") + elevateNaam()
        + QStringLiteral(" er op dat moment naar luistert.");
}
