// A block of Elevate log bytes: the line buffer as bytes arrive in pieces,
// and the events of the lines it gives.
#include "FuzzHulp.h"

#include "sources/ElevateLogLezer.h"

VELMOR_FUZZ(elevateBlok)
{
    const QByteArrayList stukken = invoer.stukken();
    const auto filter = stukken.size() % 2 ? ElevateLogLezer::Filter::alles : ElevateLogLezer::Filter::sneltoetsen;
    Regelbuffer buffer(64);
    QByteArray regels;
    for (const QByteArray& stuk : stukken) {
        const QByteArray klaar = buffer.voegToe(stuk);
        if (!klaar.isEmpty() && !klaar.endsWith('\n'))
            __builtin_trap();
        regels += klaar;
    }
    regels += buffer.rest();
    ElevateLogLezer::eventsInBlok(regels, filter);
    ElevateLogLezer::eventsInBlok(invoer.bytes(), filter);
}
