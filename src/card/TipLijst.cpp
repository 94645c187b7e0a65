/*
 * Turns tips in arrival order into view rows with the newest on top. zet() compares the new list
 * with the held one: unless it only continues that one, the model resets, else old rows go first,
 * then new and unfolded ones come in. rowCount() and data() read the same range, so it moves only
 * inside a begin and end pair or while no row shows.
 */
#include "card/TipLijst.h"

#include <algorithm>

TipLijst::TipLijst(int kort, QObject* ouder) : QAbstractListModel(ouder), m_kort(kort) {}

void TipLijst::zet(const QList<Tip>& tips, bool alle)
{
    const qsizetype n = tips.size();
    const qsizetype van = alle || n <= m_kort ? 0 : n - m_kort;
    const bool aangevuld =
        n >= m_tips.size() && std::equal(m_tips.cbegin(), m_tips.cend(), tips.cbegin(), tips.cbegin() + m_tips.size());
    if (!aangevuld) {
        // Another list altogether.
        beginResetModel();
        m_tips = tips;
        m_van = van;
        m_tot = n;
        endResetModel();
        return;
    }

    // The oldest rows that no longer fit go from the bottom.
    if (van > m_van && m_tot > m_van) {
        const qsizetype weg = std::min(van, m_tot) - m_van;
        const int laatste = rowCount() - 1;
        beginRemoveRows({}, laatste - int(weg) + 1, laatste);
        m_van += weg;
        endRemoveRows();
    }
    // No rows are left, so the range may skip tips that never get one: with `kort` 5, going from 5
    // tips to 12 moves both ends to 7, and 5 rows come in.
    if (m_van == m_tot)
        m_van = m_tot = std::max(van, m_tot);
    m_tips = tips;
    // New tips come in at the top …
    if (n > m_tot) {
        beginInsertRows({}, 0, int(n - m_tot) - 1);
        m_tot = n;
        endInsertRows();
    }
    // … and unfolding adds the older ones at the bottom.
    if (van < m_van) {
        const int eerste = rowCount();
        beginInsertRows({}, eerste, eerste + int(m_van - van) - 1);
        m_van = van;
        endInsertRows();
    }
}

int TipLijst::rowCount(const QModelIndex& ouder) const { return ouder.isValid() ? 0 : int(m_tot - m_van); }

QVariant TipLijst::data(const QModelIndex& index, int rol) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Row 0 is the latest: with m_tot 7, row 2 is tip 4.
    const qsizetype volgnummer = m_tot - 1 - index.row();
    switch (rol) {
    case tipRol:
        return QVariant::fromValue(m_tips.at(volgnummer));
    case volgnummerRol:
        return int(volgnummer);
    default:
        return {};
    }
}

QHash<int, QByteArray> TipLijst::roleNames() const { return {{tipRol, "tip"}, {volgnummerRol, "volgnummer"}}; }
