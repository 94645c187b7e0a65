#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>

// A desktop with the apps the test says are installed and running, that
// only writes down what it was asked to open.
class NepWorkspace : public Workspace {
public:
    QList<QUrl> geopend;
    bool lukt = true;
    QSet<QString> geinstalleerd; // bundle identifiers
    QSet<QString> lopend;
    QList<QString> gestart;                   // openApp, also when it failed
    QHash<QString, QList<WebApp>> webAppsVan; // by browser
    QMultiHash<QString, qint64> processen;    // bundle identifier to its processes

    using Workspace::openAdres;
    bool openAdres(const QUrl& adres, std::function<void()>) override
    {
        geopend.append(adres);
        return lukt;
    }
    bool isGeinstalleerd(const QString& bundleID) override { return geinstalleerd.contains(bundleID); }
    bool draait(const QString& bundleID) override { return lopend.contains(bundleID); }
    QList<WebApp> webApps(const QString& browserBundleID) override { return webAppsVan.value(browserBundleID); }
    bool isProcesVan(const QString& bundleID, qint64 pid) override { return processen.contains(bundleID, pid); }
    bool openApp(const QString& bundleID) override
    {
        gestart.append(bundleID);
        return lukt && geinstalleerd.contains(bundleID);
    }
};
