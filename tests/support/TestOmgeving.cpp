#include "TestOmgeving.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace TestOmgeving {

QString ontbreekt(Dienst dienst)
{
    auto leeg = [](const char* naam) { return qEnvironmentVariableIsEmpty(naam); };
    switch (dienst) {
    case Dienst::Beeldscherm:
        return leeg("DISPLAY") ? QStringLiteral("no X display: DISPLAY is not set") : QString();
    case Dienst::SessieBus:
        return leeg("DBUS_SESSION_BUS_ADDRESS") ? QStringLiteral("no D-Bus session bus") : QString();
    case Dienst::ToegankelijkheidsBus:
        return leeg("AT_SPI_BUS_ADDRESS") ? QStringLiteral("no accessibility (AT-SPI) bus") : QString();
    case Dienst::Sleutelbos:
        return leeg("VELMOR_TEST_KEYRING") ? QStringLiteral("no unlocked keyring (Secret Service)") : QString();
    case Dienst::Geluid: {
        const QString server = qEnvironmentVariable("PULSE_SERVER");
        if (server.isEmpty())
            return QStringLiteral("no PulseAudio server: PULSE_SERVER is not set");
        const QString sok = server.startsWith(QLatin1String("unix:")) ? server.mid(5) : QString();
        if (!sok.isEmpty() && !QFileInfo::exists(sok))
            return QStringLiteral("PulseAudio socket %1 is gone").arg(sok);
        return {};
    }
    }
    return {};
}

QProcessEnvironment appOmgeving(const QString& thuis)
{
    const QString run = thuis + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings instellingen(thuis + QStringLiteral("/config/Velmor/Velmor Call.conf"), QSettings::IniFormat);
    if (!instellingen.contains(QStringLiteral("onboardingKlaar")))
        instellingen.setValue(QStringLiteral("onboardingKlaar"), true);

    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), thuis);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), thuis + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), thuis + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("VELMOR_CALL_VERSIE_URL"), QStringLiteral("http://127.0.0.1:1/call/versie.json"));
    return env;
}

namespace {

// The processor time the process and its waited-for children used, in
// clock ticks; nothing once it is gone.
std::optional<qint64> processorTijd(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray regel = stat.readAll();
    // The name between brackets may hold blanks and brackets of its own.
    const QList<QByteArray> velden = regel.mid(regel.lastIndexOf(')') + 2).split(' ');
    if (velden.size() < 15)
        return std::nullopt;
    qint64 som = 0;
    for (int i = 11; i <= 14; ++i) // utime, stime, cutime, cstime
        som += velden[i].toLongLong();
    return som;
}

} // namespace

bool wachtTerwijlHetWerkt(QProcess& programma, const std::function<bool()>& klaar, int stil)
{
    QElapsedTimer sindsWerk;
    sindsWerk.start();
    std::optional<qint64> gewerkt = processorTijd(programma.processId());
    for (;;) {
        if (klaar())
            return true;
        if (programma.state() == QProcess::NotRunning)
            return klaar();
        if (sindsWerk.elapsed() > stil)
            return false;
        // `klaar` may be costly to ask (a file decoded): asked every 50 ms.
        QTest::qWaitFor([&] { return programma.state() == QProcess::NotRunning; }, 50);
        const auto nu = processorTijd(programma.processId());
        if (nu != gewerkt) {
            gewerkt = nu;
            sindsWerk.restart();
        }
    }
}

int wachtOpEinde(QProcess& programma, int stil)
{
    if (!wachtTerwijlHetWerkt(
            programma, [&] { return programma.state() == QProcess::NotRunning; }, stil)) {
        programma.kill();
        programma.waitForFinished();
        return -1;
    }
    return programma.exitStatus() == QProcess::NormalExit ? programma.exitCode() : -1;
}

} // namespace TestOmgeving
