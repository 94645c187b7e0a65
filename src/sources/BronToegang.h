#pragma once

#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "sources/VensterBron.h"

#include <QList>
#include <QObject>

// What the telephony sources need of the desktop, checked apart: the windowed
// sources (Xelion, 3CX, Teams) read and press other apps' windows, which
// takes the desktop's accessibility; Elevate's call control types its
// hotkeys, which takes key posting. One does not stand in for the other.
class BronToegang : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool toegankelijk READ toegankelijk NOTIFY gewijzigd)
    Q_PROPERTY(bool toetsen READ toetsen NOTIFY gewijzigd)

public:
    // Starts from what was last known of both; nothing waits.
    BronToegang(Accessibility& ax, KeyEvents& toetsen, QObject* ouder = nullptr);

    // Asks both again: key posting here, accessibility trust on the
    // accessibility thread (its answer comes back later, never waited for).
    void controleer();

    // The desktop's accessibility lets the app read other apps' windows.
    bool toegankelijk() const { return m_toegankelijk; }
    // The desktop takes key presses from the app.
    bool toetsen() const { return m_toetsen; }

    // A source that is there lacks what it needs: a windowed source that is
    // not `geenApp` while accessibility is missing (or that says so itself),
    // or an Elevate that is there while key posting is missing.
    static bool ontbreekt(const QList<VensterBron::Status>& vensters, bool elevateAanwezig, bool toegankelijk,
                          bool toetsen);
    bool ontbreekt(const QList<VensterBron::Status>& vensters, bool elevateAanwezig) const
    {
        return ontbreekt(vensters, elevateAanwezig, m_toegankelijk, m_toetsen);
    }

Q_SIGNALS:
    void gewijzigd();

private:
    void zet(bool toegankelijk, bool toetsen);

    Accessibility& m_ax;
    KeyEvents& m_keys;
    bool m_toegankelijk = false;
    bool m_toetsen = false;
};
