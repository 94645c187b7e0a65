#pragma once

#include "diagnostics/Debug.h"

namespace Debug {

// Records what the target process plays and the microphone for some seconds,
// prints what the recorder saw and gives the exit status.
int opnameTest(const OpnameTest& test);

} // namespace Debug
