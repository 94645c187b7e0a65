#pragma once

#include <QString>
#include <QUrl>

// What the desktop does with apps and addresses for the app. Apps are named
// by their bundle identifier ("net.serverdata.elevate"); the desktop knows
// what that app is called on this system.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Opens the address with the desktop's own handler (the browser for an
    // https address); false when the desktop could not start one.
    virtual bool openAdres(const QUrl& adres) = 0;

    // The desktop knows how to start the app.
    virtual bool isGeinstalleerd(const QString& bundleID) = 0;
    // At least one process of the app runs now. Safe from any thread.
    virtual bool draait(const QString& bundleID) = 0;
    // Starts the app as the desktop's launcher would, without files or
    // addresses; false when it is not installed or would not start.
    virtual bool openApp(const QString& bundleID) = 0;

    // The desktop the user works in.
    static Workspace& systeem();
};
