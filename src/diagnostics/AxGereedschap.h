#pragma once

#include "diagnostics/Debug.h"

class Accessibility;
class KeyEvents;
class Klok;

// The tools that look at other apps' windows through the desktop's
// accessibility. They run on the GUI thread and wait for the accessibility
// thread: in this mode nothing else needs the GUI thread.
namespace Debug {

// "AXIsProcessTrusted=<bool> CGPreflightPostEventAccess=<bool>": the
// accessibility bus answers and is switched on; the display takes key presses.
QString toegangsRegel(Accessibility& ax, KeyEvents& toetsen);

// Writes "<n> ms, <n> regels" for each of five dumps of the app.
void axTijd(Accessibility& ax, const AxTijd& tool);

// Writes "<pid> <id> <name>: [<titles>]" for every app whose label names a
// browser or 3CX.
void axTitels(Accessibility& ax, const AxTitels& tool);

// Writes "toegang=<bool>" and then, until the time is up, a block with a
// time stamp for every change of the app's dump.
void axVolg(Accessibility& ax, const AxVolg& tool, Klok& klok);

// Texts as a list: ["a", "b"].
QString tussenHaken(const QStringList& teksten);

} // namespace Debug
