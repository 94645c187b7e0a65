#pragma once

#include <QStringList>

// Diagnostic tools started from a terminal with one flag in place of the
// normal start-up.
namespace Debug {

// Runs the tool whose flag is on the command line (`args` as the process got
// them, the program first). A tool that finishes at once ends the process
// itself; false means no flag applied and the app starts as usual.
bool runIfRequested(const QStringList& args);

} // namespace Debug
