#pragma once

#include "base/Klok.h"
#include "sources/ElevateLogLezer.h"
#include "sources/TelefonieBron.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

// Follows the newest log file of every Elevate brand as it grows and reports
// the calls in it: the reader (ElevateLogLezer) on a worker thread, ticked at
// once when a followed file or its folder changes, and by a timer. Events and the status arrive on the thread that
// created the watcher (the GUI thread), the events of one read together and in log order.
class ElevateLogWatcher : public QObject, public TelefonieBron {
    Q_OBJECT
public:
    using Status = ElevateLogLezer::Status;
    using NietGevonden = ElevateLogLezer::NietGevonden;
    using Volgt = ElevateLogLezer::Volgt;

    // The timer's interval where a followed file sends no notifications,
    // and where all of them do.
    static constexpr std::chrono::milliseconds tikInterval{250};
    static constexpr std::chrono::milliseconds veiligheidsInterval{5000};

    // `klok` is read on the worker thread, so it must be one that allows that
    // (the system clock does).
    explicit ElevateLogWatcher(QList<ElevateLogLezer::LogMap> mappen = ElevateLogLezer::logMappen(),
                               const Klok& klok = Klok::systeem(), std::chrono::milliseconds interval = tikInterval,
                               QObject* ouder = nullptr);
    ~ElevateLogWatcher() override;

    // Starts the worker: a first tick at once, then one on every change
    // notification, and every `interval` while a followed file cannot be
    // watched (else every veiligheidsInterval).
    void start() override;

    std::function<void(const Status&)> onStatus;

private:
    class Werker;
    void lever(const std::optional<Status>& status, const QList<ElevateEvent>& events);

    QList<ElevateLogLezer::LogMap> m_mappen;
    const Klok& m_klok;
    std::chrono::milliseconds m_interval;
    QThread m_draad;
    Werker* m_werker = nullptr;
};
