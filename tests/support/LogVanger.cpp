/*
 * Points a file descriptor at a temporary file for as long as the object lives, then restores it
 * and replays the caught bytes there. regels() reads through a file handle of its own, so reading
 * does not shift the position at which logging goes on.
 */
#include "LogVanger.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

LogVanger::LogVanger(int fd) : m_fd(fd)
{
    m_bestand.open();
    // Text still buffered belongs to the old target; flushed after the switch, it would end up
    // among the caught lines.
    std::fflush(stdout);
    std::fflush(stderr);
    m_oud = ::dup(m_fd);
    ::dup2(m_bestand.handle(), m_fd);
}

LogVanger::~LogVanger()
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_oud, m_fd);
    ::close(m_oud);
    // Pass on what was caught: a test failure written meanwhile would be lost.
    QFile f(m_bestand.fileName());
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray alles = f.readAll();
        for (qsizetype gedaan = 0; gedaan < alles.size();) {
            // A write may take only part of the bytes, so the loop goes on from there.
            const ssize_t n = ::write(m_fd, alles.constData() + gedaan, size_t(alles.size() - gedaan));
            if (n <= 0)
                break;
            gedaan += n;
        }
    }
}

QStringList LogVanger::regels() const
{
    QFile f(m_bestand.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList uit;
    for (const QByteArray& regel : f.readAll().split('\n')) {
        if (regel.isEmpty())
            continue;
        // "10:30:00 start klaar" gives "start klaar"; a line without a blank stays whole.
        const qsizetype blank = regel.indexOf(' ');
        uit.append(QString::fromUtf8(blank < 0 ? regel : regel.mid(blank + 1)));
    }
    return uit;
}

QStringList LogVanger::regels(const QString& voorvoegsel) const
{
    QStringList uit;
    for (const QString& r : regels())
        if (r.startsWith(voorvoegsel))
            uit.append(r);
    return uit;
}
