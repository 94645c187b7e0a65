// The service's conversation data: every reader of it, on any JSON.
#include "FuzzHulp.h"

#include "service/GesprekData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void leesAlles(const QJsonValue& waarde)
{
    leesDatum(waarde);
    waardeTekst(waarde);
    geheelGetal(waarde);
    objectenLijst(waarde);
    if (const auto g = Gesprek::lees(waarde)) {
        g->isDoorverbonden();
        g->velmorURL();
    }
    Beurt::lees(waarde, 3);
    Tip::lees(waarde);
    GesprekDetails::lees(waarde);
    Veld::lees(QStringLiteral("sleutel"), waarde, Veld::crm);
    if (waarde.isObject()) {
        leesVelden(waarde.toObject(), Veld::velmor);
        leesVelden(waarde.toObject(), Veld::crm, {QStringLiteral("id")});
    }
}

} // namespace

VELMOR_FUZZ(gesprekData)
{
    const QJsonValue json = invoer.json();
    leesAlles(json);
    // One level down as well: lists of conversations and objects of fields.
    if (json.isArray())
        for (const QJsonValue& v : json.toArray())
            leesAlles(v);
    if (json.isObject())
        for (const QJsonValue& v : json.toObject())
            leesAlles(v);
}
