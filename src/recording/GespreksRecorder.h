#pragma once

#include "base/Klok.h"
#include "platform/AacSchrijver.h"
#include "platform/AudioCapture.h"

#include <QList>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

class OpnameMenger;

// Records one call into one stereo AAC file: the microphone on the left, the
// sound of a chosen set of processes on the right.
//
// Creation and start() run on the caller's thread and wait for the sound
// server for a short, bounded time; the samples are mixed and encoded on the
// recorder's own writer thread. stop() may come at any time, any number of
// times, and comes by itself at destruction; once it returns, nothing of the
// capture reaches the recorder any more, the file is finished, and the
// counters and peaks are final.
class GespreksRecorder {
public:
    static constexpr int rate = 48000;
    static constexpr int bitrate = 96000;

    struct Fout {
        // The sound server refused `stap`, with its own error number.
        struct Audio {
            QString stap;
            int status = 0;
        };
        // The output could not be made.
        struct Bestand {
            QString reden;
        };
        struct GeenProcessen {};
        // Writing failed while recording: the first reason, how often, and
        // the frames that are not in the file for it.
        struct Schrijven {
            QString eerste;
            int aantal = 0;
            qint64 verloren = 0;
        };
        std::variant<Audio, Bestand, GeenProcessen, Schrijven> soort;

        QString tekst() const;
    };

    struct Diensten {
        AudioCapture& capture;
        AacSchrijver& schrijver;
        Klok& klok;
        static Diensten systeem() { return {AudioCapture::systeem(), AacSchrijver::systeem(), Klok::systeem()}; }
    };

    using Gemaakt = std::variant<std::unique_ptr<GespreksRecorder>, Fout>;
    // Decides by process id and executable path.
    using Predicaat = std::function<bool(qint32 pid, const QString& pad)>;

    // `microfoonApparaat`: that input device, else the desktop's default one.
    // The output is created new: an existing file stays as it is and the
    // creation fails, unless `bestaand` asks to replace it. Nothing runs yet.
    static Gemaakt maak(const QList<qint32>& processen, bool microfoon, const std::optional<QString>& microfoonApparaat,
                        const QString& naar, AacSchrijver::Bestaand bestaand = AacSchrijver::Bestaand::laten,
                        Diensten diensten = Diensten::systeem());
    ~GespreksRecorder();
    GespreksRecorder(const GespreksRecorder&) = delete;
    GespreksRecorder& operator=(const GespreksRecorder&) = delete;

    // What the user should hear of while the recording goes on (the sound
    // server went away, or came back); called on the writer's thread. Set
    // before start().
    using Melder = std::function<void(const QString& tekst)>;
    void setMelder(Melder melder) { m_melder = std::move(melder); }

    std::optional<Fout> start();
    void stop();

    // "kanalen per buffer [1, 2], 48000 Hz, microfoon <name>", for log lines.
    QString indeling() const;
    const QString& pad() const { return m_pad; }
    bool heeftMicrofoon() const { return m_microfoon.has_value(); }

    // The frames in the file; final once stop() has returned.
    qint64 frames() const { return m_frames - m_verloren; }
    int aanroepen() const;
    QString eersteBuffers() const;
    float piekMic() const;
    float piekAnder() const;
    // Writes that failed while recording, also reported in the log at stop.
    std::optional<Fout> schrijfFout() const;

    // The processes that play sound now and satisfy `waar`, in the sound
    // server's order.
    static QList<qint32> processen(const Predicaat& waar, AudioCapture& capture = AudioCapture::systeem());
    // Those whose executable lies in the app's folder (links resolved).
    static QList<qint32> processenVanApp(const QString& map, AudioCapture& capture = AudioCapture::systeem());
    static QList<qint32> processenVanPids(const QSet<qint32>& pids, AudioCapture& capture = AudioCapture::systeem());
    static Predicaat inMap(const QString& map);
    // The input device the processes record from, when one is a microphone.
    static std::optional<QString> invoerApparaat(const QList<qint32>& processen,
                                                 AudioCapture& capture = AudioCapture::systeem());
    static std::optional<QString> naam(const QString& apparaat, AudioCapture& capture = AudioCapture::systeem());

private:
    GespreksRecorder(QString pad, std::unique_ptr<AudioCapture::Sessie> sessie, std::unique_ptr<AacBestand> bestand,
                     Klok& klok);
    void schrijf();
    void schrijfMislukt(const QString& reden);
    // What the capture says besides samples, for the log and the user.
    void meld(const AudioCapture::Levering& levering);

    const QString m_pad;
    std::unique_ptr<AudioCapture::Sessie> m_sessie;
    std::unique_ptr<AacBestand> m_bestand;
    Klok& m_klok;
    const std::optional<AudioCapture::Microfoon> m_microfoon;
    const QList<int> m_kanalen;
    std::unique_ptr<OpnameMenger> m_menger;
    Melder m_melder;
    bool m_gestopt = false;

    // The writer thread and what the capture hands it.
    std::thread m_schrijver;
    std::mutex m_slot;
    std::condition_variable m_wek;
    std::deque<AudioCapture::Levering> m_binnen;
    bool m_einde = false;
    qint64 m_eindMs = 0;

    // The writer's, until it has ended.
    qint64 m_frames = 0;
    qint64 m_verloren = 0;
    std::optional<qint64> m_wegSinds;
    std::optional<QString> m_eersteSchrijfFout;
    int m_schrijfFouten = 0;
};
