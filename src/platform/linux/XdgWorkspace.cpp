#include "platform/linux/XdgWorkspace.h"

#include "base/XdgMappen.h"
#include "platform/linux/DesktopBestand.h"
#include "platform/linux/Processen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>

#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Waits, without holding anything up, for a child started by startGevolgd()
// to end, and reaps it. Nothing kills the child: it may be the browser itself,
// which outlives the app.
class KindWachter final : public QObject {
public:
    KindWachter(pid_t pid, int pidfd, std::function<void()> mislukt)
        : QObject(QCoreApplication::instance()), m_pid(pid), m_pidfd(pidfd), m_mislukt(std::move(mislukt))
    {
        auto* einde = new QSocketNotifier(pidfd, QSocketNotifier::Read, this);
        connect(einde, &QSocketNotifier::activated, this, [this, einde] {
            einde->setEnabled(false);
            int status = 0;
            // A status that could not be read (reaped elsewhere) is no failure.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                m_mislukt();
            deleteLater();
        });
    }
    ~KindWachter() override { ::close(m_pidfd); }

private:
    pid_t m_pid;
    int m_pidfd;
    std::function<void()> m_mislukt;
};

// As startLos, but as a child of this process whose end is watched:
// `mislukt` runs when it ends with an error status. Where the end cannot be
// watched, it starts loose.
bool startGevolgd(const QString& programma, const QStringList& args, std::function<void()> mislukt)
{
    QByteArrayList delen{QFile::encodeName(programma)};
    for (const QString& arg : args)
        delen << arg.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& deel : delen)
        argv.push_back(deel.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acties;
    posix_spawn_file_actions_init(&acties);
    posix_spawn_file_actions_addopen(&acties, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acties, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acties, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t eigenschappen;
    posix_spawnattr_init(&eigenschappen);
    // A session of its own, as startDetached gives: a Ctrl+C in the app's
    // terminal is not the browser's. Signals as a fresh program has them.
    posix_spawnattr_setflags(&eigenschappen, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t geen, standaard;
    sigemptyset(&geen);
    posix_spawnattr_setsigmask(&eigenschappen, &geen);
    sigemptyset(&standaard);
    for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
        sigaddset(&standaard, sig);
    posix_spawnattr_setsigdefault(&eigenschappen, &standaard);

    pid_t pid = 0;
    const int fout = ::posix_spawnp(&pid, argv.front(), &acties, &eigenschappen, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acties);
    posix_spawnattr_destroy(&eigenschappen);
    if (fout != 0)
        return false;
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // No way to watch it here: only reaped, its status unread.
        std::thread([pid] {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }).detach();
        return true;
    }
    new KindWachter(pid, pidfd, std::move(mislukt));
    return true;
}

} // namespace

bool XdgWorkspace::openAdres(const QUrl& adres, std::function<void()> mislukt)
{
    // Only an absolute address: nothing that xdg-open could take for an option.
    if (!adres.isValid() || adres.isRelative())
        return false;
    const QStringList args{adres.toString(QUrl::FullyEncoded)};
    if (!mislukt)
        return startLos(QStringLiteral("xdg-open"), args);
    return startGevolgd(QStringLiteral("xdg-open"), args, std::move(mislukt));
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
