// The vault's stored content.
#include "FuzzHulp.h"

#include "service/Kluis.h"

VELMOR_FUZZ(kluis) { Kluis::leesInhoud(invoer.bytes()); }
