#include "sources/TelefonieDetectie.h"

#include "base/Log.h"

#include <QStringList>

TelefonieDetectie TelefonieDetectie::nu(const ElevateLogLezer::Status& status, Workspace& workspace)
{
    const auto* volgt = std::get_if<ElevateLogLezer::Volgt>(&status);
    if (!volgt)
        return elevateMerken(workspace).isEmpty() ? TelefonieDetectie(Geen{}) : TelefonieDetectie(ElevateZonderLog{});
    for (const ElevateMerk& merk : ElevateMerk::alle())
        if (volgt->merken.contains(merk.naam) && workspace.draait(merk.bundleID))
            return Elevate{true};
    return Elevate{false};
}

QList<ElevateMerk> TelefonieDetectie::elevateMerken(Workspace& workspace)
{
    QList<ElevateMerk> merken;
    for (const ElevateMerk& merk : ElevateMerk::alle())
        if (workspace.isGeinstalleerd(merk.bundleID) || workspace.draait(merk.bundleID))
            merken.append(merk);
    return merken;
}

QString TelefonieDetectie::elevateNaam(const ElevateLogLezer::Status& status, Workspace& workspace)
{
    if (const auto* volgt = std::get_if<ElevateLogLezer::Volgt>(&status))
        return volgt->merken.join(QStringLiteral(" en "));
    QStringList namen;
    for (const ElevateMerk& merk : elevateMerken(workspace))
        namen.append(merk.naam);
    return namen.isEmpty() ? ElevateMerk::alle().front().naam : namen.join(QStringLiteral(" of "));
}

void TelefonieDetectie::openElevate(Workspace& workspace)
{
    const QList<ElevateMerk> merken = elevateMerken(workspace);
    workspace.openApp((merken.isEmpty() ? ElevateMerk::alle().front() : merken.front()).bundleID);
}

QString beschrijving(const TelefonieDetectie& detectie)
{
    if (const auto* elevate = std::get_if<TelefonieDetectie::Elevate>(&detectie))
        return QStringLiteral("elevate(draait: %1)").arg(Log::tekst(elevate->draait));
    if (std::holds_alternative<TelefonieDetectie::Zoekt>(detectie))
        return QStringLiteral("zoekt");
    if (std::holds_alternative<TelefonieDetectie::ElevateZonderLog>(detectie))
        return QStringLiteral("elevateZonderLog");
    return QStringLiteral("geen");
}
