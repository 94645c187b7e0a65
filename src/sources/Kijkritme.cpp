#include "sources/Kijkritme.h"

#include <QPointer>

Kijkritme::Kijkritme(Klok& klok, std::chrono::milliseconds interval) : m_klok(klok), m_interval(interval) {}

void Kijkritme::start(QObject* eigenaar, bool meteen, std::function<void()> kijk)
{
    if (m_taak.loopt())
        return;
    QPointer<QObject> zelf(eigenaar);
    m_taak.start([this, zelf, kijk, eerste = !meteen](Token token) mutable -> QCoro::Task<> {
        for (;;) {
            Klok::Duur wacht = m_interval;
            if (!eerste) {
                const qint64 maat = (m_toegang ? m_interval : zonderToegang).count();
                wacht = Klok::Duur(maat - m_klok.monotoon() % maat);
            }
            eerste = false;
            const bool uitgeslapen = co_await m_klok.slaap(wacht, token);
            // The task dies with this object (its Taak cancels it), and the
            // owner holds this object: both checked before touching either.
            if (!uitgeslapen || !zelf)
                co_return;
            kijk();
        }
    });
    if (meteen)
        kijk();
}
