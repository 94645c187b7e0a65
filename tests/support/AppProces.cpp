#include "AppProces.h"

#include "PriveBus.h"
#include "TestOmgeving.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A record the app logs and otherwise ignores: the end of a call it never saw.
QByteArray peilRecord(int n)
{
    return QByteArray(R"([CallPresentationStateService] endCall;{"callID":"peil-)") + QByteArray::number(n) + "\"}";
}

QString regelVanPeiling(int n) { return QStringLiteral("[elevate] ended(callID: \"peil-%1\")").arg(n); }

} // namespace

AppProces::AppProces(const QString& platform) : m_platform(platform)
{
    QDir().mkpath(m_thuis.filePath(QStringLiteral("config/Velmor")));
    QDir().mkpath(m_thuis.filePath(QStringLiteral("logs")));
}

AppProces::~AppProces() { stop(); }

void AppProces::zetInstellingen(const QByteArray& ini)
{
    QFile f(m_thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(ini);
}

QString AppProces::logBestand() const { return m_thuis.filePath(QStringLiteral("state/Velmor Call/velmor-call.log")); }

bool AppProces::start(const QStringList& args, Uitvoer uitvoer)
{
    // The log is there before the app looks, so it is the one it follows.
    schrijf("[AppService] starting;{}");
    auto env = TestOmgeving::appOmgeving(m_thuis.path());
    if (m_bus)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->adres());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), m_thuis.filePath(QStringLiteral("logs")));
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    if (!m_volgVensters)
        env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_thuis.filePath(QStringLiteral("geen-toegankelijkheidsbus")));
    env.insert(m_extra);
    m_env = env;
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(m_foutenVangen ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    m_uitvoerNaar = uitvoer;
    if (uitvoer == Uitvoer::nullApparaat)
        m_app.setStandardOutputFile(QProcess::nullDevice());
    m_app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
    return m_app.waitForStarted(limietMs);
}

bool AppProces::tweedeStart()
{
    QProcess tweede;
    tweede.setProcessEnvironment(m_env);
    tweede.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tweede.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {});
    const bool klaar = tweede.waitForFinished(limietMs);
    const QByteArray uit = tweede.readAllStandardOutput();
    if (klaar && tweede.exitStatus() == QProcess::NormalExit && tweede.exitCode() == 0
        && uit.contains("[app] Velmor Call draait al; dat venster komt naar voren\n"))
        return true;
    qWarning().noquote() << "second start:"
                         << (klaar ? QStringLiteral("ended with %1").arg(tweede.exitCode())
                                   : QStringLiteral("still running"))
                         << QString::fromUtf8(uit);
    return false;
}

bool AppProces::metSysteemvak()
{
    m_bus = std::make_unique<PriveBus>();
    return m_bus->startSysteemvak();
}

void AppProces::stop()
{
    if (m_app.state() == QProcess::NotRunning)
        return;
    m_app.kill();
    m_app.waitForFinished(limietMs);
}

QByteArray AppProces::fouten()
{
    if (m_foutenVangen)
        m_fouten += m_app.readAllStandardError();
    return m_fouten;
}

void AppProces::schrijf(const QByteArray& record)
{
    QFile f(m_thuis.filePath(QStringLiteral("logs/log-2025-03-04.csv")));
    if (f.open(QIODevice::Append))
        f.write("2025-03-04 09:00:00.000;info;" + record + '\n');
}

QByteArray AppProces::nieuweUitvoer()
{
    if (m_uitvoerNaar == Uitvoer::pijp)
        return m_app.readAllStandardOutput();
    QFile f(logBestand());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A log grown too large is replaced at start: read the new one from its start.
    if (f.size() < m_logGelezen) {
        m_logGelezen = 0;
        m_uitvoer.clear();
    }
    if (!f.seek(m_logGelezen))
        return {};
    const QByteArray nieuw = f.readAll();
    m_logGelezen += nieuw.size();
    return nieuw;
}

QStringList AppProces::regels()
{
    m_uitvoer += nieuweUitvoer();
    const qsizetype eind = m_uitvoer.lastIndexOf('\n');
    if (eind >= 0) {
        for (const QByteArray& r : m_uitvoer.first(eind).split('\n')) {
            const QString regel = QString::fromUtf8(r);
            const qsizetype spatie = regel.indexOf(QLatin1Char(' '));
            m_regels.append({QDateTime::fromString(regel.left(spatie), Qt::ISODateWithMs), regel.mid(spatie + 1)});
        }
        m_uitvoer.remove(0, eind + 1);
    }
    QStringList uit;
    for (const auto& [tijd, regel] : std::as_const(m_regels))
        uit << regel;
    return uit;
}

bool AppProces::gelogd(const QString& regel) { return regels().contains(regel); }

bool AppProces::wachtOp(const QString& regel, int limiet)
{
    return QTest::qWaitFor([&] { return gelogd(regel); }, limiet);
}

std::optional<QDateTime> AppProces::tijdVan(const QString& regel)
{
    regels();
    for (const auto& [tijd, r] : std::as_const(m_regels))
        if (r == regel)
            return tijd;
    return std::nullopt;
}

std::optional<QDateTime> AppProces::peil()
{
    const int n = ++m_peilingen;
    schrijf(peilRecord(n));
    if (!wachtOp(regelVanPeiling(n)))
        return std::nullopt;
    return tijdVan(regelVanPeiling(n));
}

bool AppProces::wachtTotGevolgd()
{
    QDeadlineTimer binnen(limietMs);
    const int eerste = m_peilingen + 1;
    const auto doorgekomen = [&] {
        for (int n = eerste; n <= m_peilingen; ++n)
            if (gelogd(regelVanPeiling(n)))
                return true;
        return false;
    };
    while (!binnen.hasExpired()) {
        schrijf(peilRecord(++m_peilingen));
        // The app looks at the log a few times a second.
        if (QTest::qWaitFor(doorgekomen, 1000))
            return true;
    }
    return false;
}

bool AppProces::wachtTotAppTijd(const QDateTime& moment)
{
    QDeadlineTimer binnen(limietMs);
    while (!binnen.hasExpired()) {
        const auto tijd = peil();
        if (!tijd)
            return false;
        if (*tijd >= moment)
            return true;
    }
    return false;
}
