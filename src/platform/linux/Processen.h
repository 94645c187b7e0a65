#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class Klok;

// The executables that run now, from one look at /proc that every caller
// shares: the watchers ask several times a second, and a look costs about
// half a millisecond. Safe to use from any thread.
class Processen {
public:
    static constexpr std::chrono::milliseconds maxLeeftijd{500};

    // `procMap` is where the process folders are ("/proc"); `klok` decides
    // when a look is too old.
    Processen(QString procMap, const Klok& klok);

    // The file names of the executables of every process, at most
    // maxLeeftijd old.
    QSet<QString> programmas();

    // The file name of one process's executable, by the same rules; nothing
    // for a process that is gone or not the user's own.
    static std::optional<QString> programma(const QString& procMap, qint64 pid);
    std::optional<QString> programma(qint64 pid) const { return programma(m_procMap, pid); }

    // The one snapshot of this system.
    static Processen& systeem();

private:
    QSet<QString> kijk() const;

    const QString m_procMap;
    const Klok& m_klok;
    QMutex m_slot;
    std::optional<qint64> m_gekeken;
    QSet<QString> m_programmas;
};
