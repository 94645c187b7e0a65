#pragma once

#include "base/Klok.h"
#include "service/CallerProfile.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

// The caller lookup as the coordinator uses it. The service link implements
// it; tests hand in a fake.
class LookupDienst {
public:
    virtual ~LookupDienst() = default;
    // Looks the number up and hands every new state of the profile to
    // `publiceer`, on the GUI thread; returns when the lookup is done.
    virtual QCoro::Task<> run(QString nummer, std::optional<QString> elevateNaam,
                              std::function<void(const CallerProfile&)> publiceer, Token token) = 0;
    // Resumes once what the lookups have sent so far has left, or after
    // `hoogstens`: from then on nothing the GUI thread does holds it back.
    // At once when nothing is on its way.
    virtual QCoro::Task<> verstuurd(std::chrono::milliseconds /*hoogstens*/) { co_return; }
};
