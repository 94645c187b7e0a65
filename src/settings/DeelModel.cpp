#include "settings/DeelModel.h"

#include "settings/InstellingStaat.h"

DeelModel::DeelModel(QObject* ouder) : QObject(ouder) {}

void DeelModel::setStaat(InstellingStaat* staat)
{
    if (m_staat || !staat)
        return;
    m_staat = staat;
    connect(staat, &InstellingStaat::dienstenGewijzigd, this, &DeelModel::probeer);
    connect(staat, &InstellingStaat::getikt, this, [this] {
        if (m_verbonden)
            herlees();
    });
    Q_EMIT staatGewijzigd();
    probeer();
}

QStringList DeelModel::teksten(const Keuzes& keuzes)
{
    QStringList uit;
    for (const auto& [tekst, waarde] : keuzes)
        uit.append(tekst);
    return uit;
}

int DeelModel::index(const Keuzes& keuzes, int waarde)
{
    for (int i = 0; i < keuzes.size(); ++i)
        if (keuzes[i].second == waarde)
            return i;
    return -1;
}

const InstellingDiensten::Bronnen& DeelModel::bronnen() const { return m_staat->diensten()->bronnen(); }

void DeelModel::probeer()
{
    if (m_verbonden || !m_staat || !m_staat->diensten())
        return;
    m_verbonden = true;
    verbind();
    herlees();
    Q_EMIT gewijzigd();
}
