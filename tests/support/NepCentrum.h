#pragma once

#include "CallFakes.h"
#include "app/CallCenter.h"
#include "base/Instellingen.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A call coordinator on a virtual clock with every collaborator faked but
// its panel, which the test brings: a FakePaneel or the real controller.
struct NepCentrum {
    QTemporaryDir map;
    VirtueleKlok klok;
    Instellingen instellingen{map.filePath(QStringLiteral("instellingen.conf"))};
    FakeLookup lookup;
    FakeTips tips{klok};
    FakeOpname opname;
    FakeGeluid geluid;
    std::unique_ptr<CallCenter> cc;

    // Makes `cc` with `paneel` as its panel.
    CallCenter& maak(PaneelBediening* paneel);

    // Plays a small script of call events and clock steps:
    //   "ring a [number]; dial b 0612345678; answer a; end a; wait 15000; toets A"
    // (a ringing number defaults to +31612345678; "toets A" is Elevate
    // registering CommandOrControl+Shift+A). A step it does not know goes to
    // `anders` with its words; one that `anders` does not know either stops
    // the test.
    void speel(const QString& script, const std::function<bool(const QStringList&)>& anders = {});
};
