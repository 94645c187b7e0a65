#pragma once

#include "service/OAuthBron.h"

#include <utility>

// A sign-in whose state the test sets by hand.
class NepOAuth final : public OAuthBron {
    Q_OBJECT
public:
    using OAuthBron::OAuthBron;

    bool isGekoppeld() const override { return gekoppeld; }
    QCoro::Task<Toegang> geldigToken() override
    {
        ++gevraagd;
        // QCoro 0.8 moves from a non-const lvalue that is co_returned: hand it a copy.
        co_return std::as_const(toegang);
    }
    void markeerVerlopen() override { ++verlopen; }
    void meldWijziging() { Q_EMIT koppelingGewijzigd(); }

    bool gekoppeld = false;
    Toegang toegang = QStringLiteral("vlm_at_test");
    int gevraagd = 0;
    int verlopen = 0;
};
