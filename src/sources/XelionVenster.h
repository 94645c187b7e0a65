#pragma once

#include "base/Klok.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"
#include "sources/AXLezer.h"
#include "sources/Kijkritme.h"
#include "sources/VensterBron.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <optional>

// Follows calls in Xelion's desktop app through its call window (the window
// with the identifier "activeCall"), twice a second: the other party's
// number, whether the user is dialling, whether the call is connected (a call
// timer shows) and which call buttons it offers. Each look reads the window on
// the accessibility thread and applies what it found here, on the GUI thread,
// one read at a time.
class XelionVenster final : public VensterBron {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{500};
    // An undecided call with a number only counts as ringing after this.
    static constexpr std::chrono::milliseconds beslisTijd{4000};
    static inline const QString bundleID = QStringLiteral("nl.xelion.xelion8");

    enum class Richting { inkomend, uitgaand };

    // What one read of the call window found.
    struct Inhoud {
        std::optional<QString> nummer;
        bool bellen = false;     // the user is dialling ("Bellen…", "Calling…")
        bool timer = false;      // the call is connected
        bool kanOpnemen = false; // an answer button shows
        QList<AXLezer::Knop> knoppen;
    };

    XelionVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder = nullptr);
    static XelionVenster& shared();

    // Looks at once, then every interval (every 2 s while the desktop's
    // accessibility is off, and only when told of a new app while Xelion is
    // not there); a second call does nothing.
    void start() override;
    // False at once without accessibility trust or without a button for the
    // action in the last look; otherwise hands the press, after a fresh read
    // of the window, to the accessibility thread ahead of any read, logs how
    // it went, and returns true.
    bool doe(ElevateActie actie) override;

    static bool isGeinstalleerd(Workspace& workspace = Workspace::systeem());
    // The phone number in a list of screen texts: the first text that, without
    // blanks, "-", "(", ")" and ".", has at least 3 characters, all decimal
    // digits (of any script, read as ASCII) or "+", at least one a digit.
    // A leading "+" is kept (also a "+" text of its own before it), "00"
    // becomes "+", ten digits starting with "0" get "+31"; other numbers stay
    // as digits.
    static std::optional<QString> nummer(const QStringList& uit);
    // Reads the call window; on the accessibility thread.
    static Inhoud lees(Accessibility& ax, const AXElement& venster);

private:
    struct Gesprek {
        QString id;
        QString nummer;
        qint64 sinds = 0; // monotonic ms
        std::optional<Richting> richting;
        bool opgenomen = false;
    };
    // What one look saw, without the window's elements, which stay on the
    // accessibility thread.
    struct Waarneming {
        bool draait = false;
        bool vertrouwd = false;
        std::optional<quint64> appStand; // as the look began
        // Xelion did not answer in time: this look saw nothing for certain.
        bool vastgelopen = false;
        bool venster = false;
        std::optional<QString> nummer;
        bool bellen = false;
        bool timer = false;
        bool kanOpnemen = false;
        QSet<ElevateActie> acties;
    };

    void kijk();
    void pasToe(const Waarneming& w);
    void sluit();
    static Waarneming neemWaar(Accessibility& ax, Workspace& workspace);
    static std::optional<AXElement> knop(ElevateActie voor, const QList<AXLezer::Knop>& in);
    static std::optional<AXElement> gespreksVenster(Accessibility& ax, const AXElement& app);

    Accessibility& m_ax;
    Workspace& m_workspace;
    Klok& m_klok;
    std::optional<Gesprek> m_huidig;
    Kijkritme m_ritme;
};
