// The OAuth server's answers: registration, tokens, and the browser's
// callback as the listener passes it on.
#include "FuzzHulp.h"

#include "service/LoopbackServer.h"
#include "service/VelmorOAuth.h"

VELMOR_FUZZ(velmorOAuth)
{
    const QJsonObject body = QJsonDocument::fromJson(invoer.bytes()).object();
    for (const int status : {200, 201, 400}) {
        VelmorOAuth::leesRegistratie(status, body);
        VelmorOAuth::leesTokens(status, body, 1'800'000'000'000);
    }
    if (const auto adres = LoopbackServer::callbackAdres(invoer.bytes()))
        VelmorOAuth::beoordeel(QUrlQuery(*adres), QStringLiteral("s7aTe"), QStringLiteral("https://auth.example"));
    VelmorOAuth::beoordeel(QUrlQuery(invoer.tekst()), QStringLiteral("s7aTe"), QStringLiteral("https://auth.example"));
}
