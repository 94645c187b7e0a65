#pragma once

#include "platform/Workspace.h"
#include "platform/linux/AppIdentiteit.h"

#include <QList>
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

    bool openAdres(const QUrl& adres) override;
    bool isGeinstalleerd(const QString& bundleID) override;
    bool draait(const QString& bundleID) override;
    bool openApp(const QString& bundleID) override;

    // The desktop file that starts the app; nothing when none is installed.
    std::optional<QString> desktopBestand(const QString& bundleID) const;

private:
    const AppIdentiteit* identiteit(const QString& bundleID) const;

    QStringList m_dataMappen;
    Processen& m_processen;
    QList<AppIdentiteit> m_identiteiten;
};
