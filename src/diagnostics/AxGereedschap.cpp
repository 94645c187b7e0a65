#include "diagnostics/AxGereedschap.h"

#include "base/Klok.h"
#include "base/Log.h"
#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "sources/AXLezer.h"
#include "sources/VensterBron.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Runs `werk` on the accessibility thread and waits for its result.
template <typename Werk>
auto opAxDraad(Accessibility& ax, Werk werk) -> decltype(werk())
{
    using Uitkomst = decltype(werk());
    std::promise<Uitkomst> belofte;
    std::future<Uitkomst> uitkomst = belofte.get_future();
    ax.opDraad([&belofte, &werk] { belofte.set_value(werk()); });
    return uitkomst.get();
}

bool schrijfAlles(int fd, const QByteArray& inhoud)
{
    const char* p = inhoud.constData();
    qsizetype over = inhoud.size();
    while (over > 0) {
        const ssize_t n = ::write(fd, p, size_t(over));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        over -= n;
    }
    return true;
}

// The reports hold callers' numbers and names: a file of their own is the
// user's alone (0600). What stands at the path and is no regular file (a
// device, a FIFO, a link) is written into, as a shell's ">" would, and never
// replaced by a file; a regular file or a new path gets the whole report at
// once, by a rename. The reports are for a person at a terminal: a file that
// cannot be written simply is not there.
void schrijfWeg(const QString& pad, const QByteArray& inhoud)
{
    const QByteArray naam = QFile::encodeName(pad);
    struct stat st {};
    if (::lstat(naam.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            return;
        const int fd = ::open(naam.constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            schrijfAlles(fd, inhoud);
            ::close(fd);
        }
        return;
    }
    QByteArray tijdelijk = naam + ".XXXXXX";
    const int fd = ::mkostemp(tijdelijk.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    const bool geschreven = schrijfAlles(fd, inhoud) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !geschreven || ::rename(tijdelijk.constData(), naam.constData()) != 0)
        ::unlink(tijdelijk.constData());
}

// Appends to the report at `pad` (made 0600 when it is gone); false when it
// cannot be opened.
bool voegToe(const QString& pad, const QByteArray& inhoud)
{
    const int fd =
        ::open(QFile::encodeName(pad).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    schrijfAlles(fd, inhoud);
    ::close(fd);
    return true;
}

QString alsTekst(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

namespace Debug {

QString tussenHaken(const QStringList& teksten)
{
    QStringList gequoot;
    gequoot.reserve(teksten.size());
    for (const QString& t : teksten)
        gequoot << QLatin1Char('"') + t + QLatin1Char('"');
    return QLatin1Char('[') + gequoot.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString toegangsRegel(Accessibility& ax, KeyEvents& toetsen)
{
    const bool vertrouwd = opAxDraad(ax, [&ax] { return ax.vertrouwd(); });
    return QStringLiteral("AXIsProcessTrusted=") + alsTekst(vertrouwd) + QStringLiteral(" CGPreflightPostEventAccess=")
        + alsTekst(toetsen.toegang());
}

void axTijd(Accessibility& ax, const AxTijd& tool)
{
    QString verslag;
    for (int pas = 0; pas < 5; ++pas) {
        const auto [ms, regels] = opAxDraad(ax, [&] {
            QElapsedTimer tijd;
            tijd.start();
            const QString dump = AXLezer::dump(ax, tool.app, std::nullopt, 20000);
            const double ms = double(tijd.nsecsElapsed()) / 1e6;
            return std::pair(ms, dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
        });
        verslag += QStringLiteral("%1 ms, %2 regels\n").arg(ms, 0, 'f', 0).arg(regels);
    }
    schrijfWeg(tool.bestand, verslag.toUtf8());
}

void axTitels(Accessibility& ax, const AxTitels& tool)
{
    const QString verslag = opAxDraad(ax, [&] {
        QString uit;
        for (const Accessibility::App& app : ax.alleApps()) {
            const QString label = (app.id.isEmpty() ? QStringLiteral("-") : app.id) + QLatin1Char(' ')
                + (app.naam.isEmpty() ? QStringLiteral("-") : app.naam);
            const QString klein = label.toLower();
            // Every browser the watchers read, whatever it calls itself
            // (Debian's is "Chromium"), and its installed web apps.
            const bool browser =
                std::any_of(VensterBron::browsers().cbegin(), VensterBron::browsers().cend(), [&](const QString& b) {
                    return app.id == b || app.id.startsWith(b + QStringLiteral(".app."));
                });
            if (!browser && !klein.contains(QLatin1String("chrome")) && !klein.contains(QLatin1String("edge"))
                && !klein.contains(QLatin1String("3cx")))
                continue;
            ax.zetBoomAan(app.element);
            QStringList titels;
            for (const AXElement& venster : AXLezer::kinderen(ax, app.element, QStringLiteral("AXWindows"))) {
                const Accessibility::Waarde titel = ax.waarde(venster, QStringLiteral("AXTitle"));
                if (const auto* tekst = std::get_if<QString>(&titel))
                    titels << *tekst;
                else if (const auto* getal = std::get_if<qint64>(&titel))
                    titels << QString::number(*getal);
                else
                    titels << QStringLiteral("?");
            }
            uit += QString::number(app.pid) + QLatin1Char(' ') + label + QStringLiteral(": ") + tussenHaken(titels)
                + QLatin1Char('\n');
        }
        return uit;
    });
    schrijfWeg(tool.bestand, verslag.toUtf8());
}

void axVolg(Accessibility& ax, const AxVolg& tool, Klok& klok)
{
    bool ok = false;
    double seconden = tool.seconden.toDouble(&ok);
    if (!ok || !std::isfinite(seconden))
        seconden = 60;
    const QDateTime einde = klok.nu().addMSecs(qint64(std::clamp(seconden, -1.0, 1e9) * 1000));

    schrijfWeg(tool.bestand, "toegang=" + alsTekst(opAxDraad(ax, [&ax] { return ax.vertrouwd(); })).toUtf8() + '\n');
    QString vorige;
    while (klok.nu() < einde) {
        const QString dump = opAxDraad(ax, [&] { return AXLezer::dump(ax, tool.app, tool.venster, 8000); });
        if (dump != vorige) {
            // When the file cannot be opened now, the change is written at a later pass.
            if (voegToe(tool.bestand,
                        "\n===== " + klok.nu().toUTC().toString(Qt::ISODate).toUtf8() + '\n' + dump.toUtf8() + '\n'))
                vorige = dump;
        }
        QCoro::waitFor(klok.slaap(700ms));
    }
}

} // namespace Debug
