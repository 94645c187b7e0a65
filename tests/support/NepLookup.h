#pragma once

#include "calls/LookupDienst.h"

#include <QList>

#include <chrono>

#include <functional>
#include <optional>

// The caller lookup, recording each run so the test can publish for it.
class NepLookup : public LookupDienst {
public:
    struct Run {
        QString nummer;
        std::optional<QString> naam;
        std::function<void(const CallerProfile&)> publiceer;
        Token token;
    };
    QList<Run> runs;

    QCoro::Task<> run(QString nummer, std::optional<QString> naam, std::function<void(const CallerProfile&)> publiceer,
                      Token token) override
    {
        runs.append({nummer, naam, publiceer, token});
        co_return;
    }

    // While set, what the lookups sent is still on its way: verstuurd() waits
    // on `klok` until the test cancels it (sent) or the wait runs out.
    Token onderweg;
    Klok* klok = nullptr;
    QCoro::Task<> verstuurd(std::chrono::milliseconds hoogstens) override
    {
        if (!onderweg || !klok)
            co_return;
        auto wacht = klok->slaap(hoogstens, onderweg);
        co_await wacht;
    }
};
