// The service's answers: a tool call with its status, a caller lookup, the
// list of agents.
#include "FuzzHulp.h"

#include "service/VelmorClient.h"

VELMOR_FUZZ(velmorClientAntwoord)
{
    const QByteArray body = invoer.bytes();
    for (const int status : {200, 401, 500}) {
        const auto uitkomst = VelmorClient::leesToolAntwoord(status, body);
        if (const auto* waarde = std::get_if<QJsonValue>(&uitkomst))
            VelmorClient::leesAgents(*waarde);
        if (const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst))
            VelmorClient::isOnbekendeTool(fout->tekst);
    }
    VelmorClient::leesLookup(body);
    VelmorClient::leesAgents(invoer.json());
}
