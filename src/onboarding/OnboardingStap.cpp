#include "onboarding/OnboardingStap.h"

#include <array>

namespace {

struct Rij {
    const char* naam;
    const char* titel;
};

// In the order of OnboardingStap::Waarde; the welcome step has no title.
constexpr std::array<Rij, 7> rijen{{
    {"Welkom", ""},
    {"Telefoonsysteem", "Je telefoonsysteem"},
    {"Inloggen bij Velmor", "Inloggen bij Velmor"},
    {"Bron van je bellers", "Waar komen je bellers vandaan?"},
    {"Wanneer tonen", "Wanneer wil je de kaart zien?"},
    {"Bediening", "Opnemen vanaf de kaart"},
    {"Klaar", "Je bent klaar."},
}};

const Rij& rij(int stap) { return rijen.at(size_t(OnboardingStap::vanRuw(stap).value_or(OnboardingStap::welkom))); }

} // namespace

std::optional<OnboardingStap::Waarde> OnboardingStap::vanRuw(int ruw)
{
    if (ruw < welkom || ruw > klaar)
        return std::nullopt;
    return Waarde(ruw);
}

QString OnboardingStap::naam(int stap) { return QString::fromUtf8(rij(stap).naam); }
QString OnboardingStap::titel(int stap) { return QString::fromUtf8(rij(stap).titel); }

QVariantList OnboardingStap::zijbalk()
{
    QVariantList stappen;
    for (const Waarde stap : genummerd())
        stappen.append(stap);
    stappen.append(int(klaar));
    return stappen;
}
