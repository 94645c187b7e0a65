#pragma once

#include "platform/Systeemvak.h"

// A tray host the test puts there or takes away by hand.
class NepSysteemvak final : public Systeemvak {
    Q_OBJECT
public:
    using Systeemvak::Systeemvak;
    bool aanwezig() const override { return m_aanwezig; }
    void zet(bool aanwezig)
    {
        if (aanwezig == m_aanwezig)
            return;
        m_aanwezig = aanwezig;
        Q_EMIT aanwezigGewijzigd();
    }

private:
    bool m_aanwezig = false;
};
