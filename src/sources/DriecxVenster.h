#pragma once

#include "base/Klok.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"
#include "sources/AXLezer.h"
#include "sources/Kijkritme.h"
#include "sources/VensterBron.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// Follows calls in the 3CX web client, a page in a Chromium-family browser
// or a web app installed from one: in the browser windows whose title holds
// "3CX" (or the name of an installed web app with "3cx" in it) it finds the
// area that holds the call buttons, and reads the number, the call timer and
// the buttons there. Browser pages are large: the reads run on the
// accessibility thread, one at a time, and the area is searched for at most
// once per 1.5 s (at once when the browser tells of a change in its page)
// and kept while it still holds a call button. A call whose tab is behind
// another tab of its window stays until that tab comes back.
class DriecxVenster final : public VensterBron {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{700};
    static constexpr std::chrono::milliseconds zoekPauze{1500};
    // The bounds of the area search where the browser cannot search itself.
    static constexpr int maxZoekElementen = 8000;
    static constexpr int maxZoekDiepte = 70;

    enum class Richting { inkomend, uitgaand };

    DriecxVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder = nullptr);
    ~DriecxVenster() override;
    static DriecxVenster& shared();

    // Looks first after one interval, then every interval (every 2 s while
    // the desktop's accessibility is off, and only when told of a change
    // while there is no 3CX window); a second call does nothing.
    void start() override;
    // False at once without accessibility trust or without a button for the
    // action in the last read; otherwise presses that button, found in the
    // last read (the page is not read again), ahead of any read that runs,
    // logs how it went, and returns true.
    bool doe(ElevateActie actie) override;

    // A button label (lower case) names the action: it is one of the
    // action's words, begins with one and a blank, or holds a blank and one.
    static bool noemt(const QString& label, ElevateActie actie);
    // A label of a call button, as the area search knows them: one of the
    // words of any action, or one followed by a blank and more.
    static bool isGespreksLabel(const QString& label);
    // The area of the window that holds the call buttons: the parent of the
    // first call button in document order. The browser searches for its
    // buttons itself where it can; elsewhere the window is walked within
    // maxZoekElementen and maxZoekDiepte. Only on the accessibility thread.
    // `geheugen`, when given, keeps the buttons' labels from one search to
    // the next (see AXLezer::Geheugen; begun by the caller).
    static std::optional<AXElement> zoekGebied(Accessibility& ax, const AXElement& venster,
                                               AXLezer::Geheugen* geheugen = nullptr);

private:
    class Lezer;
    struct Gesprek {
        QString id;
        QString nummer;
        std::optional<Richting> richting;
        bool opgenomen = false;
    };
    // What the area shows.
    struct Inhoud {
        std::optional<QString> nummer;
        bool timer = false;
        QSet<ElevateActie> acties; // never empty
    };
    // What one read found, without the page's elements, which stay on the
    // accessibility thread.
    struct Resultaat {
        bool vertrouwd = false;
        bool gevonden = false; // a candidate window exists
        // The browser did not answer in time: this read saw nothing for certain.
        bool vastgelopen = false;
        // The tracked call's window is there with its 3CX tab behind another.
        bool achtergrond = false;
        std::optional<Inhoud> inhoud;
        // As the read began: the desktop's count of apps, and the browsers'
        // counts of changes, while a change in one calls for a look.
        std::optional<quint64> appStand;
        QList<std::pair<AXElement, quint64>> wekOp;
    };

    void kijk();
    void verwerk(const Resultaat& r);
    void sluit();

    Accessibility& m_ax;
    Klok& m_klok;
    // Shared with the read on the accessibility thread, which only it touches.
    std::shared_ptr<Lezer> m_lezer;
    Kijkritme m_ritme;
    std::optional<Gesprek> m_huidig;
};
