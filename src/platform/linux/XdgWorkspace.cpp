#include "platform/linux/XdgWorkspace.h"

#include "base/XdgMappen.h"
#include "platform/linux/DesktopBestand.h"
#include "platform/linux/Processen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

XdgWorkspace::XdgWorkspace(QStringList dataMappen, Processen& processen, QList<AppIdentiteit> identiteiten)
    : m_dataMappen(std::move(dataMappen)), m_processen(processen), m_identiteiten(std::move(identiteiten))
{}

bool XdgWorkspace::openAdres(const QUrl& adres) { return QDesktopServices::openUrl(adres); }

const AppIdentiteit* XdgWorkspace::identiteit(const QString& bundleID) const
{
    for (const AppIdentiteit& app : m_identiteiten)
        if (app.bundleID == bundleID)
            return &app;
    return nullptr;
}

std::optional<QString> XdgWorkspace::desktopBestand(const QString& bundleID) const
{
    const AppIdentiteit* app = identiteit(bundleID);
    if (!app)
        return std::nullopt;
    for (const QString& id : app->desktopBestanden) {
        // The first folder that holds the id decides for it: a hidden entry
        // there removes the ones below.
        for (const QString& map : m_dataMappen) {
            const QString pad = map + QStringLiteral("/applications/") + id;
            if (!QFileInfo(pad).isFile())
                continue;
            const auto entry = DesktopBestand::lees(pad);
            if (entry && !entry->verborgen)
                return pad;
            break;
        }
    }
    return std::nullopt;
}

bool XdgWorkspace::isGeinstalleerd(const QString& bundleID) { return desktopBestand(bundleID).has_value(); }

bool XdgWorkspace::draait(const QString& bundleID)
{
    const AppIdentiteit* app = identiteit(bundleID);
    if (!app)
        return false;
    const QSet<QString> programmas = m_processen.programmas();
    return std::any_of(app->programmas.cbegin(), app->programmas.cend(),
                       [&](const QString& naam) { return programmas.contains(naam); });
}

bool XdgWorkspace::openApp(const QString& bundleID)
{
    const auto pad = desktopBestand(bundleID);
    if (!pad)
        return false;
    const auto entry = DesktopBestand::lees(*pad);
    if (!entry || !entry->opdracht)
        return false;
    QProcess proces;
    proces.setProgram(entry->opdracht->front());
    proces.setArguments(entry->opdracht->mid(1));
    if (!entry->werkmap.isEmpty())
        proces.setWorkingDirectory(entry->werkmap);
    // The app's output is its own business, not our log's.
    proces.setStandardInputFile(QProcess::nullDevice());
    proces.setStandardOutputFile(QProcess::nullDevice());
    proces.setStandardErrorFile(QProcess::nullDevice());
    return proces.startDetached();
}

Workspace& Workspace::systeem()
{
    static XdgWorkspace workspace(XdgMappen::dataMappen(), Processen::systeem());
    return workspace;
}
