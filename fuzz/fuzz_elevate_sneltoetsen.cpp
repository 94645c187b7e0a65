// The softphone's settings file: whether its call hotkeys are on.
#include "FuzzHulp.h"

#include "sources/ElevateBediening.h"

VELMOR_FUZZ(elevateSneltoetsen) { ElevateBediening::aanIn(invoer.tekst()); }
