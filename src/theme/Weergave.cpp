/*
 * Maps the appearance setting between enum values and stored text; vanTekst compares against
 * tekst, so it accepts exactly what tekst writes, and huidig and geldend turn anything it rejects
 * into systeem.
 */
#include "theme/Weergave.h"

#include "base/Instellingen.h"

QString Weergave::tekst(Waarde w)
{
    switch (w) {
    case licht:
        return QStringLiteral("licht");
    case donker:
        return QStringLiteral("donker");
    case systeem:
        // Falls to the shared return below, which also answers for a value outside the enum.
        break;
    }
    return QStringLiteral("systeem");
}

std::optional<Weergave::Waarde> Weergave::vanTekst(const QString& t)
{
    for (Waarde w : alle())
        if (t == tekst(w))
            return w;
    return std::nullopt;
}

Weergave::Waarde Weergave::huidig(const Instellingen& instellingen)
{
    return vanTekst(instellingen.weergave()).value_or(systeem);
}

Weergave::Waarde Weergave::huidig() { return huidig(Instellingen::shared()); }

QString Weergave::geldend(const QString& opgeslagen) { return tekst(vanTekst(opgeslagen).value_or(systeem)); }

QStringList Weergave::waarden()
{
    QStringList lijst;
    for (Waarde w : alle())
        lijst << tekst(w);
    return lijst;
}
