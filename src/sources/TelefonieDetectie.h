#pragma once

#include "platform/Workspace.h"
#include "sources/ElevateLogLezer.h"
#include "sources/ElevateMerk.h"

#include <QList>
#include <QString>

#include <variant>

// The cases of TelefonieDetectie; use them as TelefonieDetectie::Elevate and
// so on.
namespace TelefonieDetectieGevallen {

// The log of an Elevate brand is being followed; `draait`: a followed brand runs.
struct Elevate {
    bool draait = false;
    bool operator==(const Elevate&) const = default;
};
// Still looking: the onboarding's waiting state, never the outcome of nu().
struct Zoekt {
    bool operator==(const Zoekt&) const = default;
};
// A brand is installed or runs, but none of its logs is followed.
struct ElevateZonderLog {
    bool operator==(const ElevateZonderLog&) const = default;
};
// No brand is installed or running.
struct Geen {
    bool operator==(const Geen&) const = default;
};

} // namespace TelefonieDetectieGevallen

// Which softphone of the Elevate family is there, for the status menu and
// the windows. The Elevate status is the coordinator's elevateStatus().
struct TelefonieDetectie : std::variant<TelefonieDetectieGevallen::Elevate, TelefonieDetectieGevallen::Zoekt,
                                        TelefonieDetectieGevallen::ElevateZonderLog, TelefonieDetectieGevallen::Geen> {
    using Elevate = TelefonieDetectieGevallen::Elevate;
    using Zoekt = TelefonieDetectieGevallen::Zoekt;
    using ElevateZonderLog = TelefonieDetectieGevallen::ElevateZonderLog;
    using Geen = TelefonieDetectieGevallen::Geen;

    using variant::variant;
    bool operator==(const TelefonieDetectie&) const = default;
    bool operator<(const TelefonieDetectie&) const = delete;

    static TelefonieDetectie nu(const ElevateLogLezer::Status& status, Workspace& workspace = Workspace::systeem());
    // The brands that are installed or run, in brand order.
    static QList<ElevateMerk> elevateMerken(Workspace& workspace = Workspace::systeem());
    // "Elevate UC en Ascend" for the brands followed, else "Elevate UC of
    // Ascend" for the brands present, else "Elevate UC".
    static QString elevateNaam(const ElevateLogLezer::Status& status, Workspace& workspace = Workspace::systeem());
    // Starts the first brand present, else Elevate UC when it is installed.
    static void openElevate(Workspace& workspace = Workspace::systeem());
};

// "elevate(draait: true)", "zoekt", "elevateZonderLog" or "geen".
QString beschrijving(const TelefonieDetectie& detectie);
