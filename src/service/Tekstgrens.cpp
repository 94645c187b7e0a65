#include "service/Tekstgrens.h"

#include "base/Geheimen.h"
#include "service/CallerProfile.h"
#include "service/GesprekData.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// How far past the cut ingekort looks for the end of a character.
constexpr qsizetype vooruit = 8;

void kort(QString& tekst)
{
    if (tekst.size() > Tekstgrens::alinea)
        tekst = Tekstgrens::ingekort(tekst, Tekstgrens::alinea);
}

void kort(std::optional<QString>& tekst)
{
    if (tekst)
        kort(*tekst);
}

void kort(Gesprek& g)
{
    for (QString* t : {&g.agent, &g.kanaal})
        kort(*t);
    for (std::optional<QString>* t :
         {&g.afsluitreden, &g.doorverbondenNaar, &g.doel, &g.sentiment, &g.intentie, &g.uitkomst, &g.samenvatting})
        kort(*t);
}

void kort(Veld& v)
{
    kort(v.sleutel);
    kort(v.waarde);
}

} // namespace

namespace Tekstgrens {

QString ingekort(const QString& tekst, qsizetype max)
{
    if (tekst.size() <= max)
        return tekst;
    // Only the stretch around the cut is looked at: a text of megabytes
    // costs no more than a short one.
    const QString stuk = tekst.left(max + vooruit);
    QTextBoundaryFinder grens(QTextBoundaryFinder::Grapheme, stuk);
    grens.setPosition(max - 1);
    qsizetype eind = grens.isAtBoundary() ? max - 1 : grens.toPreviousBoundary();
    while (eind > 0 && stuk.at(eind - 1).isSpace())
        --eind;
    return stuk.left(std::max<qsizetype>(eind, 0)) + QChar(0x2026);
}

QString getoond(QStringView tekst, qsizetype max)
{
    // ingekort reads no further than this, so the result is the same as
    // from the whole text scrubbed.
    return ingekort(Geheimen::schoon(tekst, max + vooruit), max);
}

CallerProfile ingekort(CallerProfile p)
{
    kort(p.elevateNaam);
    for (Gesprek& g : p.gesprekken)
        kort(g);
    for (Veld& v : p.crm)
        kort(v);
    if (p.details) {
        kort(p.details->gesprek);
        for (Veld& v : p.details->velden)
            kort(v);
        for (QString& tag : p.details->tags)
            kort(tag);
        for (GesprekDetails::Actie& a : p.details->acties)
            kort(a.naam);
        for (Beurt& b : p.details->transcript) {
            kort(b.rol);
            kort(b.tekst);
        }
    }
    if (auto* fout = std::get_if<CallerProfile::Fout>(&p.status))
        kort(fout->melding);
    return p;
}

Tip ingekort(Tip tip)
{
    kort(tip.vraag);
    kort(tip.tekst);
    kort(tip.bron);
    return tip;
}

} // namespace Tekstgrens
