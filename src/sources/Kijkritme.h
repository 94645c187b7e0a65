#pragma once

#include "base/Klok.h"
#include "base/Taak.h"
#include "platform/Accessibility.h"

#include <QObject>

#include <chrono>
#include <functional>

// When a windowed source looks. The looks fall on a beat of its interval on
// the monotonic clock, so that sources with one interval look together and
// their reads share what the desktop answered (the list of apps on the
// accessibility bus, the one look at the running processes). While the
// desktop's accessibility is off nothing can be read anyway: then every
// source looks on one slower beat, shared by all.
class Kijkritme {
public:
    static constexpr std::chrono::milliseconds zonderToegang{2000};

    Kijkritme(Klok& klok, std::chrono::milliseconds interval);

    // Calls `kijk` on every beat while `eigenaar` lives: the first time at
    // once when `meteen`, else after one interval. A second call does nothing.
    void start(QObject* eigenaar, bool meteen, std::function<void()> kijk);
    bool loopt() const { return m_taak.loopt(); }
    // What the last look found; without access the next waits for the slow beat.
    void zetToegang(bool toegang) { m_toegang = toegang; }

    // Runs one look's read on the accessibility thread and hands what it
    // found to `klaar` on the GUI thread, while `ontvanger` (the owner of
    // this object) lives. A look while the last read has not come back is
    // skipped: at most one read is in flight.
    template <typename Werk, typename Klaar>
    void lees(Accessibility& ax, QObject* ontvanger, Werk werk, Klaar klaar)
    {
        if (m_leest)
            return;
        m_leest = true;
        ax.vraag(ontvanger, std::move(werk), [this, klaar = std::move(klaar)](auto uitkomst) mutable {
            m_leest = false;
            klaar(std::move(uitkomst));
        });
    }

private:
    Klok& m_klok;
    const std::chrono::milliseconds m_interval;
    bool m_toegang = true;
    bool m_leest = false;
    Taak m_taak;
};
