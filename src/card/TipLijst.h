#pragma once

#include "service/GesprekData.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The tips a card shows, newest first, as rows of a list view: the first
// `kort` unless unfolded. It changes by inserting and removing rows, never by
// a reset, while tips only arrive: a new tip comes in at the top, the one it
// pushes out of a folded list leaves at the bottom. A row stands for a place
// in the order of arrival, not for a tip id: two tips with one id are two
// rows.
class TipLijst : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the card")

public:
    enum Rol { tipRol = Qt::UserRole + 1, volgnummerRol };

    explicit TipLijst(int kort, QObject* ouder = nullptr);

    // `tips` in the order they arrived; `alle`: unfolded.
    void zet(const QList<Tip>& tips, bool alle);
    const QList<Tip>& tips() const { return m_tips; }

    int rowCount(const QModelIndex& ouder = {}) const override;
    QVariant data(const QModelIndex& index, int rol) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const int m_kort;
    QList<Tip> m_tips;
    // The rows show the tips that arrived as [m_van, m_tot), the latest first.
    qsizetype m_van = 0;
    qsizetype m_tot = 0;
};
