#include "settings/KaartKeuzes.h"

#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "settings/InstellingStaat.h"

namespace {
const QStringList demoNamen = {QStringLiteral("In gesprek"), QStringLiteral("Gaat over"), QStringLiteral("Met tips")};
} // namespace

KaartKeuzes::KaartKeuzes(QObject* ouder) : DeelModel(ouder) {}

KaartKeuzes::KaartKeuzes(InstellingStaat& staat, QObject* ouder) : DeelModel(ouder) { setStaat(&staat); }

const DeelModel::Keuzes& KaartKeuzes::sluitKeuzes()
{
    static const Keuzes keuzes = {
        {QStringLiteral("Laten staan"), 0},
        {QStringLiteral("Na 5 seconden sluiten"), 5},
        {QStringLiteral("Na 15 seconden sluiten"), 15},
        {QStringLiteral("Na 1 minuut sluiten"), 60},
    };
    return keuzes;
}

void KaartKeuzes::verbind()
{
    connect(bronnen().instellingen, &Instellingen::waardenGewijzigd, this, &KaartKeuzes::gewijzigd);
}

bool KaartKeuzes::toonInkomend() const { return verbonden() && bronnen().instellingen->toonInkomend(); }
void KaartKeuzes::setToonInkomend(bool aan)
{
    if (verbonden())
        bronnen().instellingen->setToonInkomend(aan);
}
bool KaartKeuzes::toonUitgaand() const { return verbonden() && bronnen().instellingen->toonUitgaand(); }
void KaartKeuzes::setToonUitgaand(bool aan)
{
    if (verbonden())
        bronnen().instellingen->setToonUitgaand(aan);
}
bool KaartKeuzes::toonBijOvergaan() const { return verbonden() && bronnen().instellingen->toonBijOvergaan(); }
void KaartKeuzes::setToonBijOvergaan(bool aan)
{
    if (verbonden() && toonInkomend())
        bronnen().instellingen->setToonBijOvergaan(aan);
}

QString KaartKeuzes::menuRegel() const
{
    if (!verbonden() || (toonInkomend() && toonUitgaand()))
        return {};
    return QStringLiteral("Gesprekken waarvoor de popup uit staat, vind je na het opnemen terug in het systeemvak "
                          "\u203A Laatste beller tonen.");
}

QString KaartKeuzes::weergave() const { return verbonden() ? bronnen().instellingen->weergave() : QString(); }
void KaartKeuzes::setWeergave(const QString& weergave)
{
    if (verbonden())
        bronnen().instellingen->setWeergave(weergave);
}

QStringList KaartKeuzes::sluitItems() const { return teksten(sluitKeuzes()); }

int KaartKeuzes::sluitIndex() const
{
    return verbonden() ? index(sluitKeuzes(), bronnen().instellingen->sluitNaSeconden()) : -1;
}

void KaartKeuzes::kiesSluiten(int index)
{
    if (verbonden() && index >= 0 && index < sluitKeuzes().size())
        bronnen().instellingen->setSluitNaSeconden(sluitKeuzes()[index].second);
}

bool KaartKeuzes::geluid() const { return verbonden() && bronnen().instellingen->geluid(); }
void KaartKeuzes::setGeluid(bool aan)
{
    if (verbonden())
        bronnen().instellingen->setGeluid(aan);
}

QStringList KaartKeuzes::demoKnoppen() const { return demoNamen; }

void KaartKeuzes::demo(int knop)
{
    if (!verbonden() || !bronnen().cc || knop < 0 || knop >= demoNamen.size())
        return;
    // No profile: the coordinator uses its sample caller.
    switch (knop) {
    case 0:
        bronnen().cc->demo(Lijn::Staat::inGesprek);
        break;
    case 1:
        bronnen().cc->demo(Lijn::Staat::overgaan);
        break;
    default:
        bronnen().cc->demo(Lijn::Staat::inGesprek, std::nullopt, DemoData::tips());
        break;
    }
}
