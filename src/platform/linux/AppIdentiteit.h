#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an app with a bundle identifier is called on a Linux desktop. One
// row per app; a new source adds its row here.
struct AppIdentiteit {
    QString bundleID;
    // Desktop-file ids under applications/ of the XDG data folders, the
    // preferred first: the first one found is the one that starts the app.
    QStringList desktopBestanden;
    // Executable file names (of /proc/<pid>/exe) of its processes.
    QStringList programmas;
    // For a browser: how the desktop files of the pages installed from it as
    // apps begin ("chrome-" for chrome-<app id>-<profile>.desktop).
    QString webAppVoorvoegsel;

    static const QList<AppIdentiteit>& alle();
};
