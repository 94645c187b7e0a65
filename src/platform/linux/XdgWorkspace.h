#pragma once

#include "platform/Workspace.h"
#include "platform/linux/AppIdentiteit.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <optional>

class Processen;

// The freedesktop.org desktop: an app is installed when a desktop file of
// its row in the identity table lies in applications/ of an XDG data
// folder, runs when one of its executables runs, and starts from its desktop
// file's Exec line without a shell. Addresses go to the handler xdg-open picks.
class XdgWorkspace final : public Workspace {
public:
    // `dataMappen` most important first (XdgMappen::dataMappen()).
    XdgWorkspace(QStringList dataMappen, Processen& processen,
                 QList<AppIdentiteit> identiteiten = AppIdentiteit::alle());

    using Workspace::openAdres;
    bool openAdres(const QUrl& adres, std::function<void()> mislukt) override;
    bool isGeinstalleerd(const QString& bundleID) override;
    bool draait(const QString& bundleID) override;
    bool isProcesVan(const QString& bundleID, qint64 pid) override;
    bool openApp(const QString& bundleID) override;
    QList<WebApp> webApps(const QString& browserBundleID) override;

    // The desktop file that starts the app; nothing when none is installed.
    std::optional<QString> desktopBestand(const QString& bundleID) const;

private:
    const AppIdentiteit* identiteit(const QString& bundleID) const;
    QList<WebApp> zoekWebApps(const AppIdentiteit& browser) const;

    QStringList m_dataMappen;
    Processen& m_processen;
    QList<AppIdentiteit> m_identiteiten;

    // The web apps per browser, read again only when a folder of desktop
    // files changed: the watchers ask several times a second.
    struct WebAppsGelezen {
        QList<qint64> mappenGewijzigd; // ms since the epoch, per data folder
        QList<WebApp> apps;
    };
    QMutex m_webAppsSlot;
    QHash<QString, WebAppsGelezen> m_webApps;
};
