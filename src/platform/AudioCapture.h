#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Capturing what other apps play and what the microphone hears, as the sound
// server sees it: processes that play, the input devices (sources) they use,
// and capture sessions that hand over raw samples.
class AudioCapture {
public:
    // A process that plays sound now.
    struct Proces {
        qint32 pid = 0;
        // Its executable; empty when it cannot be read.
        QString pad;
    };

    // Which part of the server refused: connecting to it (and so seeing the
    // apps at all), setting up the microphone, or starting the streams.
    enum class Stap { verbinden, microfoon, starten };
    struct Fout {
        Stap stap;
        // The sound server's own error number.
        int status = 0;
    };

    enum class Kant { microfoon, app };

    // What a running session hands its receiver, on the session's own thread,
    // in the order it happened. Every stream has its own number.
    struct StroomBegint {
        int stroom = 0;
        Kant kant = Kant::app;
    };
    // What one stream delivered at once: 32-bit float samples at the
    // session's rate, `kanalen` to a frame, interleaved. A gap in a stream
    // comes as zeros of the gap's length.
    struct Buffer {
        int stroom = 0;
        int kanalen = 0;
        QByteArray data;
    };
    struct StroomEindigt {
        int stroom = 0;
    };
    using Levering = std::variant<StroomBegint, Buffer, StroomEindigt>;
    using Ontvanger = std::function<void(Levering)>;

    struct Microfoon {
        QString naam;         // the server's name of the source
        QString beschrijving; // what the desktop calls it
        int kanalen = 0;
    };

    struct Vraag {
        // The processes whose sound is captured, every stream they play,
        // also streams that start later.
        QList<qint32> pids;
        bool microfoon = false;
        // That source, else the desktop's default one. A source that only
        // repeats what an output plays (a monitor) is no microphone.
        std::optional<QString> microfoonBron;
        int rate = 48000;
    };

    // One recording's capture: made connected and idle; start() makes it
    // deliver, stop() or its end make it stop.
    class Sessie {
    public:
        virtual ~Sessie() = default;
        // The microphone that takes part, if any.
        virtual std::optional<Microfoon> microfoon() const = 0;
        // Channels of each stream the session starts with: the microphone's
        // first when there is one, then the processes' sound.
        virtual QList<int> kanalen() const = 0;
        // Connects the streams and waits (briefly) until they run.
        virtual std::optional<Fout> start(Ontvanger ontvanger) = 0;
        // Any number of times. Once it returns, the receiver is never called
        // again.
        virtual void stop() = 0;
    };
    using Gemaakt = std::variant<std::unique_ptr<Sessie>, Fout>;

    virtual ~AudioCapture() = default;

    // The sound server answers: recording can be tried at all.
    virtual bool bereikbaar() = 0;
    // The processes that play sound now, in the server's order; empty when the
    // server cannot be asked.
    virtual QList<Proces> spelendeProcessen() = 0;
    // The first input device (not a monitor) that one of the processes
    // records from.
    virtual std::optional<QString> invoerBron(const QList<qint32>& pids) = 0;
    // What the desktop calls the source.
    virtual std::optional<QString> beschrijving(const QString& bron) = 0;
    // There is an input device that is no monitor of an output: a microphone.
    virtual bool heeftMicrofoon() = 0;

    // Runs on the caller's thread and waits for the server for a bounded time.
    virtual Gemaakt maak(const Vraag& vraag) = 0;

    // The desktop's sound server.
    static AudioCapture& systeem();
};
