#pragma once

#include "NepCentrum.h"
#include "NepVensterBron.h"
#include "card/KaartDiensten.h"
#include "diagnostics/Afdrukker.h"

#include <memory>

// Caller cards in each state of a call and of its lookup, with the services
// they read, for pictures and rendering tests: ringing while the lookup
// runs, outgoing, a Teams call being recorded with everything looked up, an
// ended call, live tips, a summary being written, not linked (and waiting
// for the browser), a failed lookup, unknown callers, and a caller whose
// data looks like markup. The lines come from a coordinator on a virtual
// clock, so the times on the cards never move.
class KaartVoorbeelden {
public:
    struct Voorbeeld {
        QString naam;
        Lijn lijn;
        // A QML file around the card that also acts on it; empty: the bare card.
        QString omhulsel;
        // More initial properties of the card or the QML file around it.
        QVariantMap meer;
        // The services of the card; null: those of the other examples.
        KaartDiensten* diensten = nullptr;
    };

    KaartVoorbeelden();

    QList<Voorbeeld> alle() const { return m_voorbeelden; }
    // One card whose line changes after it was first laid out: ringing,
    // then an outgoing call, answered, and a caller's name of 60 characters.
    QList<Voorbeeld> wisselingen() const { return m_wisselingen; }
    // Headers with ordinary and long names: hunt group "Klantenservice" on
    // "Hoofdnummer Amsterdam" ringing and answered, a hunt group of 41
    // characters, a caller's name of 60 characters under both badges, an
    // outgoing call, and a recorded call with both badges.
    QList<Voorbeeld> koppen() const { return m_koppen; }
    // One card whose lookup comes in after it was first laid out: the
    // skeleton, the caller found, the summary with six tips, nothing found.
    QList<Voorbeeld> inhoudWisselingen() const { return m_inhoudWisselingen; }
    Afdrukker::Opdracht opdracht(const Voorbeeld& voorbeeld, bool donker);

    // The card's rows one by one, as the row sheet of the gallery takes
    // them: "tips" (one of each kind), "veld" (from the CRM), "gesprek"
    // (without intent, outcome or end reason), "beurten" (the caller's and
    // the agent's), "badges" (more than fit in 200).
    static QVariantMap rijen();
    // Six tips of every kind, oldest first.
    static QList<Tip> zesTips();

private:
    std::unique_ptr<KaartDiensten> maakDiensten(KaartPanel* panel, bool koppelBezig);

    NepCentrum m_c;
    NepPanel m_panel;
    // Dragged to a place of its own.
    NepPanel m_versleept;
    NepVensterBron m_teams;
    std::unique_ptr<KaartDiensten> m_diensten;
    // Waiting for the browser's sign-in.
    std::unique_ptr<KaartDiensten> m_wachtend;
    std::unique_ptr<KaartDiensten> m_dienstenVersleept;
    QList<Voorbeeld> m_voorbeelden;
    QList<Voorbeeld> m_wisselingen;
    QList<Voorbeeld> m_koppen;
    QList<Voorbeeld> m_inhoudWisselingen;
};
