#include "settings/KoppelStaat.h"

#include "settings/InstellingDiensten.h"

KoppelStaat::KoppelStaat(QObject* ouder) : DienstKoppeling(ouder) {}

void KoppelStaat::setDiensten(InstellingDiensten* diensten)
{
    if (m_diensten || !diensten)
        return;
    m_diensten = diensten;
    const auto& b = diensten->bronnen();
    verbind(*b.client, b.oauth, *b.instellingen);
    Q_EMIT dienstenGewijzigd();
}
