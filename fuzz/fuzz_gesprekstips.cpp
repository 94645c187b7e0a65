// The service's answer to a tips poll.
#include "FuzzHulp.h"

#include "service/GespreksTips.h"

VELMOR_FUZZ(gespreksTips) { GespreksTips::leesTips(invoer.json()); }
