/*
 * Holds the last known state of two desktop permissions; each new answer goes through zet, which
 * signals only when the pair differs.
 */
#include "sources/BronToegang.h"

#include <algorithm>

BronToegang::BronToegang(Accessibility& ax, KeyEvents& toetsen, QObject* ouder)
    : QObject(ouder), m_ax(ax), m_keys(toetsen), m_toegankelijk(ax.laatstVertrouwd()), m_toetsen(toetsen.toegang())
{}

void BronToegang::controleer()
{
    zet(m_toegankelijk, m_keys.toegang());
    // The question runs on the accessibility thread, so it captures ax alone and leaves this
    // object's fields to the answer.
    Accessibility& ax = m_ax;
    ax.vraag(
        this, [&ax] { return ax.vertrouwd(); }, [this](bool vertrouwd) { zet(vertrouwd, m_toetsen); });
}

void BronToegang::zet(bool toegankelijk, bool toetsen)
{
    if (toegankelijk == m_toegankelijk && toetsen == m_toetsen)
        return;
    m_toegankelijk = toegankelijk;
    m_toetsen = toetsen;
    Q_EMIT gewijzigd();
}

bool BronToegang::ontbreekt(const QList<VensterBron::Status>& vensters, bool elevateAanwezig, bool toegankelijk,
                            bool toetsen)
{
    // With accessibility off, a list of only geenApp gives false and one luistert gives true; an
    // empty list leaves the outcome to Elevate.
    const bool vensterMist = std::any_of(vensters.cbegin(), vensters.cend(), [&](VensterBron::Status s) {
        return s == VensterBron::Status::geenToegang || (s != VensterBron::Status::geenApp && !toegankelijk);
    });
    return vensterMist || (elevateAanwezig && !toetsen);
}
