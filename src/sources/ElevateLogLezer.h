#pragma once

#include "sources/ElevateLogWatcher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>
#include <vector>

// Cuts a growing byte stream into complete lines. An unfinished line waits
// for its line end; one that grows past `maxDeel` is dropped up to its line
// end, so a file without line ends cannot eat memory.
class Regelbuffer {
public:
    explicit Regelbuffer(qsizetype maxDeel = ElevateLogWatcher::maxDeelRegel) : m_maxDeel(maxDeel) {}

    // The complete lines the new bytes finish, each with its line end.
    QByteArray voegToe(QByteArrayView bytes);
    // Takes the unfinished line, for a file that will not grow any more.
    QByteArray rest();
    void wis();

private:
    void houdBeperkt();

    qsizetype m_maxDeel;
    QByteArray m_deel;
    bool m_overslaan = false;
};

// The watcher's work without its thread and timer: one call of tik() is one
// tick, with the monotonic time passed in, so it can be driven directly.
class ElevateLogLezer {
public:
    struct Oogst {
        std::optional<ElevateLogWatcher::Status> status; // set when it changed
        QList<ElevateEvent> events;
    };

    explicit ElevateLogLezer(const QList<ElevateLogWatcher::LogMap>& mappen);
    ~ElevateLogLezer();
    ElevateLogLezer(const ElevateLogLezer&) = delete;
    ElevateLogLezer& operator=(const ElevateLogLezer&) = delete;

    Oogst tik(qint64 monotoonMs);

    // The newest log file in a folder, by name; nothing when there is none
    // or the folder cannot be listed.
    static std::optional<QString> nieuwsteLog(const QString& map);

private:
    struct Volger;
    void kies(Volger& v, QList<ElevateEvent>& uit);
    void open(Volger& v, QList<ElevateEvent>& uit);
    void lees(Volger& v, QList<ElevateEvent>& uit);
    void leesUit(Volger& v, QList<ElevateEvent>& uit);
    ElevateLogWatcher::Status status() const;

    std::vector<std::unique_ptr<Volger>> m_volgers;
    std::optional<qint64> m_laatsteKeuze;
    std::optional<ElevateLogWatcher::Status> m_laatsteStatus;
};
