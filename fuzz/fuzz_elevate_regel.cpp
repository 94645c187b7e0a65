// One Elevate log line: the parser, the printed form and the caller name.
#include "FuzzHulp.h"

#include "sources/ElevateEvent.h"

VELMOR_FUZZ(elevateRegel)
{
    const QString regel = invoer.tekst();
    const auto event = ElevateEvent::parse(regel);
    if (!event)
        return;
    const QString printed = beschrijving(*event);
    // The printed form is one log line, whatever the caller controls.
    if (printed.contains(QLatin1Char('\n')) || printed.contains(QLatin1Char('\r')))
        __builtin_trap();
    event->geval();
    event->callID();
    if (const auto* ringing = std::get_if<ElevateEvent::Ringing>(&*event))
        ElevateEvent::contactName(ringing->displayName, ringing->number, ringing->huntGroup);
}
