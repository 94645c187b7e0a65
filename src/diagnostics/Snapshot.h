#pragma once

#include <QString>

namespace Debug {

// Draws the caller card in twelve states, the settings window's six sections
// and the onboarding's seven steps, off screen, into PNG files in `map`
// (made with its parents). Standard output stays empty; every file that
// could not be written gets a line on standard error. 0 when all 25 were
// written, else 1. Makes its own application object: call it before one
// exists.
int snapshot(const QString& map, int& argc, char* argv[]);

} // namespace Debug
