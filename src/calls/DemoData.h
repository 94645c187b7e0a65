#pragma once

#include "calls/Lijn.h"
#include "service/CallerProfile.h"
#include "service/GesprekData.h"

#include <QDateTime>
#include <QList>

// The made-up caller of demo calls, the onboarding's sample card and the
// snapshots: one profile and three tips, with times relative to `nu`.
namespace DemoData {

CallerProfile profiel(bool samenvattingKlaar, const QDateTime& nu = QDateTime::currentDateTimeUtc());
QList<Tip> tips();
// A line of the made-up caller on the main number through the group
// "Velmor", ringing since `overgaanGeleden` seconds before `nu`; answered
// 42 seconds before `nu` unless it still rings, and ended at `nu` when ended.
Lijn lijn(const QString& id, Lijn::Staat staat, CallerProfile profiel, const QDateTime& nu, int overgaanGeleden);

} // namespace DemoData
