/*
 * Writes diagnostic reports about what the accessibility layer sees: how long a dump takes, which
 * windows browsers and similar apps have, and how one app's tree changes over time. Tree reads go
 * through opAxDraad(), which blocks the caller until the accessibility thread has answered;
 * formatting the result and writing it out happen mostly on the caller's side. Verslag carries the
 * output and picks its way of writing once, at construction: a regular or new path goes through
 * HeelBestand, anything else is written straight through one open descriptor.
 */
#include "diagnostics/AxGereedschap.h"

#include "base/Bestanden.h"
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
    // The job holds references to locals of this frame, which stay valid because get() does not
    // return before the value is set. `werk` must return something, as set_value() takes its
    // result.
    std::promise<Uitkomst> belofte;
    std::future<Uitkomst> uitkomst = belofte.get_future();
    ax.opDraad([&belofte, &werk] { belofte.set_value(werk()); });
    return uitkomst.get();
}

QString alsTekst(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

namespace Debug {

Verslag::Verslag(QString pad) : m_pad(std::move(pad))
{
    const QByteArray naam = QFile::encodeName(m_pad);
    // lstat() looks at a link itself, so a symbolic link counts as not regular and is written
    // through to its target, like a FIFO or a device.
    struct stat st {};
    const int gezien = ::lstat(naam.constData(), &st) == 0 ? 0 : errno;
    if (gezien == 0 && !S_ISREG(st.st_mode)) {
        // A folder says so here (EISDIR), a link loop too.
        m_doorgeven = true;
        // O_NOCTTY keeps a terminal given as the path from becoming the controlling one. The mode
        // matters only when a link points at a file that does not exist yet.
        m_fd = openZonderWachten(naam.constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (m_fd < 0)
            m_fout = errno;
        return;
    }
    // A path through a file, a name too long: the path itself says why.
    if (gezien != 0 && gezien != ENOENT) {
        m_fout = gezien;
        return;
    }
    // Reached for a regular file and for a path where nothing exists yet (ENOENT).
    m_heel = std::make_unique<HeelBestand>(m_pad);
    m_fout = m_heel->fout();
}

Verslag::~Verslag()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Verslag::schrijf(const QByteArray& inhoud)
{
    if (m_doorgeven) {
        // Without a descriptor the error of the failed open stays in m_fout, so each later write
        // reports that same reason.
        if (m_fd >= 0)
            m_fout = schrijfAlles(m_fd, inhoud);
        return !m_fout;
    }
    // The file taken at the start, or a new one for a second report.
    if (!m_heel)
        m_heel = std::make_unique<HeelBestand>(m_pad);
    m_fout = m_heel->zetNeer(inhoud);
    // One HeelBestand serves one report, so the next call starts a new one.
    m_heel.reset();
    return !m_fout;
}

bool Verslag::voegToe(const QByteArray& inhoud)
{
    if (m_doorgeven) {
        // A FIFO's reader gets the whole follow on one open, as from a shell.
        if (m_fd >= 0)
            m_fout = schrijfAlles(m_fd, inhoud);
        return !m_fout;
    }
    // Opened by path on each call, so an addition lands at the end of whatever file stands there
    // now, and a missing one is created.
    const int fd = openZonderWachten(QFile::encodeName(m_pad).constData(),
                                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        m_fout = errno;
        return false;
    }
    m_fout = schrijfAlles(fd, inhoud);
    // A write error can surface only at close; an earlier error is kept, since it came first.
    if (::close(fd) != 0 && !m_fout)
        m_fout = errno;
    return !m_fout;
}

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

void axTijd(Accessibility& ax, const AxTijd& tool, Verslag& verslag)
{
    QString tekst;
    for (int pas = 0; pas < 5; ++pas) {
        // The clock runs inside the job, so waiting for the accessibility thread to become free
        // does not count. A pass of 12,345,678 ns is reported as 12 ms.
        const auto [ms, regels] = opAxDraad(ax, [&] {
            QElapsedTimer tijd;
            tijd.start();
            const QString dump = AXLezer::dump(ax, tool.app, std::nullopt, 20000);
            const double ms = double(tijd.nsecsElapsed()) / 1e6;
            return std::pair(ms, dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
        });
        tekst += QStringLiteral("%1 ms, %2 regels\n").arg(ms, 0, 'f', 0).arg(regels);
    }
    verslag.schrijf(tekst.toUtf8());
}

void axTitels(Accessibility& ax, Verslag& verslag)
{
    const QString tekst = opAxDraad(ax, [&] {
        QString uit;
        for (const Accessibility::App& app : ax.alleApps()) {
            const QString label = (app.id.isEmpty() ? QStringLiteral("-") : app.id) + QLatin1Char(' ')
                + (app.naam.isEmpty() ? QStringLiteral("-") : app.naam);
            // The label joins id and name, so the words below match in either one, in upper or
            // lower case.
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
                // A title that is neither text nor a whole number, a failed read included, becomes
                // "?", so each window keeps its place in the list.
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
    verslag.schrijf(tekst.toUtf8());
}

void axVolg(Accessibility& ax, const AxVolg& tool, Klok& klok, Verslag& verslag)
{
    bool ok = false;
    double seconden = tool.seconden.toDouble(&ok);
    // Text that is no number, and also "inf" or "nan", falls back to a minute. The clamp keeps the
    // product within qint64: at most 1e9 s, or 1e12 ms. Zero or less gives an end that has already
    // come, so only the access line is written.
    if (!ok || !std::isfinite(seconden))
        seconden = 60;
    const QDateTime einde = klok.nu().addMSecs(qint64(std::clamp(seconden, -1.0, 1e9) * 1000));

    if (!verslag.schrijf("toegang=" + alsTekst(opAxDraad(ax, [&ax] { return ax.vertrouwd(); })).toUtf8() + '\n'))
        return;
    QString vorige;
    // The end is tested only between passes, so a run can outlast it by a sleep and a dump. With
    // "2.5" and instant dumps, passes start at about 0, 700, 1400 and 2100 ms.
    while (klok.nu() < einde) {
        const QString dump = opAxDraad(ax, [&] { return AXLezer::dump(ax, tool.app, tool.venster, 8000); });
        // When the file cannot be opened now, the change is written at a later
        // pass; the report's last error stays until one goes in.
        if (dump != vorige
            && verslag.voegToe("\n===== " + klok.nu().toUTC().toString(Qt::ISODate).toUtf8() + '\n' + dump.toUtf8()
                               + '\n'))
            vorige = dump;
        QCoro::waitFor(klok.slaap(700ms));
    }
}

} // namespace Debug
