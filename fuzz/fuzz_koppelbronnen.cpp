// The stored caller-lookup sources: read, and what is read survives being
// written and read again.
#include "FuzzHulp.h"

#include "service/VelmorClient.h"

VELMOR_FUZZ(koppelBronnen)
{
    const QList<VelmorClient::LookupBron> bronnen = VelmorClient::leesBronnen(invoer.tekst());
    if (VelmorClient::leesBronnen(VelmorClient::schrijfBronnen(bronnen)) != bronnen)
        __builtin_trap();
    VelmorClient::LookupBron::lees(invoer.json());
}
