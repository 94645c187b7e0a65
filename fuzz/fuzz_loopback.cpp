// The listener's request reading: bytes up to the first line feed, at most
// one request line long, as the address of a callback.
#include "FuzzHulp.h"

#include "service/LoopbackServer.h"

VELMOR_FUZZ(loopback)
{
    const QByteArray bytes = invoer.bytes();
    const QByteArray regel = *LoopbackServer::verzoekRegel(bytes, true);
    if (regel.size() > LoopbackServer::maxRegel)
        __builtin_trap();
    if (const auto adres = LoopbackServer::callbackAdres(regel)) {
        if (adres->host() != QLatin1String("127.0.0.1"))
            __builtin_trap();
        QUrlQuery(*adres).queryItems(QUrl::FullyDecoded);
    }
}
