#pragma once

#include <QString>

namespace Start {

// The app's version as built ("?" when the build gave none).
QString versie();

// The log file of a desktop start: $XDG_STATE_HOME/Velmor Call/velmor-call.log.
QString logPad();

// When standard output goes nowhere a person can read (the null device, or the
// journal a desktop session hands its apps), appends standard output and
// standard error to the log file instead and returns true. From a terminal or
// a pipe nothing changes and it returns false.
bool leidUitvoerOm();

// With no session bus named, the D-Bus libraries start one of their own for
// the X display (through dbus-launch), and it outlives the app. Names the
// user's standard bus when it is there, else no bus at all, before anything
// asks for one. A bus named by the caller stays.
void kiesSessieBus();

} // namespace Start
