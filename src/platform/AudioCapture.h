#pragma once

#include "base/Klok.h"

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
    // in the order it happened. Every stream has its own number. Times are
    // the session's clock's monotonic milliseconds.
    struct StroomBegint {
        int stroom = 0;
        Kant kant = Kant::app;
        // When its first sample was taken; absent: no time is known.
        std::optional<qint64> tijdMs;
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
    // The sound server went away (every stream has ended) or is back; the
    // session reconnects by itself and picks the streams up again.
    struct Onderbroken {
        qint64 tijdMs = 0;
    };
    struct Hersteld {
        qint64 tijdMs = 0;
    };
    // An app stream's samples come at the app's own level: the volume the
    // user gave it in the mixer is undone. A muted stream (or one at zero)
    // cannot be undone; this says when that starts and ends.
    struct Gedempt {
        int stroom = 0;
        bool gedempt = false;
    };
    using Levering = std::variant<StroomBegint, Buffer, StroomEindigt, Onderbroken, Hersteld, Gedempt>;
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
        // The clock of the deliveries' times; the system's when absent.
        Klok* klok = nullptr;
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
        // Connects the streams and waits (briefly) until they run. From then
        // on a lost server is reconnected until stop().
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
