#pragma once

#include <QString>

#include <optional>
#include <vector>

// What ffprobe and ffmpeg read from a recording: the checks a person would
// make on the file, from outside the app.
namespace Opnamebestand {

struct Stroom {
    QString codec;
    int rate = 0;
    int kanalen = 0;
    QString indeling;
    double bitrate = 0; // bit/s
    double duur = 0;    // s
};
// The audio stream as ffprobe sees it; nothing when it cannot read the file.
std::optional<Stroom> lees(const QString& pad);

struct Samples {
    std::vector<float> links, rechts;
    double seconden() const { return double(links.size()) / 48000; }
};
// The decoded samples at 48000 Hz; nothing when it cannot be decoded.
std::optional<Samples> decodeer(const QString& pad);

// What ffmpeg reports while decoding the whole file; empty when it decodes
// cleanly to its end.
QString decodeerFouten(const QString& pad);

// How many seconds of the file a player can read now; 0 when none.
double leesbaar(const QString& pad);

// The largest absolute sample between two moments (seconds), in dB of full
// scale; -inf for silence.
double piekDb(const std::vector<float>& kanaal, double van = 0, double tot = 1e9);
// The level of a steady tone between two moments, in dB of full scale: what
// all but the loudest 5 % of samples stay under. Where the app's sound stalls
// on a loaded machine, the encoder overshoots for a few milliseconds at the
// edges of the gap; a peak would count that, this does not.
double niveauDb(const std::vector<float>& kanaal, double van = 0, double tot = 1e9);

} // namespace Opnamebestand
