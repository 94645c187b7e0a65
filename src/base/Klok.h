#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <functional>
#include <limits>
#include <map>
#include <memory>

class QTimer;

// Cancellation of one piece of work. Set once, from the GUI thread; read from anywhere.
class Annulering : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void annuleer();
    bool isGeannuleerd() const { return m_af.load(); }
Q_SIGNALS:
    void geannuleerd();

private:
    std::atomic_bool m_af{false};
};

using Token = std::shared_ptr<Annulering>;
Token nieuwToken();
inline bool geannuleerd(const Token& t) { return t && t->isGeannuleerd(); }

// Wall time, monotonic time and cancellable waits. The app uses the system clock;
// tests hand their objects a VirtueleKlok and move time forward by hand.
class Klok : public QObject {
    Q_OBJECT
public:
    using Duur = std::chrono::milliseconds;
    using QObject::QObject;

    virtual QDateTime nu() const = 0;
    // Milliseconds since some fixed point; never goes back.
    virtual qint64 monotoon() const = 0;

    // Resumes after `duur`, or soon after `token` is cancelled (then false).
    // A cancelled wait resumes from the event loop, never inside annuleer().
    QCoro::Task<bool> slaap(Duur duur, Token token = {});

    // Calls `wat` once after `duur` unless cancelled first; the id cancels it.
    virtual quint64 plan(Duur duur, std::function<void()> wat) = 0;
    virtual void schrap(quint64 id) = 0;

    static Klok& systeem();
};

class SysteemKlok final : public Klok {
    Q_OBJECT
public:
    // Qt's timer takes an int of milliseconds (under 25 days): a longer wait
    // is waited in steps of at most `langsteStap`.
    static constexpr qint64 timerGrens = std::numeric_limits<int>::max();
    explicit SysteemKlok(qint64 langsteStap = timerGrens, QObject* ouder = nullptr);
    QDateTime nu() const override;
    qint64 monotoon() const override;
    quint64 plan(Duur duur, std::function<void()> wat) override;
    void schrap(quint64 id) override;

private:
    qint64 m_langsteStap;
    quint64 m_volgende = 1;
    std::map<quint64, QPointer<QTimer>> m_timers;
};

// Time stands still until vooruit(); due waits then fire in time order.
class VirtueleKlok final : public Klok {
    Q_OBJECT
public:
    explicit VirtueleKlok(QDateTime start = QDateTime::fromSecsSinceEpoch(1735725600, Qt::UTC),
                          QObject* ouder = nullptr);
    QDateTime nu() const override;
    qint64 monotoon() const override { return m_ms; }
    quint64 plan(Duur duur, std::function<void()> wat) override;
    void schrap(quint64 id) override;

    // Moves time forward, firing every wait that falls due, and lets queued
    // work (resumed coroutines, queued calls) run after each step.
    void vooruit(Duur duur);
    int wachtend() const { return int(m_wachten.size()); }

private:
    QDateTime m_start;
    qint64 m_ms = 0;
    quint64 m_volgende = 1;
    std::map<std::pair<qint64, quint64>, std::function<void()>> m_wachten;
};
