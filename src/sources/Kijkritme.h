#pragma once

#include "base/Klok.h"
#include "platform/Accessibility.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

// When a windowed source looks. The looks fall on a beat of its interval on
// the monotonic clock, so that sources with one interval look together and
// their reads share what the desktop answered (the list of apps on the
// accessibility bus, the one look at the running processes). While the
// desktop's accessibility is off nothing can be read anyway: then every
// source looks on one slower beat, shared by all. While there is nothing to
// watch (no app or window of its softphone), a source does not look on its
// beat at all where the desktop tells when apps come and windows change: it
// looks when it does, and now and then all the same.
class Kijkritme {
public:
    static constexpr std::chrono::milliseconds zonderToegang{2000};
    static constexpr std::chrono::milliseconds inRust{30000};
    // The least time from one look to the next when a change that the last
    // look waited for comes in before the beat.
    static constexpr std::chrono::milliseconds naMelding{200};

    Kijkritme(Accessibility& ax, Klok& klok, std::chrono::milliseconds interval);
    ~Kijkritme();
    Kijkritme(const Kijkritme&) = delete;
    Kijkritme& operator=(const Kijkritme&) = delete;

    // Calls `kijk` on every beat while `eigenaar` lives: the first time at
    // once when `meteen`, else after one interval. A second call does nothing.
    void start(QObject* eigenaar, bool meteen, std::function<void()> kijk);

    // What the last look found: whether the desktop's accessibility
    // answered, and with `rust` that there is nothing to watch: the beat
    // stops until what `wekker` waits for happens (the next look comes then,
    // no sooner than one interval after the last), or until the slow beat of
    // inRust. Otherwise the beat goes
    // on, and what `wekker` waits for brings the next look forward (to no
    // sooner than naMelding after the last). Where the desktop tells
    // nothing, the beat always goes on. `gauw`: the look left part of its
    // reading to the next (a page drawn anew, read a part at a time), which
    // comes naMelding after it instead of on the beat.
    void naLook(bool toegang, bool rust, const Accessibility::Wekker& wekker = {}, bool gauw = false);
    // Resting: no look on the beat.
    bool rust() const { return m_rust; }

    // Runs one look's read on the accessibility thread and hands what it
    // found to `klaar` on the GUI thread, while `ontvanger` (the owner of
    // this object) lives. A look while the last read has not come back is
    // skipped: at most one read is in flight.
    template <typename Werk, typename Klaar>
    void lees(QObject* ontvanger, Werk werk, Klaar klaar)
    {
        if (m_leest)
            return;
        m_leest = true;
        m_ax.vraag(ontvanger, std::move(werk), [this, klaar = std::move(klaar)](auto uitkomst) mutable {
            m_leest = false;
            klaar(std::move(uitkomst));
        });
    }

private:
    void plan(Klok::Duur wacht, bool opDeMaat = true);
    // The next look `afstand` after the last (at once where there was none).
    void planNa(std::chrono::milliseconds afstand);
    void tik(bool opDeMaat);
    void gewekt();
    // Until the next beat that fits what the last look found.
    Klok::Duur totDeMaat() const;

    Accessibility& m_ax;
    Klok& m_klok;
    const std::chrono::milliseconds m_interval;
    QPointer<QObject> m_eigenaar;
    std::function<void()> m_kijk;
    bool m_toegang = true;
    bool m_rust = false;
    bool m_leest = false;
    std::optional<qint64> m_laatsteLook;
    std::optional<quint64> m_plan;
    quint64 m_generatie = 0;
    quint64 m_wekker = 0;
};
