#include "settings/InstellingDeel.h"

#include <array>

namespace {

struct Rij {
    const char* ruw;
    const char* label;
    const char* symbool;
    const char* titel;
    const char* subtitel;
};

// In the order of InstellingDeel::Waarde.
constexpr std::array<Rij, 6> rijen{{
    {"telefonie", "Telefoonsysteem", "phone", "Je telefoonsysteem",
     "Velmor Call kijkt mee met je telefoon. Zo weet de app wanneer die overgaat, wanneer je opneemt en wanneer je "
     "zelf belt."},
    {"velmor", "Velmor", "person.badge.key", "Koppeling met Velmor",
     "Hiermee vindt de app het gesprek dat de beller net met je AI-agent voerde. Alleen lezen, net als de "
     "Claude-connector."},
    {"bellers", "Bron van je bellers", "person.text.rectangle", "Waar komen je bellers vandaan?",
     "Kies de agents die je bellers opzoeken in je CRM. Dan zie je naam, bedrijf en klantgegevens op de kaart."},
    {"kaart", "Popup", "rectangle.on.rectangle", "Wanneer en hoe de popup verschijnt",
     "De popup schuift rechtsboven in beeld. Kies bij welke gesprekken, hoe hij eruitziet en wanneer hij weer "
     "sluit."},
    {"opnemen", "Gesprekken opnemen", "record.circle", "Gesprekken opnemen",
     "Neem gesprekken in Microsoft Teams op, vanaf het opnemen tot het ophangen. Per gesprek één bestand op deze "
     "computer: jij links, de beller rechts."},
    {"algemeen", "Algemeen", "gearshape", "Algemeen", "Opstarten, updates en de rest."},
}};

const Rij& rij(int deel) { return rijen.at(size_t(deel >= 0 && deel < int(rijen.size()) ? deel : 0)); }

} // namespace

QVariantList InstellingDeel::alleDelen()
{
    QVariantList delen;
    for (const Waarde deel : alle())
        delen.append(int(deel));
    return delen;
}

QString InstellingDeel::ruw(Waarde deel) { return QString::fromLatin1(rij(deel).ruw); }

std::optional<InstellingDeel::Waarde> InstellingDeel::vanRuw(const QString& ruw)
{
    for (const Waarde deel : alle())
        if (ruw == QLatin1String(rij(deel).ruw))
            return deel;
    return std::nullopt;
}

QString InstellingDeel::label(int deel) { return QString::fromUtf8(rij(deel).label); }
QString InstellingDeel::symbool(int deel) { return QString::fromLatin1(rij(deel).symbool); }
QString InstellingDeel::titel(int deel) { return QString::fromUtf8(rij(deel).titel); }
QString InstellingDeel::subtitel(int deel) { return QString::fromUtf8(rij(deel).subtitel); }
