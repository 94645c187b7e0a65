#pragma once

#include "base/Klok.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"
#include "sources/Kijkritme.h"
#include "sources/VensterBron.h"

#include <QSet>

#include <chrono>
#include <memory>
#include <optional>

// Follows phone calls in Microsoft Teams: its web app or web page in a
// Chromium-family browser (the browser's windows whose title holds
// "Microsoft Teams") or an Electron client (all its windows). An incoming
// call shows as answer and decline buttons (the notification); an answered
// or placed call as a call view with a call timer and a hang-up button among
// its calling controls. A call exists only while one of them stands: a
// browser tab never closes, and what else its page shows (a history of
// numbers and times) is no call. A call whose tab is behind another tab of
// its window stays until that tab comes back. Each look reads the page, not
// the browser around it, on the accessibility thread: the app's own searches
// find the buttons and groups, once the page tells of a change, and only
// what they found is walked.
class TeamsVenster final : public VensterBron {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{700};
    static constexpr std::chrono::milliseconds zoekPauze{3000};
    // How long what was found on a page is kept, changed only where the
    // desktop told of a change, before the whole page is searched again: the
    // bus may have dropped something.
    static constexpr std::chrono::milliseconds vangnet{30000};
    // The same for a page of more than maxStilleNet buttons: its top and
    // its long lists' numbers show what the bus did not tell, and a whole
    // search of it costs the browser half a second.
    static constexpr std::chrono::milliseconds langVangnet{120000};
    // How often a page is searched whole all the same: a framework puts in,
    // shows and takes out plain wrappers, and replaces what a container
    // holds, without a word on the bus, also deep in the page. Only a page
    // of at most so many buttons: searching a long page whole costs the
    // browser half a second, and more than a read may wait when it is busy;
    // there the top of the page shows such changes.
    static constexpr std::chrono::milliseconds stilleNet{1400};
    static constexpr int maxStilleNet = 300;
    // Texts read per look of what the searches found: a page drawn anew
    // holds thousands of new buttons and groups.
    static constexpr int maxTeksten = 250;
    // The top of a page looked at on every look for such changes: at most
    // so many containers, no deeper; of one with more children than
    // maxTopKinderen (a list of a thousand rows) only their number.
    static constexpr int maxTop = 32;
    static constexpr int maxTopKinderen = 60;
    static constexpr int maxTopDiepte = 5;
    // How long after a page drew its app anew it is searched whole.
    static constexpr std::chrono::milliseconds heelNaHertekenen{3000};
    static inline const QString bundleID = QStringLiteral("com.microsoft.teams2");
    // What a browser window of Teams carries in its title, and the name of
    // its web app.
    static inline const QString naam = QStringLiteral("Microsoft Teams");
    // Element budgets of the reads.
    static constexpr int maxMelding = 200;
    static constexpr int maxGesprek = 600;
    static constexpr int maxBelBediening = 500;
    static constexpr int maxOphangBediening = 600;
    static constexpr int maxOphangKnop = 30;
    // Where a browser cannot search itself: how far its frame, toolbar and
    // tabs are walked for the page.
    static constexpr int maxPaginaZoek = 400;
    // How long a notification's call waits, in its window, for its call view.
    static constexpr std::chrono::milliseconds overgang{4000};

    TeamsVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder = nullptr);
    ~TeamsVenster() override;
    static TeamsVenster& shared();

    // Looks at once, then every interval (every 2 s while the desktop's
    // accessibility is off, and only when told of a change while there is no
    // Teams window); a second call does nothing.
    void start() override;
    // False at once without accessibility trust or without a button for the
    // action in the last look; otherwise presses that button, as the last
    // look found it (the page is not read again), ahead of any read that
    // runs, logs how it went, and returns true.
    bool doe(ElevateActie actie) override;

    // Teams' client is installed, or its web app in one of the browsers.
    static bool isGeinstalleerd(Workspace& workspace = Workspace::systeem());

private:
    class Lezer;
    struct Gesprek {
        QString id;
        QString nummer;
        AXElement venster; // where it was first seen
        AXElement laatst;  // and last
        bool uitMelding = false;
        bool opgenomen = false;
        // When its notification went and no call view came yet.
        std::optional<qint64> weg;
    };
    // What a notification or call view showed, without its buttons.
    struct Gezien {
        AXElement venster;
        std::optional<QString> nummer;
        bool verbonden = false;
        QSet<ElevateActie> acties;
    };
    struct Waarneming {
        bool draait = false;
        bool vertrouwd = false;
        // Teams did not answer in time: this look saw nothing for certain.
        bool vastgelopen = false;
        // What earlier looks found went without a word and nothing was found
        // in its place: this look cannot tell what became of it.
        bool onzeker = false;
        QList<AXElement> vensters; // Teams' windows now
        std::optional<Gezien> melding;
        std::optional<Gezien> gesprek;
        // The tracked call's window is there with its Teams tab behind another.
        bool achtergrond = false;
        // Texts of what a page drew anew are still to be read: the next look
        // comes soon, not on the beat.
        bool achterstand = false;
        // As the look began: the desktop's count of apps, and that of the
        // browsers that show no Teams window, for a window that turns into one.
        std::optional<quint64> appStand;
        QList<std::pair<AXElement, quint64>> wekOp;
    };

    void kijk();
    void pasToe(const Waarneming& w);
    void sluit();

    Accessibility& m_ax;
    Klok& m_klok;
    // Shared with the reads on the accessibility thread, which only they touch.
    std::shared_ptr<Lezer> m_lezer;
    Kijkritme m_ritme;
    std::optional<Gesprek> m_huidig;
};
