#pragma once

#include "sources/ElevateEvent.h"
#include "sources/GesprekId.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CallCenter;
class GesprekOpname;
class KaartPanel;
class Klok;
class VensterBron;
class Workspace;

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
        // Null until the app hands the panel in (zetPanel).
        KaartPanel* panel = nullptr;
        Klok* klok = nullptr;
        // The windowed sources; null until their watcher is built.
        VensterBron* xelion = nullptr;
        VensterBron* driecx = nullptr;
        VensterBron* teams = nullptr;
        // Posts Elevate's call hotkeys; true when done. Unset: no hotkey
        // control, so every Elevate action fails.
        std::function<bool(ElevateActie)> elevate;
        // Elevate or Ascend runs now: hotkeys it registered and never
        // unregistered before it quit reach nothing. Unset: it runs.
        std::function<bool()> elevateDraait;
        // The app may press buttons in other apps' windows or post key
        // events. Unset: it may not.
        std::function<bool()> toegang;
        // Puts text on the clipboard. Unset: the system clipboard.
        std::function<void(const QString&)> klembord;
        // Opens the card's links. Null: none opens.
        Workspace* workspace = nullptr;
        // Starts the sign-in to the service unless one runs, and tells
        // whether one runs (announced through gewijzigd()). Unset: there is
        // no sign-in to start.
        std::function<void()> koppel;
        std::function<bool()> koppelBezig;
    };

    explicit KaartDiensten(Bronnen bronnen, QObject* ouder = nullptr);
    // The app's own; its panel comes from the app (zetPanel), which sits
    // above the card.
    static KaartDiensten& shared();
    void zetPanel(KaartPanel* panel);

    const Bronnen& bronnen() const { return m_b; }
    // The windowed source that carries out actions for lines with this
    // destination; null for demo and Elevate lines, and until it is built.
    VensterBron* venster(GesprekId::Bestemming bestemming) const;
    bool heeftToegang() const { return m_b.toegang && m_b.toegang(); }
    void kopieer(const QString& tekst) const;
    void openAdres(const QUrl& adres) const;
    void koppel() const;
    bool koppelBezig() const { return m_b.koppelBezig && m_b.koppelBezig(); }

Q_SIGNALS:
    // Lines, hotkeys, the sources' buttons, the recordings, the panel's
    // place or the sign-in changed.
    void gewijzigd();

private:
    Bronnen m_b;
};
