#include "Speler.h"

#include "platform/AudioCapture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <csignal>

namespace {

QByteArray wav(const Speler::Toon& toon)
{
    constexpr int rate = 48000;
    const qint64 frames = qint64(toon.seconden * rate);
    QByteArray data(frames * toon.kanalen * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<qint16*>(data.data());
    for (qint64 i = 0; i < frames; ++i) {
        const double s = toon.amplitude * std::sin(2 * M_PI * toon.hz * double(i) / rate);
        for (int k = 0; k < toon.kanalen; ++k)
            *p++ = qToLittleEndian(qint16(std::lround(s * 32767)));
    }
    QByteArray kop("RIFF----WAVEfmt ");
    auto voeg = [&kop](auto waarde) {
        const auto le = qToLittleEndian(waarde);
        kop.append(reinterpret_cast<const char*>(&le), sizeof le);
    };
    voeg(quint32(16));
    voeg(quint16(1));
    voeg(quint16(toon.kanalen));
    voeg(quint32(rate));
    voeg(quint32(rate * toon.kanalen * 2));
    voeg(quint16(toon.kanalen * 2));
    voeg(quint16(16));
    kop.append("data");
    voeg(quint32(data.size()));
    const quint32 riff = qToLittleEndian(quint32(kop.size() - 8 + data.size()));
    kop.replace(4, 4, reinterpret_cast<const char*>(&riff), 4);
    return kop + data;
}

} // namespace

Speler::Speler(const Toon& toon, const QString& sink, const QString& server, const Opties& opties) : m_server(server)
{
    const QString pad = m_map.filePath(QStringLiteral("toon.wav"));
    QFile f(pad);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav(toon)) < 0)
        return;
    f.close();
    QStringList args{QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), sink};
    if (!server.isEmpty())
        args << QStringLiteral("-s") << server;
    m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QString programma = QStringLiteral("paplay");
    if (!opties.programma.isEmpty()) {
        programma = m_map.filePath(opties.programma);
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("paplay")), programma);
        QFile::setPermissions(programma, QFile::ReadOwner | QFile::ExeOwner);
    }
    args << pad;
    if (opties.blijft) {
        // $0 is the player, "$@" its arguments.
        m_proces.start(QStringLiteral("sh"),
                       QStringList{QStringLiteral("-c"),
                                   QStringLiteral("trap 'kill $k 2>/dev/null; exit 0' TERM; while :; do "
                                                  "PULSE_PROP=\"application.process.id=$$\" \"$0\" \"$@\" & k=$!; "
                                                  "wait $k; sleep 0.1; done"),
                                   programma}
                           + args);
    } else {
        m_proces.start(programma, args);
    }
    m_proces.waitForStarted();
}

Speler::~Speler()
{
    if (m_proces.state() == QProcess::NotRunning)
        return;
    hervat();
    // The shell of a lasting player takes its player along.
    m_proces.terminate();
    if (!m_proces.waitForFinished(5000)) {
        m_proces.kill();
        m_proces.waitForFinished();
    }
}

void Speler::pauzeer() { ::kill(pid_t(pid()), SIGSTOP); }
void Speler::hervat() { ::kill(pid_t(pid()), SIGCONT); }

bool Speler::speelt(int limietMs) const
{
    const QDeadlineTimer limiet(limietMs);
    while (!limiet.hasExpired()) {
        // The capture asks the server PULSE_SERVER names, afresh each time.
        const QByteArray gedeeld = qgetenv("PULSE_SERVER");
        if (!m_server.isEmpty())
            qputenv("PULSE_SERVER", m_server.toUtf8());
        const auto spelend = AudioCapture::systeem().spelendeProcessen();
        if (gedeeld.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", gedeeld);
        if (std::any_of(spelend.cbegin(), spelend.cend(),
                        [&](const AudioCapture::Proces& p) { return p.pid == pid(); }))
            return true;
        QTest::qWait(50);
    }
    return false;
}
