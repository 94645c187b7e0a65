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

// SIGTERM, SIGINT and SIGHUP call `stop` with the signal's name, on the
// event loop rather than inside the signal handler.
void vangSignalen(std::function<void(const QString& reden)> stop);

} // namespace Afsluiten
