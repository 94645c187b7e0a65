#include "sources/Kijkritme.h"

#include <algorithm>

Kijkritme::Kijkritme(Accessibility& ax, Klok& klok, std::chrono::milliseconds interval)
    : m_ax(ax), m_klok(klok), m_interval(interval)
{}

Kijkritme::~Kijkritme()
{
    if (m_plan)
        m_klok.schrap(*m_plan);
    if (m_wekker)
        m_ax.wekNiet(m_wekker);
}

void Kijkritme::start(QObject* eigenaar, bool meteen, std::function<void()> kijk)
{
    if (m_kijk)
        return;
    m_eigenaar = eigenaar;
    m_kijk = std::move(kijk);
    if (meteen)
        tik(false);
    else
        plan(m_interval);
}

void Kijkritme::plan(Klok::Duur wacht, bool opDeMaat)
{
    if (m_plan)
        m_klok.schrap(*m_plan);
    // A plan struck off may still come in: only the latest counts, and
    // nothing of this object is touched once its owner has gone.
    const quint64 generatie = ++m_generatie;
    m_plan = m_klok.plan(wacht, [this, generatie, opDeMaat, eigenaar = m_eigenaar] {
        if (!eigenaar || generatie != m_generatie)
            return;
        m_plan.reset();
        tik(opDeMaat);
    });
}

Klok::Duur Kijkritme::totDeMaat() const
{
    const qint64 maat = (!m_toegang ? zonderToegang : m_rust ? inRust : m_interval).count();
    return Klok::Duur(maat - m_klok.monotoon() % maat);
}

void Kijkritme::tik(bool opDeMaat)
{
    const qint64 nu = m_klok.monotoon();
    // A look brought forward by a change stands in for a beat close after it.
    if (opDeMaat && m_laatsteLook && nu - *m_laatsteLook < m_interval.count() / 2) {
        plan(totDeMaat());
        return;
    }
    m_laatsteLook = nu;
    plan(totDeMaat());
    m_kijk();
}

void Kijkritme::naLook(bool toegang, bool rust, const Accessibility::Wekker& wekker, bool gauw)
{
    m_toegang = toegang;
    if (m_wekker)
        m_ax.wekNiet(std::exchange(m_wekker, 0));
    if (m_eigenaar)
        m_wekker = m_ax.wekBij(m_eigenaar, wekker, [this] { gewekt(); });
    // Resting takes a desktop that tells when there is something to see.
    m_rust = toegang && rust && m_wekker != 0;
    if (m_leest)
        return;
    if (gauw && toegang && !m_rust)
        planNa(naMelding);
    else
        plan(totDeMaat());
}

void Kijkritme::planNa(std::chrono::milliseconds afstand)
{
    // Brought forward, off the beat: not skipped as a beat close after the last.
    const qint64 nu = m_klok.monotoon();
    const qint64 vroegst = m_laatsteLook ? *m_laatsteLook + afstand.count() : nu;
    plan(Klok::Duur(std::max<qint64>(0, vroegst - nu)), false);
}

void Kijkritme::gewekt()
{
    m_wekker = 0;
    // The look that is reading now waits again once it is back.
    if (m_leest)
        return;
    const std::chrono::milliseconds afstand = m_rust ? m_interval : naMelding;
    m_rust = false;
    planNa(afstand);
}
