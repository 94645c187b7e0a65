#include "app/Afsluiten.h"

#include "base/Log.h"
#include "recording/GesprekOpname.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pijp[2] = {-1, -1};

void bijSignaal(int nummer)
{
    const int fout = errno;
    const char teken = char(nummer);
    // Nothing but a write is safe here; the event loop reads it.
    [[maybe_unused]] const ssize_t n = ::write(pijp[1], &teken, 1);
    errno = fout;
}

QString naamVan(int nummer)
{
    switch (nummer) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    return QString::number(nummer);
}

} // namespace

namespace Afsluiten {

void stop(GesprekOpname& opname, const QString& reden)
{
    opname.stopAlles();
    print(QStringLiteral("[app] Velmor Call gestopt")
          + (reden.isEmpty() ? QString() : QStringLiteral(" (") + reden + QLatin1Char(')')));
    std::fflush(nullptr);
    std::_Exit(0);
}

void houdSignalenVast()
{
    if (pijp[0] >= 0 || ::pipe2(pijp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction actie {};
    actie.sa_handler = bijSignaal;
    sigemptyset(&actie.sa_mask);
    actie.sa_flags = SA_RESTART;
    for (const int nummer : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(nummer, &actie, nullptr);
}

void laatSignalenLos()
{
    for (const int nummer : {SIGTERM, SIGINT, SIGHUP})
        ::signal(nummer, SIG_DFL);
    char teken = 0;
    if (pijp[0] >= 0 && ::read(pijp[0], &teken, 1) == 1)
        ::raise(teken);
}

void vangSignalen(std::function<void(const QString& reden)> stop)
{
    houdSignalenVast();
    if (pijp[0] < 0)
        return;
    char teken = 0;
    if (::read(pijp[0], &teken, 1) == 1)
        stop(naamVan(teken));
    auto* melder = new QSocketNotifier(pijp[0], QSocketNotifier::Read);
    QObject::connect(melder, &QSocketNotifier::activated, melder, [stop = std::move(stop)] {
        char teken = 0;
        if (::read(pijp[0], &teken, 1) == 1)
            stop(naamVan(teken));
    });
}

} // namespace Afsluiten
