#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// One stereo AAC file being written. Not thread-safe: one thread writes it.
class AacBestand {
public:
    // The end is written by sluit(); a file dropped without it is cut off
    // where the last flushed part ended, but stays readable.
    virtual ~AacBestand() = default;
    // Appends `n` frames, left and right apart. Nothing or the reason it failed.
    // The file goes out in pieces of about a second: a piece that cannot be
    // written is left out whole, the file stays playable up to its end, and
    // the next piece is tried again.
    virtual std::optional<QString> schrijf(const float* links, const float* rechts, qsizetype n) = 0;
    // Encodes what is left and writes the end of the file. Once only.
    virtual std::optional<QString> sluit() = 0;
    // Frames handed over that a failed write left out of the file.
    virtual qint64 verloren() const = 0;
};

// Makes AAC files in an MPEG-4 container (.m4a) that stay playable up to the
// last second or so when the writer is killed.
class AacSchrijver {
public:
    enum class Bestaand { laten, vervangen };
    struct Instellingen {
        int rate = 48000;
        int bitrate = 96000;
        // An existing file is left untouched (and the open fails) unless the
        // caller asks to replace it.
        Bestaand bestaand = Bestaand::laten;
    };
    // The open file, or why it could not be made (bestandsReden()). A new
    // file is readable by its owner alone.
    using Geopend = std::variant<std::unique_ptr<AacBestand>, QString>;

    virtual ~AacSchrijver() = default;
    // The folder must exist.
    virtual Geopend open(const QString& pad, const Instellingen& instellingen) = 0;

    static AacSchrijver& systeem();
};
