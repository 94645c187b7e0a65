#include "theme/Blokjesveld.h"

#include "theme/Merk.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

Blokjesveld::Blokjesveld(QQuickItem* ouder) : QQuickPaintedItem(ouder)
{
    // Whole cells on whole pixels: no soft edges between neighbours.
    setAntialiasing(false);
}

quint64 Blokjesveld::hash(int kolom, int rij)
{
    const quint64 k = (quint64(kolom) * 73'856'093u) ^ (quint64(rij) * 19'349'663u);
    quint64 h = k * 0x9E3779B97F4A7C15u;
    return h ^ (h >> 29);
}

QList<Blokjesveld::Blokje> Blokjesveld::blokjes(const QSizeF& maat)
{
    QList<Blokje> uit;
    if (!std::isfinite(maat.width()) || !std::isfinite(maat.height()) || maat.width() < 0 || maat.height() < 0)
        return uit;
    const int kolommen = int(maat.width() / zijde) + 1;
    const int rijen = int(maat.height() / zijde) + 1;
    for (int i = 0; i < kolommen; ++i) {
        const double x = double(i) / std::max(kolommen - 1, 1) - 0.45;
        if (x < 0)
            continue;
        const double drempel = 1.1 * x;
        for (int j = 0; j < rijen; ++j) {
            const quint64 h = hash(i, j);
            if (drempel > double(h % 1000) / 1000)
                uit.append({i, j, 0.045 + double((h >> 10) % 100) * 0.03 / 100});
        }
    }
    return uit;
}

void Blokjesveld::paint(QPainter* painter)
{
    // Recomputed on every draw; the painter cuts off what passes the edges.
    const QColor basis = Merk::palet().cayenne;
    for (const Blokje& b : blokjes(size())) {
        QColor kleur = basis;
        kleur.setAlphaF(float(b.dekking));
        painter->fillRect(QRectF(b.kolom * zijde, b.rij * zijde, zijde, zijde), kleur);
    }
}
