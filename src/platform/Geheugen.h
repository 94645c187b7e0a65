#pragma once

// The process's heap. After a burst of work the C library keeps the memory it
// freed for later use; a companion that runs all day hands it back.
namespace Geheugen {

// Returns the free heap memory to the system; harmless when there is none.
void geefTerug();

} // namespace Geheugen
