// Texts of softphone windows (Xelion, 3CX, Teams) as numbers, timers and
// button meanings.
#include "FuzzHulp.h"

#include "sources/AXLezer.h"
#include "sources/DriecxVenster.h"
#include "sources/XelionVenster.h"

#include <QRegularExpression>

VELMOR_FUZZ(vensterTekst)
{
    QStringList teksten;
    for (const QByteArray& stuk : invoer.stukken())
        teksten.append(QString::fromUtf8(stuk));
    // A number is what can be dialled: an optional plus and ASCII digits.
    if (const auto nummer = XelionVenster::nummer(teksten)) {
        static const QRegularExpression kiesbaar(QStringLiteral("^\\+?[0-9]+$"));
        if (!kiesbaar.match(*nummer).hasMatch())
            __builtin_trap();
    }
    for (const QString& tekst : std::as_const(teksten)) {
        AXLezer::isTimer(tekst);
        const QString label = tekst.toLower();
        DriecxVenster::isGespreksLabel(label);
        for (const ElevateActie actie : alleActies)
            DriecxVenster::noemt(label, actie);
    }
}
