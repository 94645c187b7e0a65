#pragma once

#include "base/Klok.h"
#include "service/CallerProfile.h"
#include "service/GespreksTips.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What the call coordinator needs of the service link and the panel. The
// real pieces implement these; tests hand in fakes.

class LookupDienst {
public:
    virtual ~LookupDienst() = default;
    // Looks the number up and hands every new state of the profile to
    // `publiceer`, on the GUI thread; returns when the lookup is done.
    virtual QCoro::Task<> run(QString nummer, std::optional<QString> elevateNaam,
                              std::function<void(const CallerProfile&)> publiceer, Token token) = 0;
};

class TipsDienst {
public:
    virtual ~TipsDienst() = default;
    virtual QCoro::Task<GespreksTips::Antwoord> haal(QString gesprek, std::optional<QString> sinds, Token token) = 0;
    // Tips are off for this run of the app (the service has no tips tool).
    virtual bool uit() const = 0;
    // The service is linked: signed in, or an MCP key is stored.
    virtual bool isGekoppeld() const = 0;
};

class PaneelBediening {
public:
    virtual ~PaneelBediening() = default;
    virtual void toon() = 0;
    virtual void verberg() = 0;
    virtual bool muisErboven() const = 0;
};
