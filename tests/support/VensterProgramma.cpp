#include "VensterProgramma.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString programma() { return QCoreApplication::applicationDirPath() + QStringLiteral("/nepvenster"); }

} // namespace

VensterProgramma::VensterProgramma(const QString& als) : m_als(als)
{
    m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

VensterProgramma::~VensterProgramma()
{
    m_proces.kill();
    m_proces.waitForFinished();
    if (!m_map.isEmpty())
        QDir(m_map).removeRecursively();
}

bool VensterProgramma::start()
{
    QTemporaryDir map;
    map.setAutoRemove(false);
    m_map = map.path();
    const QString pad = m_map + QLatin1Char('/') + m_als;
    if (!QFile::copy(programma(), pad)) {
        m_fout = QStringLiteral("cannot copy the fixture program to ") + pad;
        return false;
    }
    m_proces.start(pad, {});
    if (!m_proces.waitForStarted()) {
        m_fout = QStringLiteral("the fixture program did not start: ") + m_proces.errorString();
        return false;
    }
    if (!wachtOp(QStringLiteral("klaar"))) {
        m_fout = QStringLiteral("the fixture program did not register on the accessibility bus");
        return false;
    }
    return true;
}

bool VensterProgramma::wachtOp(const QString& regel)
{
    QDeadlineTimer binnen(20000);
    while (!binnen.hasExpired()) {
        while (m_proces.canReadLine()) {
            const QString r = QString::fromUtf8(m_proces.readLine()).trimmed();
            if (r == regel)
                return true;
            m_regels << r;
        }
        if (m_proces.state() != QProcess::Running)
            return false;
        m_proces.waitForReadyRead(100);
    }
    return false;
}

bool VensterProgramma::stuur(const QString& opdracht)
{
    m_proces.write(opdracht.toUtf8() + '\n');
    return wachtOp(QStringLiteral("ok"));
}

QStringList VensterProgramma::uitvoer()
{
    m_proces.waitForReadyRead(0);
    while (m_proces.canReadLine())
        m_regels << QString::fromUtf8(m_proces.readLine()).trimmed();
    return m_regels;
}
