#include "platform/Geluid.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QtEndian>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <memory>
#include <utility>

namespace {

struct Pcm {
    int kanalen = 0;
    int rate = 0;
    QByteArray data; // signed 16-bit little endian
};

// A plain 16-bit PCM WAV file; anything else gives an empty result.
Pcm leesWav(const QByteArray& wav)
{
    Pcm pcm;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return pcm;
    qsizetype pos = 12;
    int bits = 0;
    while (pos + 8 <= wav.size()) {
        const QByteArray soort = wav.mid(pos, 4);
        const quint32 lengte = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const qsizetype begin = pos + 8;
        if (lengte > quint32(wav.size() - begin))
            return {};
        if (soort == "fmt " && lengte >= 16) {
            const char* f = wav.constData() + begin;
            if (qFromLittleEndian<quint16>(f) != 1)
                return {};
            pcm.kanalen = qFromLittleEndian<quint16>(f + 2);
            pcm.rate = int(qFromLittleEndian<quint32>(f + 4));
            bits = qFromLittleEndian<quint16>(f + 14);
        } else if (soort == "data") {
            pcm.data = wav.mid(begin, lengte);
        }
        pos = begin + lengte + (lengte & 1);
    }
    if (bits != 16 || pcm.kanalen < 1 || pcm.rate <= 0)
        return {};
    return pcm;
}

void speelAf(const Pcm& pcm)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.channels = quint8(pcm.kanalen);
    spec.rate = quint32(pcm.rate);
    int fout = 0;
    pa_simple* s =
        pa_simple_new(nullptr, "Velmor Call", PA_STREAM_PLAYBACK, nullptr, "melding", &spec, nullptr, nullptr, &fout);
    if (!s)
        return;
    if (pa_simple_write(s, pcm.data.constData(), size_t(pcm.data.size()), &fout) == 0)
        pa_simple_drain(s, &fout);
    pa_simple_free(s);
}

// One sound plays at a time and at most one waits behind it: a newer one
// takes the waiting one's place, so a burst of calls never queues a sound
// per call. Each sound is read once and shared by every play.
class PulseGeluid final : public Geluid {
public:
    void speel(const QString& naam) override
    {
        const auto pcm = laad(naam);
        if (!pcm)
            return;
        {
            QMutexLocker slot(&m_slot);
            if (m_speelt) {
                m_wachtend = pcm;
                return;
            }
            m_speelt = true;
        }
        QThreadPool::globalInstance()->start([this, pcm] {
            auto nu = pcm;
            for (;;) {
                speelAf(*nu);
                QMutexLocker slot(&m_slot);
                if (!m_wachtend) {
                    m_speelt = false;
                    return;
                }
                nu = std::exchange(m_wachtend, nullptr);
            }
        });
    }

private:
    // On the GUI thread only; a sound that cannot be read is remembered as none.
    std::shared_ptr<const Pcm> laad(const QString& naam)
    {
        const QString sleutel = naam.toLower();
        if (auto it = m_geladen.constFind(sleutel); it != m_geladen.constEnd())
            return *it;
        std::shared_ptr<const Pcm> pcm;
        QFile f(QStringLiteral(":/velmor/sounds/%1.wav").arg(sleutel));
        if (f.open(QIODevice::ReadOnly)) {
            Pcm gelezen = leesWav(f.readAll());
            if (!gelezen.data.isEmpty())
                pcm = std::make_shared<const Pcm>(std::move(gelezen));
        }
        m_geladen.insert(sleutel, pcm);
        return pcm;
    }

    QHash<QString, std::shared_ptr<const Pcm>> m_geladen;
    QMutex m_slot;
    bool m_speelt = false;
    std::shared_ptr<const Pcm> m_wachtend;
};

} // namespace

Geluid& Geluid::systeem()
{
    // Never destroyed: a play still running at exit keeps using it.
    static auto* geluid = new PulseGeluid;
    return *geluid;
}
