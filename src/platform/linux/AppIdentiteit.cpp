#include "platform/linux/AppIdentiteit.h"

#include "platform/Workspace.h"

const QList<AppIdentiteit>& AppIdentiteit::alle()
{
    // Elevate UC and Ascend publish no Linux package we could look at. They
    // are Electron apps (their data sits in $XDG_CONFIG_HOME/<product name>),
    // so these names follow how Electron apps are packaged for Linux: the
    // executable and the desktop file named after the package in lower case
    // with hyphens (electron-builder's default), or the bundle identifier as
    // the desktop-file id (Flatpak). Correct them here once a real install
    // shows otherwise.
    static const QList<AppIdentiteit> alle{
        {QStringLiteral("net.serverdata.elevate"),
         {QStringLiteral("elevate-uc.desktop"), QStringLiteral("net.serverdata.elevate.desktop")},
         {QStringLiteral("elevate-uc"), QStringLiteral("Elevate UC")}},
        {QStringLiteral("net.serverdata.ascend.uc.desktop"),
         {QStringLiteral("ascend.desktop"), QStringLiteral("ascend-uc.desktop"),
          QStringLiteral("net.serverdata.ascend.uc.desktop.desktop")},
         {QStringLiteral("ascend"), QStringLiteral("ascend-uc"), QStringLiteral("Ascend")}},
        // Xelion's desktop app has no Linux package we could look at either.
        // These follow the two common ways: the bundle identifier as the
        // desktop-file id (Flatpak and most store packagers), or the product
        // name in lower case with its major version, which is also how the
        // identifier itself ends; the executable likewise, or the bare name.
        {QStringLiteral("nl.xelion.xelion8"),
         {QStringLiteral("nl.xelion.xelion8.desktop"), QStringLiteral("xelion8.desktop"),
          QStringLiteral("xelion.desktop")},
         {QStringLiteral("xelion8"), QStringLiteral("xelion"), QStringLiteral("Xelion")}},
        // The browsers the 3CX web client and Teams run in, as their Linux
        // builds install themselves: the vendor's package (desktop file and
        // the executable its launcher script starts) or its Flathub build.
        // A page installed as an app gets a desktop file of its own, named by
        // the browser's prefix, and runs as windows of the browser.
        {QStringLiteral("com.google.Chrome"),
         {QStringLiteral("google-chrome.desktop"), QStringLiteral("com.google.Chrome.desktop")},
         {QStringLiteral("chrome")},
         QStringLiteral("chrome-")},
        {QStringLiteral("com.microsoft.edgemac"),
         {QStringLiteral("microsoft-edge.desktop"), QStringLiteral("com.microsoft.Edge.desktop")},
         {QStringLiteral("msedge")},
         QStringLiteral("msedge-")},
        {QStringLiteral("com.brave.Browser"),
         {QStringLiteral("brave-browser.desktop"), QStringLiteral("com.brave.Browser.desktop")},
         {QStringLiteral("brave")},
         QStringLiteral("brave-")},
        // Debian's own Chromium; there is no macOS app of it to name it after.
        {QStringLiteral("org.chromium.Chromium"),
         {QStringLiteral("chromium.desktop"), QStringLiteral("org.chromium.Chromium.desktop")},
         {QStringLiteral("chromium")},
         QStringLiteral("chromium-")},
        // Microsoft ships no Teams app for Linux any more; people use its web
        // app (a browser's window, see the browsers) or an Electron client,
        // here the common teams-for-linux and the old Microsoft package. Its
        // incoming-call notification is one of the client's own windows.
        {QStringLiteral("com.microsoft.teams2"),
         {QStringLiteral("teams-for-linux.desktop"),
          QStringLiteral("com.github.IsmaelMartinez.teams_for_linux.desktop"), QStringLiteral("teams.desktop")},
         {QStringLiteral("teams-for-linux"), QStringLiteral("teams")}},
        // The desktop's sound settings, where the microphone is chosen: GNOME's
        // panel, Plasma's module, else PulseAudio's own mixer.
        {Workspace::geluidsinstellingen,
         {QStringLiteral("gnome-sound-panel.desktop"), QStringLiteral("kcm_pulseaudio.desktop"),
          QStringLiteral("org.pulseaudio.pavucontrol.desktop"), QStringLiteral("pavucontrol.desktop")},
         {}},
    };
    return alle;
}
