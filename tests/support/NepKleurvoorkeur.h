#pragma once

#include "platform/Kleurvoorkeur.h"

// A desktop light/dark preference the test sets by hand.
class NepKleurvoorkeur final : public Kleurvoorkeur {
    Q_OBJECT
public:
    using Kleurvoorkeur::Kleurvoorkeur;
    bool donker() const override { return m_donker; }
    void zet(bool donker)
    {
        if (donker == m_donker)
            return;
        m_donker = donker;
        Q_EMIT gewijzigd();
    }

private:
    bool m_donker = false;
};
