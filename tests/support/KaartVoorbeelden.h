#pragma once

#include "NepCentrum.h"
#include "NepVensterBron.h"
#include "card/KaartDiensten.h"
#include "diagnostics/Afdrukker.h"

#include <memory>

// Caller cards in each state of a call, with the services they read, for
// pictures and rendering tests: a ringing incoming call, an outgoing call,
// a Teams call being recorded and an ended call. The lines come from a
// coordinator on a virtual clock, so the times on the cards never move.
class KaartVoorbeelden {
public:
    struct Voorbeeld {
        QString naam;
        Lijn lijn;
        // A QML file around the card that also acts on it; empty: the bare card.
        QString omhulsel;
        // More initial properties, for the QML file around the card.
        QVariantMap meer;
    };

    KaartVoorbeelden();

    QList<Voorbeeld> alle() const { return m_voorbeelden; }
    // One card whose line changes after it was first laid out: ringing,
    // then an outgoing call, answered, and a caller's name of 60 characters.
    QList<Voorbeeld> wisselingen() const { return m_wisselingen; }
    Afdrukker::Opdracht opdracht(const Voorbeeld& voorbeeld, bool donker);

private:
    NepCentrum m_c;
    NepPanel m_panel;
    NepVensterBron m_teams;
    std::unique_ptr<KaartDiensten> m_diensten;
    QList<Voorbeeld> m_voorbeelden;
    QList<Voorbeeld> m_wisselingen;
};
