#include "platform/linux/AppIdentiteit.h"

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
    };
    return alle;
}
