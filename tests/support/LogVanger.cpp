#include "LogVanger.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

LogVanger::LogVanger()
{
    if (!m_bestand.open())
        return;
    std::fflush(stdout);
    m_oud = ::dup(STDOUT_FILENO);
    ::dup2(m_bestand.handle(), STDOUT_FILENO);
}

LogVanger::~LogVanger()
{
    if (m_oud < 0)
        return;
    std::fflush(stdout);
    ::dup2(m_oud, STDOUT_FILENO);
    ::close(m_oud);
    // Pass on what was caught, test failures included.
    QFile lezer(m_bestand.fileName());
    if (lezer.open(QIODevice::ReadOnly)) {
        const QByteArray alles = lezer.readAll();
        std::fwrite(alles.constData(), 1, size_t(alles.size()), stdout);
        std::fflush(stdout);
    }
}

QStringList LogVanger::regels(const QString& deel) const
{
    QFile lezer(m_bestand.fileName());
    if (!lezer.open(QIODevice::ReadOnly))
        return {};
    QStringList uit;
    for (const QByteArray& r : lezer.readAll().split('\n')) {
        const QString regel = QString::fromUtf8(r);
        if (regel.isEmpty() || !regel.contains(deel))
            continue;
        const qsizetype spatie = regel.indexOf(QLatin1Char(' '));
        uit << (spatie < 0 ? regel : regel.mid(spatie + 1));
    }
    return uit;
}
