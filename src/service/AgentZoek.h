#pragma once

#include "service/VelmorClient.h"

#include <QList>
#include <QString>

// The search over a list of the account's agents that both windows offer.
namespace AgentZoek {

// The agents whose name holds `zoek` (trimmed of spaces and tabs, a line
// break stays; any case, by the locale), in their order; all of them for a
// search that is blank.
QList<VelmorClient::Agent> filter(const QList<VelmorClient::Agent>& agents, const QString& zoek);

} // namespace AgentZoek
