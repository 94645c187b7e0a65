#include "app/Start.h"

#include "base/XdgMappen.h"

#include <QDir>
#include <QFile>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t maxLogGrootte = 2'000'000;

bool isNullApparaat(const struct stat& uit)
{
    struct stat null {};
    if (::stat("/dev/null", &null) != 0)
        return false;
    return S_ISCHR(uit.st_mode) && uit.st_rdev == null.st_rdev;
}

// systemd sets JOURNAL_STREAM to "<device>:<inode>" of the stream it connected.
bool isJournaal(const struct stat& uit)
{
    const QByteArray waarde = qgetenv("JOURNAL_STREAM");
    const auto delen = waarde.split(':');
    if (delen.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const qulonglong dev = delen[0].toULongLong(&ok1);
    const qulonglong ino = delen[1].toULongLong(&ok2);
    return ok1 && ok2 && dev == qulonglong(uit.st_dev) && ino == qulonglong(uit.st_ino);
}

// A value in a D-Bus address: bytes other than these go as %XX.
QByteArray adresWaarde(const QByteArray& ruw)
{
    QByteArray uit;
    for (const char c : ruw) {
        if (std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("-_/.\\*", c)))
            uit += c;
        else
            uit += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    return uit;
}

QString stateMap() { return XdgMappen::logMap(); }

} // namespace

namespace Start {

QString versie()
{
    const QString v = QStringLiteral(VELMOR_VERSIE);
    return v.isEmpty() ? QStringLiteral("?") : v;
}

QString logPad() { return stateMap() + QStringLiteral("/velmor-call.log"); }

bool leidUitvoerOm()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    struct stat uit {};
    if (::fstat(STDOUT_FILENO, &uit) != 0)
        return false;
    if (!isNullApparaat(uit) && !isJournaal(uit))
        return false;

    const QByteArray map = QFile::encodeName(stateMap());
    QDir().mkpath(stateMap());
    // The log holds callers' numbers: only the user may read it.
    ::chmod(map.constData(), 0700);

    const QByteArray pad = QFile::encodeName(logPad());
    struct stat bestaand {};
    if (::stat(pad.constData(), &bestaand) == 0 && bestaand.st_size > maxLogGrootte)
        ::unlink(pad.constData());

    const int fd = ::open(pad.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return true;
}

void kiesSessieBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QByteArray bus = runtime + "/bus";
        struct stat st {};
        if (::stat(bus.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + adresWaarde(bus)).constData(), 1);
            return;
        }
    }
    // An address no library starts a bus for; programs the app starts inherit it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace Start
