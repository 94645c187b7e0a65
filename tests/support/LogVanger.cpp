#include "LogVanger.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

LogVanger::LogVanger()
{
    m_bestand.open();
    std::fflush(stdout);
    m_oud = ::dup(STDOUT_FILENO);
    ::dup2(m_bestand.handle(), STDOUT_FILENO);
}

LogVanger::~LogVanger()
{
    std::fflush(stdout);
    ::dup2(m_oud, STDOUT_FILENO);
    ::close(m_oud);
    // Pass on what was caught: a test failure written meanwhile would be lost.
    QFile f(m_bestand.fileName());
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray alles = f.readAll();
        std::fwrite(alles.constData(), 1, size_t(alles.size()), stdout);
        std::fflush(stdout);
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
