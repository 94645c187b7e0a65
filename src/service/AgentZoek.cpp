/*
 * Cuts the blanks off both ends of the search text, lower-cases it once and keeps the agents whose
 * lower-cased name contains it.
 */
#include "service/AgentZoek.h"

#include <QLocale>

#include <algorithm>
#include <iterator>

QList<VelmorClient::Agent> AgentZoek::filter(const QList<VelmorClient::Agent>& agents, const QString& zoek)
{
    qsizetype van = 0, tot = zoek.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (van < tot && blank(zoek.at(van)))
        ++van;
    while (tot > van && blank(zoek.at(tot - 1)))
        --tot;
    // An empty text ends here too: neither loop moves, and both bounds are 0.
    if (van == tot)
        return agents;
    const QLocale taal;
    const QString gezocht = taal.toLower(zoek.mid(van, tot - van));
    QList<VelmorClient::Agent> uit;
    std::copy_if(agents.begin(), agents.end(), std::back_inserter(uit),
                 [&](const VelmorClient::Agent& a) { return taal.toLower(a.naam).contains(gezocht); });
    return uit;
}
