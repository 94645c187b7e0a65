/*
 * Paints two layers, a white gradient and the squares over it, both clear at the same starting
 * height and rising in a straight line to the bottom edge. A setter given a new value emits
 * vormGewijzigd, which the constructor ties to a repaint.
 */
#include "onboarding/Uitvloei.h"

#include "theme/Blokjesveld.h"
#include "theme/Merk.h"

#include <QPainter>

#include <algorithm>

namespace {
// The height of the strips the squares are painted in.
constexpr qreal strook = 2;
} // namespace

Uitvloei::Uitvloei(QQuickItem* ouder) : QQuickPaintedItem(ouder)
{
    connect(this, &Uitvloei::vormGewijzigd, this, [this] { update(); });
}

void Uitvloei::setVeld(const QSizeF& veld)
{
    if (veld != m_veld) {
        m_veld = veld;
        Q_EMIT vormGewijzigd();
    }
}

void Uitvloei::setPlek(const QPointF& plek)
{
    if (plek != m_plek) {
        m_plek = plek;
        Q_EMIT vormGewijzigd();
    }
}

void Uitvloei::setVanaf(qreal vanaf)
{
    if (vanaf != m_vanaf) {
        m_vanaf = vanaf;
        Q_EMIT vormGewijzigd();
    }
}

qreal Uitvloei::dekking(qreal y, qreal hoogte, qreal vanaf)
{
    const qreal begin = hoogte * vanaf;
    if (hoogte <= 0 || y <= begin)
        return 0;
    if (y >= hoogte || begin >= hoogte)
        return 1;
    // The returns above leave begin < y < hoogte, so the divisor is positive. With hoogte 100 and
    // vanaf 0.72, begin is 72 and y = 86 gives 14 / 28 = 0.5.
    return (y - begin) / (hoogte - begin);
}

void Uitvloei::paint(QPainter* painter)
{
    const qreal h = height();
    const qreal begin = h * m_vanaf;
    QLinearGradient wit(0, begin, 0, h);
    wit.setColorAt(0, QColor(255, 255, 255, 0));
    wit.setColorAt(1, QColor(255, 255, 255, 255));
    painter->fillRect(QRectF(0, begin, width(), h - begin), wit);

    const QColor cayenne = Merk::palet().cayenne;
    const QRectF zone(0, begin, width(), h - begin);
    for (const Blokjesveld::Blokje& b : Blokjesveld::blokjes(m_veld)) {
        // From page to item coordinates, then cut to the fading zone. A square outside it becomes
        // an empty rectangle, and the loop below draws nothing.
        const QRectF vak =
            QRectF(b.kolom * Blokjesveld::zijde, b.rij * Blokjesveld::zijde, Blokjesveld::zijde, Blokjesveld::zijde)
                .translated(-m_plek)
                .intersected(zone);
        for (qreal y = vak.top(); y < vak.bottom(); y += strook) {
            // The last strip stops at the square's edge: a height of 5 gives strips of 2, 2 and 1.
            const qreal tot = std::min(y + strook, vak.bottom());
            QColor kleur = cayenne;
            kleur.setAlphaF(float(b.dekking * dekking((y + tot) / 2, h, m_vanaf)));
            painter->fillRect(QRectF(vak.left(), y, vak.width(), tot - y), kleur);
        }
    }
}
