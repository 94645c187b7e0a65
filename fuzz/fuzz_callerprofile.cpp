// A caller profile built from whatever the service and the CRM send, and
// every view the card reads of it.
#include "FuzzHulp.h"

#include "service/CallerProfile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTextBoundaryFinder>

VELMOR_FUZZ(callerProfile)
{
    const QJsonObject json = invoer.json().toObject();
    CallerProfile p;
    p.status = CallerProfile::Klaar{};
    p.nummer = json.value(QLatin1String("nummer")).toString();
    if (const auto naam = waardeTekst(json.value(QLatin1String("naam"))))
        p.elevateNaam = naam;
    for (const QJsonValue& v : json.value(QLatin1String("gesprekken")).toArray())
        if (const auto g = Gesprek::lees(v))
            p.gesprekken.append(*g);
    p.details = GesprekDetails::lees(json.value(QLatin1String("details")));
    p.crm = leesVelden(json.value(QLatin1String("crm")).toObject(), Veld::crm);

    p.laatste();
    p.eerder();
    p.alleVelden();
    p.naam();
    p.bedrijf();
    // Two letters at most, each of which may take more than one code unit.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, p.initialen());
    int aantal = 0;
    while (letters.toNextBoundary() > 0)
        ++aantal;
    if (aantal > 2)
        __builtin_trap();
    p.crmLink();
    p.statusNaam();
    for (const char* eigenschap : {"laatste", "eerder", "alleVelden", "details", "crmLink"})
        CallerProfile::staticMetaObject.property(CallerProfile::staticMetaObject.indexOfProperty(eigenschap))
            .readOnGadget(&p);
    CallerProfile::url(p.nummer);
    mooiNummer(p.nummer);
    mooiNummer(invoer.tekst());
}
