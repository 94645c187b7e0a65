#include "EigenGeluidServer.h"

#include <QDeadlineTimer>
#include <QThread>

EigenGeluidServer::EigenGeluidServer() { start(); }

void EigenGeluidServer::herstart()
{
    for (QProcess* p : {&m_houder, &m_daemon}) {
        p->kill();
        p->waitForFinished();
    }
    m_fout.clear();
    start();
}

void EigenGeluidServer::start()
{
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // The environment's server holds the daemon's name on the session bus.
    auto omgeving = QProcessEnvironment::systemEnvironment();
    omgeving.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon.setProcessEnvironment(omgeving);
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                    "--disable-shm=true",
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_map.filePath("pa.sock"),
                    "--load=module-null-sink sink_name=uitsink rate=48000 channels=2"});
    if (!m_daemon.waitForStarted()) {
        m_fout = QStringLiteral("pulseaudio did not start");
        return;
    }
    auto antwoordt = [this] {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {"-s", adres(), "info"});
        return pactl.waitForFinished() && pactl.exitCode() == 0;
    };
    const QDeadlineTimer limiet(10000);
    while (!antwoordt()) {
        if (limiet.hasExpired() || m_daemon.state() != QProcess::Running) {
            m_fout = QStringLiteral("the private PulseAudio did not answer: ") + QString::fromUtf8(m_daemon.readAll());
            return;
        }
        QThread::msleep(50);
    }
    // A fresh null sink delivers nothing for a while: keep a reader on it and
    // wait until a second one gets data.
    m_houder.setStandardOutputFile(QProcess::nullDevice());
    m_houder.start(QStringLiteral("pacat"), {"-r", "--latency-msec=10", "-s", adres(), "-d", "uitsink.monitor"});
    QProcess proef;
    proef.start(QStringLiteral("pacat"), {"-r", "--latency-msec=10", "-s", adres(), "-d", "uitsink.monitor"});
    qint64 gelezen = 0;
    while (gelezen < 4096 && !limiet.hasExpired() && proef.waitForReadyRead(int(limiet.remainingTime())))
        gelezen += proef.readAll().size();
    proef.kill();
    proef.waitForFinished();
    if (gelezen < 4096)
        m_fout = QStringLiteral("the private PulseAudio's output delivers nothing");
}

EigenGeluidServer::~EigenGeluidServer()
{
    for (QProcess* p : {&m_houder, &m_daemon}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

QString EigenGeluidServer::adres() const { return QStringLiteral("unix:") + m_map.filePath(QStringLiteral("pa.sock")); }
