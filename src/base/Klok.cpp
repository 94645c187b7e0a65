#include "base/Klok.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <optional>

void Annulering::annuleer()
{
    if (m_af.exchange(true))
        return;
    Q_EMIT geannuleerd();
}

Token nieuwToken() { return std::make_shared<Annulering>(); }

namespace {

struct SlaapStaat {
    std::coroutine_handle<> handle;
    bool klaar = false;
    bool volledig = false;
    quint64 planId = 0;
    QMetaObject::Connection verbinding;
};

struct SlaapWachter {
    Klok* klok;
    Klok::Duur duur;
    Token token;
    std::shared_ptr<SlaapStaat> staat = std::make_shared<SlaapStaat>();

    bool await_ready() const { return geannuleerd(token); }

    void await_suspend(std::coroutine_handle<> h)
    {
        staat->handle = h;
        auto s = staat;
        staat->planId = klok->plan(duur, [s, t = token] {
            if (s->klaar)
                return;
            s->klaar = true;
            // Cancelled before its queued resumption came: still cancelled.
            s->volledig = !geannuleerd(t);
            QObject::disconnect(s->verbinding);
            s->handle.resume();
        });
        if (token) {
            QPointer<Klok> k(klok);
            staat->verbinding = QObject::connect(
                token.get(), &Annulering::geannuleerd, klok,
                [s, k] {
                    if (s->klaar)
                        return;
                    s->klaar = true;
                    if (k)
                        k->schrap(s->planId);
                    s->handle.resume();
                },
                Qt::QueuedConnection);
        }
    }

    bool await_resume() const { return staat->volledig; }
};

} // namespace

QCoro::Task<bool> Klok::slaap(Duur duur, Token token)
{
    // A named awaiter: g++ 12 mishandles awaiter temporaries that own
    // resources (their destructor can run twice).
    SlaapWachter wachter{this, duur, std::move(token)};
    const bool volledig = co_await wachter;
    co_return volledig;
}

Klok& Klok::systeem()
{
    static auto* klok = new SysteemKlok;
    return *klok;
}

QDateTime SysteemKlok::nu() const { return QDateTime::currentDateTimeUtc(); }

qint64 SysteemKlok::monotoon() const
{
    static QElapsedTimer begin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return begin.elapsed();
}

SysteemKlok::SysteemKlok(qint64 langsteStap, QObject* ouder)
    : Klok(ouder), m_langsteStap(std::clamp<qint64>(langsteStap, 1, timerGrens))
{}

quint64 SysteemKlok::plan(Duur duur, std::function<void()> wat)
{
    const quint64 id = m_volgende++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const qint64 ms = std::max<qint64>(0, duur.count());
    // Only a wait longer than one step needs to know when it really ends.
    const std::optional<qint64> eind = ms > m_langsteStap ? std::optional(monotoon() + ms) : std::nullopt;
    connect(timer, &QTimer::timeout, this, [this, id, timer, eind, wat = std::move(wat)] {
        // Cancelled while its timeout was already on its way.
        if (!m_timers.contains(id))
            return;
        if (eind) {
            if (const qint64 rest = *eind - monotoon(); rest > 0) {
                timer->start(int(std::min(rest, m_langsteStap)));
                return;
            }
        }
        m_timers.erase(id);
        timer->deleteLater();
        wat();
    });
    m_timers[id] = timer;
    timer->start(int(std::min(ms, m_langsteStap)));
    return id;
}

void SysteemKlok::schrap(quint64 id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // Stopped now: a deferred delete alone lets it fire until the delete is
    // processed, which a schrap inside a deferred delete may put off for long.
    if (QTimer* timer = it->second) {
        timer->stop();
        timer->disconnect(this);
        timer->deleteLater();
    }
    m_timers.erase(it);
}

VirtueleKlok::VirtueleKlok(QDateTime start, QObject* ouder) : Klok(ouder), m_start(std::move(start)) {}

QDateTime VirtueleKlok::nu() const { return m_start.addMSecs(m_ms); }

quint64 VirtueleKlok::plan(Duur duur, std::function<void()> wat)
{
    const quint64 id = m_volgende++;
    m_wachten.emplace(std::pair{m_ms + std::max<qint64>(0, duur.count()), id}, std::move(wat));
    return id;
}

void VirtueleKlok::schrap(quint64 id)
{
    for (auto it = m_wachten.begin(); it != m_wachten.end(); ++it) {
        if (it->first.second == id) {
            m_wachten.erase(it);
            return;
        }
    }
}

void VirtueleKlok::vooruit(Duur duur)
{
    const qint64 eind = m_ms + std::max<qint64>(0, duur.count());
    QCoreApplication::processEvents();
    for (;;) {
        auto it = m_wachten.begin();
        if (it == m_wachten.end() || it->first.first > eind)
            break;
        m_ms = it->first.first;
        auto wat = std::move(it->second);
        m_wachten.erase(it);
        wat();
        QCoreApplication::processEvents();
    }
    m_ms = eind;
    QCoreApplication::processEvents();
}
