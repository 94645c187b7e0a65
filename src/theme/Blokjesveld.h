#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// A field of faint brand-coloured squares of 40 × 40 that stays empty on the
// left and grows denser to the right. Which squares show, and how strongly,
// follows from a hash of each cell's column and row alone: the same size
// always gives the same picture, and nothing is stored or random.
class Blokjesveld : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int zijde = 40;

    struct Blokje {
        int kolom;
        int rij;
        qreal dekking; // opacity of the square, 0.045 up to 0.0747
        bool operator==(const Blokje&) const = default;
    };

    explicit Blokjesveld(QQuickItem* ouder = nullptr);

    // The cell hash: the two multipliers of Teschner et al.'s spatial hash,
    // then Fibonacci hashing with the 64-bit golden-ratio constant.
    static quint64 hash(int kolom, int rij);
    // The squares a field of this size draws, column by column.
    static QList<Blokje> blokjes(const QSizeF& maat);

    void paint(QPainter* painter) override;
};
