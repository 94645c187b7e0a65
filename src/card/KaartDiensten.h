#pragma once

#include "sources/ElevateEvent.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CallCenter;
class GesprekOpname;
class Klok;
class PaneelBediening;
class VensterBron;

// What the card's controls act on and read: the coordinator, the sources that
// carry out call actions, recording, the panel and the clock. The app's own
// set is shared(); tests and pictures of the card make their own.
class KaartDiensten : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++")

public:
    struct Bronnen {
        CallCenter* cc = nullptr;
        GesprekOpname* opname = nullptr;
        PaneelBediening* paneel = nullptr;
        Klok* klok = nullptr;
        // The windowed sources; null until their watcher is built.
        VensterBron* xelion = nullptr;
        VensterBron* driecx = nullptr;
        VensterBron* teams = nullptr;
        // Posts Elevate's call hotkeys; true when done. Unset: no hotkey
        // control, so every Elevate action fails.
        std::function<bool(ElevateActie)> elevate;
        // The app may press buttons in other apps' windows or post key
        // events. Unset: it may not.
        std::function<bool()> toegang;
        // Puts text on the clipboard. Unset: the system clipboard.
        std::function<void(const QString&)> klembord;
    };

    explicit KaartDiensten(Bronnen bronnen, QObject* ouder = nullptr);
    static KaartDiensten& shared();

    const Bronnen& bronnen() const { return m_b; }
    bool heeftToegang() const { return m_b.toegang && m_b.toegang(); }
    void kopieer(const QString& tekst) const;

Q_SIGNALS:
    // Lines, hotkeys, the sources' buttons or the recordings changed.
    void gewijzigd();

private:
    Bronnen m_b;
};
