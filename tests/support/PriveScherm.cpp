#include "PriveScherm.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

PriveScherm::PriveScherm()
{
    // Xvfb picks a free display and writes its number to standard output.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10'000))
        return;
    QDeadlineTimer binnen(30'000);
    while (!m_xvfb.canReadLine() && !binnen.hasExpired())
        m_xvfb.waitForReadyRead(100);
    const QString nummer = QString::fromUtf8(m_xvfb.readLine()).trimmed();
    if (!nummer.isEmpty())
        m_display = QLatin1Char(':') + nummer;
}

PriveScherm::~PriveScherm()
{
    m_xvfb.kill();
    m_xvfb.waitForFinished(10'000);
}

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
