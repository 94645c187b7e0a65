#pragma once

#include <QString>

#include <functional>

class GesprekOpname;

// The app's one way to end: running recordings are finished first, one log
// line says why, and the process ends with status 0. Nothing else is torn
// down: the desktop reclaims windows and connections.
namespace Afsluiten {

// Finishes the running recordings, logs "[app] Velmor Call gestopt" (with
// the reason, when there is one) and ends the process with status 0.
[[noreturn]] void stop(GesprekOpname& opname, const QString& reden = {});

// From here on SIGTERM, SIGINT and SIGHUP no longer end the process by
// themselves: each is kept until `vangSignalen` hands it on. Called first
// thing in main, so that a signal during start-up still ends in order.
void houdSignalenVast();
// What a process that is not the app does with them: the default again, and
// a signal kept meanwhile is raised now.
void laatSignalenLos();

// SIGTERM, SIGINT and SIGHUP call `stop` with the signal's name, on the
// event loop rather than inside the signal handler; one that came before
// this call does so at once. Needs the application object.
void vangSignalen(std::function<void(const QString& reden)> stop);

} // namespace Afsluiten
