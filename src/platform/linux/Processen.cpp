#include "platform/linux/Processen.h"

#include "base/Klok.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isPid(const char* naam)
{
    if (!*naam)
        return false;
    for (; *naam; ++naam)
        if (*naam < '0' || *naam > '9')
            return false;
    return true;
}

QString bestandsnaam(QString pad)
{
    // The kernel marks an executable replaced on disk (an update while it
    // runs) with this suffix; the app still runs.
    static const QString weg = QStringLiteral(" (deleted)");
    if (pad.endsWith(weg))
        pad.chop(weg.size());
    return pad.mid(pad.lastIndexOf(QLatin1Char('/')) + 1);
}

// The file name of the executable of process `pid` (a folder name under the
// /proc handle), when it is one of `eigenaar`'s own; empty otherwise.
QString programmaIn(int procFd, const char* pid, uid_t eigenaar)
{
    // Only the user's own processes: another user's running app is not one
    // this user can work with.
    struct stat info {};
    if (::fstatat(procFd, pid, &info, 0) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != eigenaar)
        return {};
    char pad[PATH_MAX];
    const QByteArray exe = QByteArray(pid) + "/exe";
    ssize_t lengte = ::readlinkat(procFd, exe.constData(), pad, sizeof pad);
    // Kernel threads have no executable (ENOENT). A process that made itself
    // unreadable (a sandbox helper) still shows its start name.
    if (lengte <= 0 && errno != ENOENT) {
        const QByteArray cmd = QByteArray(pid) + "/cmdline";
        const int cmdline = ::openat(procFd, cmd.constData(), O_RDONLY | O_CLOEXEC);
        lengte = cmdline < 0 ? 0 : ::read(cmdline, pad, sizeof pad);
        if (cmdline >= 0)
            ::close(cmdline);
        lengte = lengte <= 0 ? 0 : ssize_t(::strnlen(pad, size_t(lengte)));
    }
    if (lengte <= 0)
        return {};
    return bestandsnaam(QFile::decodeName(QByteArray(pad, lengte)));
}

} // namespace

Processen::Processen(QString procMap, const Klok& klok) : m_procMap(std::move(procMap)), m_klok(klok) {}

Processen& Processen::systeem()
{
    static Processen processen(QStringLiteral("/proc"), Klok::systeem());
    return processen;
}

QSet<QString> Processen::programmas()
{
    QMutexLocker slot(&m_slot);
    const qint64 nu = m_klok.monotoon();
    if (!m_gekeken || nu - *m_gekeken >= maxLeeftijd.count()) {
        m_programmas = kijk();
        m_gekeken = nu;
    }
    return m_programmas;
}

std::optional<QString> Processen::programma(const QString& procMap, qint64 pid)
{
    const int procFd = ::open(QFile::encodeName(procMap).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return std::nullopt;
    const QString naam = programmaIn(procFd, QByteArray::number(pid).constData(), ::getuid());
    ::close(procFd);
    if (naam.isEmpty())
        return std::nullopt;
    return naam;
}

QSet<QString> Processen::kijk() const
{
    // Plain system calls relative to the folder's handle: this runs several
    // times a second, over a few hundred processes.
    QSet<QString> namen;
    DIR* proc = ::opendir(QFile::encodeName(m_procMap).constData());
    if (!proc)
        return namen;
    const int procFd = ::dirfd(proc);
    const uid_t eigenaar = ::getuid();
    while (const dirent* e = ::readdir(proc)) {
        if (!isPid(e->d_name))
            continue;
        if (const QString naam = programmaIn(procFd, e->d_name, eigenaar); !naam.isEmpty())
            namen.insert(naam);
    }
    ::closedir(proc);
    return namen;
}
