#include "PriveScherm.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

PriveScherm::PriveScherm()
{
    // On a loaded machine a fresh display now and then cannot be reached at
    // all: such a one is given up for another.
    for (int poging = 0; poging < 3; ++poging) {
        m_display = start();
        QDeadlineTimer binnen(20'000);
        while (!m_display.isEmpty() && !binnen.hasExpired()) {
            if (!xdotool({QStringLiteral("getdisplaygeometry")}).isEmpty())
                return;
            QThread::msleep(50);
        }
        stop();
    }
    m_display.clear();
}

QString PriveScherm::start()
{
    // Xvfb picks a free display and writes its number to standard output.
    // Without -noreset the server starts over each time its last client
    // leaves, closing a connection that came in meanwhile: the app that
    // starts right after a probe's xdotool then cannot reach it.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset")});
    if (!m_xvfb.waitForStarted(10'000))
        return {};
    QDeadlineTimer binnen(30'000);
    while (!m_xvfb.canReadLine() && !binnen.hasExpired())
        m_xvfb.waitForReadyRead(100);
    const QString nummer = QString::fromUtf8(m_xvfb.readLine()).trimmed();
    return nummer.isEmpty() ? QString() : QLatin1Char(':') + nummer;
}

void PriveScherm::stop()
{
    // Asked first, so that it takes its socket along and leaves nothing behind
    // for the next display to start on.
    m_xvfb.terminate();
    if (!m_xvfb.waitForFinished(10'000)) {
        m_xvfb.kill();
        m_xvfb.waitForFinished(10'000);
    }
}

PriveScherm::~PriveScherm() { stop(); }

QString PriveScherm::xdotool(const QStringList& args) const
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(60'000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList PriveScherm::vensters(qint64 pid, const QString& titel) const
{
    const QString uit = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                                 QLatin1Char('^') + QRegularExpression::escape(titel) + QLatin1Char('$')});
    return uit.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
