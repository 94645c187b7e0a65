#include "PriveBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace {
int teller = 0;
}

PriveBus::PriveBus() : m_naam(QStringLiteral("prive-bus-%1").arg(++teller))
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=" VELMOR_FIXTURES "/prive-bus.conf"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10'000))
        return;
    QDeadlineTimer binnen(30'000);
    while (!m_daemon.canReadLine() && !binnen.hasExpired())
        m_daemon.waitForReadyRead(100);
    m_adres = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PriveBus::~PriveBus()
{
    QDBusConnection::disconnectFromBus(m_naam);
    for (QProcess* p : {&m_systeemvak, &m_daemon}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->kill();
        p->waitForFinished(10'000);
    }
}

QDBusConnection PriveBus::verbinding() const { return QDBusConnection::connectToBus(m_adres, m_naam); }

QProcessEnvironment PriveBus::omgeving() const
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_adres);
    return env;
}

bool PriveBus::startSysteemvak()
{
    m_systeemvak.setProcessEnvironment(omgeving());
    m_systeemvak.start(QCoreApplication::applicationDirPath() + QStringLiteral("/systeemvak"), {});
    if (!m_systeemvak.waitForStarted(30'000))
        return false;
    return QTest::qWaitFor(
        [&] {
            m_uitvoer += m_systeemvak.readAllStandardOutput();
            return m_uitvoer.startsWith("klaar\n");
        },
        60'000);
}

std::optional<std::pair<QString, QString>> PriveBus::item(int limietMs)
{
    std::optional<std::pair<QString, QString>> gevonden;
    [[maybe_unused]] const bool binnen = QTest::qWaitFor(
        [&] {
            m_uitvoer += m_systeemvak.readAllStandardOutput();
            for (const QByteArray& regel : m_uitvoer.split('\n')) {
                const QList<QByteArray> delen = regel.split(' ');
                if (delen.size() == 3 && delen[0] == "item") {
                    gevonden = std::pair(QString::fromUtf8(delen[1]), QString::fromUtf8(delen[2]));
                    return true;
                }
            }
            return false;
        },
        limietMs);
    return gevonden;
}
