#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

// Waits in a coroutine for one emission of a signal. It listens from the
// moment it is made, so an emission that happens before the co_await (some
// jobs finish inside their own start()) is not missed. It also resumes when
// the sender is destroyed first. Keep it in a named local; copies share one
// wait (g++ 12 copies co_awaited lvalues).
//
//     WachtOpSignaal klaar(job, &Job::finished);
//     job->start();
//     co_await klaar;
class WachtOpSignaal {
public:
    template <typename Zender, typename Signaal>
    WachtOpSignaal(Zender* zender, Signaal signaal) : m_staat(std::make_shared<Staat>())
    {
        std::weak_ptr<Staat> staat = m_staat;
        auto vuur = [staat] {
            if (auto s = staat.lock())
                s->vuur();
        };
        m_staat->signaal = QObject::connect(zender, signaal, zender, vuur);
        m_staat->weg = QObject::connect(zender, &QObject::destroyed, vuur);
    }

    bool await_ready() const { return m_staat->gevuurd; }
    void await_suspend(std::coroutine_handle<> h) { m_staat->wachter = h; }
    void await_resume() const {}

private:
    struct Staat {
        bool gevuurd = false;
        std::coroutine_handle<> wachter;
        QMetaObject::Connection signaal, weg;

        ~Staat() { los(); }
        void los()
        {
            QObject::disconnect(signaal);
            QObject::disconnect(weg);
        }
        void vuur()
        {
            if (gevuurd)
                return;
            gevuurd = true;
            los();
            if (auto h = std::exchange(wachter, {}))
                h.resume();
        }
    };
    std::shared_ptr<Staat> m_staat;
};
