#pragma once

#include "sources/VensterBron.h"

#include <QList>

// A windowed source (Xelion, 3CX, Teams) whose buttons the test sets.
class NepVensterBron : public VensterBron {
public:
    QList<ElevateActie> gedaan;
    bool lukt = true;
    void start() override {}
    bool doe(ElevateActie actie) override
    {
        gedaan.append(actie);
        return lukt;
    }
    void biedt(const QSet<ElevateActie>& acties) { zetBeschikbaar(acties); }
    void zet(Status status) { zetStatus(status); }
};
