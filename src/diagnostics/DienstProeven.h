#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class Klok;
class VelmorClient;

// Probes of the service with the user's own sign-in or key. Each prints what
// it finds and gives the exit status; the service's failures are findings,
// never a reason to stop early.
namespace Debug {

// The live tips of the newest conversation with the number; 1 when there is
// no conversation.
QCoro::Task<int> tipsProef(VelmorClient& client, Klok& klok, QString nummer);

// The stored lookup sources, and what the service gives for the agent's
// caller lookup. The token itself is never printed: only its length.
QCoro::Task<int> lookupLinkProef(VelmorClient& client, QString agent);

// A whole caller lookup with the seconds since `begin` (the clock's
// monotonic milliseconds) on every state, then the newest conversation's
// agent and analysis keys.
QCoro::Task<int> lookupProef(VelmorClient& client, Klok& klok, QString nummer, qint64 begin);

} // namespace Debug
