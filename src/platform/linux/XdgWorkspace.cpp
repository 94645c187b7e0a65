#include "platform/linux/XdgWorkspace.h"

#include "base/XdgMappen.h"
#include "platform/linux/DesktopBestand.h"
#include "platform/linux/Processen.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

XdgWorkspace::XdgWorkspace(QStringList dataMappen, Processen& processen, QList<AppIdentiteit> identiteiten)
    : m_dataMappen(std::move(dataMappen)), m_processen(processen), m_identiteiten(std::move(identiteiten))
{}

namespace {

// A program of the desktop's, started on its own. Its output is its own
// business: standard input, output and error go to the null device, so it
// never holds, nor writes into, the app's log.
bool startLos(const QString& programma, const QStringList& args, const QString& werkmap = {})
{
    QProcess proces;
    proces.setProgram(programma);
    proces.setArguments(args);
    if (!werkmap.isEmpty())
        proces.setWorkingDirectory(werkmap);
    proces.setStandardInputFile(QProcess::nullDevice());
    proces.setStandardOutputFile(QProcess::nullDevice());
    proces.setStandardErrorFile(QProcess::nullDevice());
    return proces.startDetached();
}

} // namespace

bool XdgWorkspace::openAdres(const QUrl& adres)
{
    // Only an absolute address: nothing that xdg-open could take for an option.
    if (!adres.isValid() || adres.isRelative())
        return false;
    return startLos(QStringLiteral("xdg-open"), {adres.toString(QUrl::FullyEncoded)});
}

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

QList<Workspace::WebApp> XdgWorkspace::webApps(const QString& browserBundleID)
{
    const AppIdentiteit* browser = identiteit(browserBundleID);
    if (!browser || browser->webAppVoorvoegsel.isEmpty())
        return {};
    QList<qint64> gewijzigd;
    for (const QString& map : std::as_const(m_dataMappen))
        gewijzigd.append(QFileInfo(map + QStringLiteral("/applications")).lastModified().toMSecsSinceEpoch());
    QMutexLocker slot(&m_webAppsSlot);
    WebAppsGelezen& gelezen = m_webApps[browserBundleID];
    if (gelezen.mappenGewijzigd != gewijzigd) {
        gelezen.apps = zoekWebApps(*browser);
        gelezen.mappenGewijzigd = gewijzigd;
    }
    return gelezen.apps;
}

QList<Workspace::WebApp> XdgWorkspace::zoekWebApps(const AppIdentiteit& browser) const
{
    static const QString appId = QStringLiteral("--app-id=");
    QList<WebApp> uit;
    QSet<QString> gezien;
    for (const QString& map : m_dataMappen) {
        const QDir applicaties(map + QStringLiteral("/applications"));
        const QStringList namen =
            applicaties.entryList({browser.webAppVoorvoegsel + QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& naam : namen) {
            // The first folder that holds a desktop-file id decides for it.
            if (gezien.contains(naam))
                continue;
            gezien.insert(naam);
            const auto entry = DesktopBestand::lees(applicaties.filePath(naam));
            if (!entry || entry->verborgen || !entry->opdracht || entry->naam.isEmpty())
                continue;
            for (const QString& arg : std::as_const(*entry->opdracht)) {
                if (arg.startsWith(appId) && arg.size() > appId.size()) {
                    uit.append({browser.bundleID + QStringLiteral(".app.") + arg.mid(appId.size()), entry->naam});
                    break;
                }
            }
        }
    }
    return uit;
}

bool XdgWorkspace::isProcesVan(const QString& bundleID, qint64 pid)
{
    const AppIdentiteit* app = identiteit(bundleID);
    const auto programma = app ? m_processen.programma(pid) : std::nullopt;
    return programma && app->programmas.contains(*programma);
}

bool XdgWorkspace::openApp(const QString& bundleID)
{
    const auto pad = desktopBestand(bundleID);
    if (!pad)
        return false;
    const auto entry = DesktopBestand::lees(*pad);
    if (!entry || !entry->opdracht)
        return false;
    return startLos(entry->opdracht->front(), entry->opdracht->mid(1), entry->werkmap);
}

Workspace& Workspace::systeem()
{
    static XdgWorkspace workspace(XdgMappen::dataMappen(), Processen::systeem());
    return workspace;
}
