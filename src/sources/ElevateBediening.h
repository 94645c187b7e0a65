#pragma once

#include "platform/KeyEvents.h"
#include "platform/Workspace.h"
#include "sources/ElevateEvent.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Call control for Elevate UC and Ascend, which take it only from their own
// global hotkeys: posts the hotkey of an action, and reads from the
// softphone's settings whether those hotkeys are switched on. GUI thread only.
namespace ElevateBediening {

// The softphone's settings files: "storage" beside every log folder, in the
// order of the log folders.
const QStringList& instellingen();

// Posts the hotkey of the action when Elevate registered it (`sneltoetsen`:
// the bindings it reported, the coordinator's elevateSneltoetsen()) and an
// Elevate brand runs; a hotkey Elevate does not hold would land in whatever
// window has focus. False only when key presses cannot be posted.
bool doe(ElevateActie actie, const QSet<QString>& sneltoetsen, KeyEvents& toetsen = KeyEvents::systeem(),
         Workspace& workspace = Workspace::systeem());

// The settings text switches the call hotkeys on.
bool aanIn(const QString& tekst);
// The settings file switches the call hotkeys on. A file is read again only
// once its modification time changed; a missing one counts as off.
bool aan(const QString& bestand);

// The desktop has no prompt for posting key presses: logs what is missing.
void vraagToegang(KeyEvents& toetsen = KeyEvents::systeem());

} // namespace ElevateBediening
