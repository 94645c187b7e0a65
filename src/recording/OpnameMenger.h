#pragma once

#include "platform/AudioCapture.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Turns what the streams of one recording deliver into the file's two
// channels: the microphone left, the app's streams summed on the right, each
// stream reduced to the mean of its channels.
//
// Sound is placed by its time, not by when it arrives: a stream's samples
// follow on from where it began, and a stream begins at the time the capture
// gives it, measured from begin(). The streams do not deliver in step, so a
// frame goes out once every running stream has delivered it. A stream that
// stays further behind than `grens` frames for `geduld` (a stall of its own,
// not a backlog on its way) is filled up with silence. While
// no stream runs nothing goes out: the next stream to begin, or the end,
// fills that time with silence. So a stall that holds the samples back (the
// recorder or the server paused) adds nothing, and the recording is as long
// as the time between begin() and sluit(). The microphone never lands on the
// right, whatever arrives first.
//
// Not thread-safe: one thread feeds it.
class OpnameMenger {
public:
    using Uitvoer = std::function<void(const float* links, const float* rechts, qsizetype n)>;

    OpnameMenger(int rate, Uitvoer uitvoer);

    // The recording starts (monotonic time).
    void begin(qint64 nuMs) { m_beginMs = nuMs; }
    void verwerk(const AudioCapture::Levering& levering);
    // Time passes (monotonic): a stream that stays behind is given up on.
    void tik(qint64 nuMs);
    // The end: everything delivered goes out, and silence up to `nuMs`.
    void sluit(qint64 nuMs);

    // Deliveries of samples, also empty ones.
    int aanroepen() const { return m_aanroepen; }
    // Layout of the first delivery ("1ch/3840B"), "geen" before it.
    QString eersteBuffers() const { return m_eersteBuffers; }
    // The largest absolute left and right samples, before clamping to ±1.
    float piekMic() const { return m_piekMic; }
    float piekAnder() const { return m_piekAnder; }
    // Frames handed to the output.
    qint64 uitgegeven() const { return m_uit; }
    qint64 grens() const { return m_grens; }

private:
    struct Baan {
        int stroom = 0;
        AudioCapture::Kant kant = AudioCapture::Kant::app;
        // Frames from the output's position up to `eind`, starting at `begin`.
        std::vector<float> data;
        size_t begin = 0;
        qint64 eind = 0;
        bool klaar = false;
        // Since when it has been behind the bound without delivering.
        std::optional<qint64> achterSinds;
    };

    Baan* baan(int stroom);
    void vulAan(Baan& baan, qint64 tot);
    // The frame of a monotonic time.
    qint64 positie(qint64 ms) const { return (ms - m_beginMs) * m_rate / 1000; }
    void meng();
    void geefUit(qint64 n);

    const int m_rate;
    const qint64 m_grens;
    Uitvoer m_uitvoer;
    std::vector<Baan> m_banen;
    qint64 m_uit = 0;
    qint64 m_beginMs = 0;
    int m_aanroepen = 0;
    QString m_eersteBuffers = QStringLiteral("geen");
    float m_piekMic = 0;
    float m_piekAnder = 0;
    std::vector<float> m_links, m_rechts;
};
