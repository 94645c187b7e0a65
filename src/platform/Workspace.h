#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// What the desktop does with apps and addresses for the app. Apps are named
// by their bundle identifier ("net.serverdata.elevate"); the desktop knows
// what that app is called on this system.
class Workspace {
public:
    // A page installed as an app from a browser: it runs in that browser's
    // processes, and its windows are the browser's, titled with its name.
    struct WebApp {
        QString bundleID; // the browser's, ".app." and the app's own id
        QString naam;
        bool operator==(const WebApp&) const = default;
    };

    // The desktop's sound settings, as an app (openApp, isGeinstalleerd).
    static inline const QString geluidsinstellingen = QStringLiteral("com.apple.preference.sound");

    virtual ~Workspace() = default;

    // Opens the address with the desktop's own handler (the browser for an
    // https address); false when the desktop could not start one.
    bool openAdres(const QUrl& adres) { return openAdres(adres, {}); }
    // The same; `mislukt`, when given, is called later on this thread if the
    // handler that did start gives up (xdg-open ends with an error status, as
    // on a desktop with no browser set).
    virtual bool openAdres(const QUrl& adres, std::function<void()> mislukt) = 0;

    // The desktop knows how to start the app.
    virtual bool isGeinstalleerd(const QString& bundleID) = 0;
    // At least one process of the app runs now. Safe from any thread.
    virtual bool draait(const QString& bundleID) = 0;
    // The web apps installed from the browser. Safe from any thread.
    virtual QList<WebApp> webApps(const QString& browserBundleID) = 0;
    // The process runs one of the app's executables. Safe from any thread.
    virtual bool isProcesVan(const QString& bundleID, qint64 pid) = 0;
    // Starts the app as the desktop's launcher would, without files or
    // addresses; false when it is not installed or would not start.
    virtual bool openApp(const QString& bundleID) = 0;

    // The desktop the user works in.
    static Workspace& systeem();
};
