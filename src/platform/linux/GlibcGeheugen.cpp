#include "platform/Geheugen.h"

#include <malloc.h>

void Geheugen::geefTerug() { malloc_trim(0); }
