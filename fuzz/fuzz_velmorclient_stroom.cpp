// An event-stream answer arriving in pieces: the response to request 7.
#include "FuzzHulp.h"

#include "service/VelmorClient.h"

VELMOR_FUZZ(velmorClientStroom)
{
    const QByteArray bericht = VelmorClient::leesStroom(invoer.stukken(), 7);
    if (!bericht.isEmpty())
        VelmorClient::leesToolAntwoord(200, bericht);
}
