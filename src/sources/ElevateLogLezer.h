#pragma once

#include "sources/ElevateEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Cuts a growing byte stream into complete lines. An unfinished line waits
// for its line end; one that grows past `maxDeel` is dropped up to its line
// end, so a file without line ends cannot eat memory.
class Regelbuffer {
public:
    explicit Regelbuffer(qsizetype maxDeel);

    // The complete lines the new bytes finish, each with its line end.
    QByteArray voegToe(QByteArrayView bytes);
    // Takes the unfinished line, for a file that will not grow any more.
    QByteArray rest();

private:
    void houdBeperkt();

    qsizetype m_maxDeel;
    QByteArray m_deel;
    bool m_overslaan = false;
};

// Reads Elevate's logs: which folders and files count, how a file is
// followed as it grows, rolls over or is replaced, and which lines are
// records. It has no thread or timer of its own: one call of tik() is one
// tick, with the monotonic time passed in, so it can be driven directly.
//
// A file is known by its device and inode, looked at every tick. A file that
// leaves its path (removed, renamed away, replaced by another) or that a
// newer file takes over from is read to its end, a last line without line end
// included, before the next one; a file that follows one already read is read
// from its first byte.
class ElevateLogLezer {
public:
    struct NietGevonden {
        bool operator==(const NietGevonden&) const = default;
    };
    // The names of the brands whose log is being read, in brand order.
    struct Volgt {
        QStringList merken;
        bool operator==(const Volgt&) const = default;
    };
    using Status = std::variant<NietGevonden, Volgt>;

    struct LogMap {
        QString naam; // the brand
        QString map;  // its log folder
        bool operator==(const LogMap&) const = default;
    };

    struct Oogst {
        std::optional<Status> status; // set when it changed
        QList<ElevateEvent> events;
    };

    // A file as the file system knows it, whatever its name.
    struct Identiteit {
        quint64 apparaat = 0;
        quint64 inode = 0;
        bool operator==(const Identiteit&) const = default;
    };
    struct Gevolgd {
        QString pad;
        Identiteit identiteit;
        bool operator==(const Gevolgd&) const = default;
    };

    // How often the folders are looked at for a newer file.
    static constexpr std::chrono::milliseconds keuzeInterval{3000};
    // Bytes read per file per tick, so a large backlog is spread over ticks.
    static constexpr qint64 maxPerTik = 4'000'000;
    // An unfinished line longer than this is dropped up to its line end.
    static constexpr qsizetype maxDeelRegel = 1 << 20;

    explicit ElevateLogLezer(const QList<LogMap>& mappen);
    ~ElevateLogLezer();
    ElevateLogLezer(const ElevateLogLezer&) = delete;
    ElevateLogLezer& operator=(const ElevateLogLezer&) = delete;

    Oogst tik(qint64 monotoonMs);
    // The next tick looks at the folders again, however recently it did.
    void kiesOpnieuw();
    // The files being read now, one per brand at most.
    QList<Gevolgd> gevolgd() const;

    // The log folders: "Elevate UC" and "Ascend" under $XDG_CONFIG_HOME, or
    // only the folder in VELMOR_CALL_ELEVATE_LOGS when that is set.
    static QList<LogMap> logMappen();
    // Elevate names its logs "log-….csv"; nothing else in the folder counts.
    static bool isLogNaam(QStringView naam);
    // The newest log file in a folder, by name; nothing when there is none
    // or the folder cannot be listed.
    static std::optional<QString> nieuwsteLog(const QString& map);
    // Every event in a whole file, in order; nothing for a file that cannot be read.
    static QList<ElevateEvent> eventsInBestand(const QString& pad);
    // A path that was there but is no regular file (a FIFO, a device, a
    // folder): never read. `soort` holds its S_IFMT bits.
    struct GeenGewoonBestand {
        unsigned soort = 0;
    };
    // As eventsInBestand, and says when the path held no regular file.
    static std::variant<QList<ElevateEvent>, GeenGewoonBestand> leesBestand(const QString& pad);
    // Opens a path for reading only when it names a regular file (also
    // through a link): a FIFO would block the reader and a device never
    // ends. The descriptor (non-blocking, close-on-exec), or -1; `soort`
    // then holds the S_IFMT bits of what was there, 0 when nothing.
    static int openGewoon(const QString& pad, unsigned& soort);

    enum class Filter { alles, sneltoetsen };
    // The events of a block of log lines, each ended by a line feed with an
    // optional carriage return before it (a last line without line end
    // counts). Only lines carrying a record marker reach the parser.
    static QList<ElevateEvent> eventsInBlok(QByteArrayView blok, Filter filter = Filter::alles);

private:
    struct Bron;
    struct Volger;
    void kies(Volger& v, QList<ElevateEvent>& uit);
    void open(Volger& v, QList<ElevateEvent>& uit);
    void lees(Volger& v, QList<ElevateEvent>& uit);
    Status status() const;

    std::vector<std::unique_ptr<Volger>> m_volgers;
    std::optional<qint64> m_laatsteKeuze;
    qint64 m_tikMoment = 0;
    std::optional<Status> m_laatsteStatus;
};

QString beschrijving(const ElevateLogLezer::Status& status);
