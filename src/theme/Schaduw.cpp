#include "theme/Schaduw.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box pass of width 2r+1 over a row of n values; `doel` may be a
// column (every `stap`-th byte), `bron` is a plain copy of it.
void kastRij(const uchar* bron, uchar* doel, int n, qsizetype stap, int r)
{
    const int breedte = 2 * r + 1;
    int som = 0;
    for (int i = -r; i <= r; ++i)
        som += bron[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
        doel[i * stap] = uchar((som + breedte / 2) / breedte);
        som += bron[std::min(i + r + 1, n - 1)] - bron[std::max(i - r, 0)];
    }
}

} // namespace

Schaduw::Schaduw(QQuickItem* ouder) : QQuickPaintedItem(ouder)
{
    setZ(-1);
    setAntialiasing(true);
    connect(this, &Schaduw::vormGewijzigd, this, &Schaduw::volgOuder);
    volgOuder();
}

void Schaduw::setKleur(const QColor& k)
{
    if (k == m_kleur)
        return;
    m_kleur = k;
    Q_EMIT vormGewijzigd();
}

void Schaduw::setStraal(qreal s)
{
    if (qFuzzyCompare(s, m_straal))
        return;
    m_straal = std::max<qreal>(0, s);
    Q_EMIT vormGewijzigd();
}

void Schaduw::setDx(qreal d)
{
    if (qFuzzyCompare(d, m_dx))
        return;
    m_dx = d;
    Q_EMIT vormGewijzigd();
}

void Schaduw::setDy(qreal d)
{
    if (qFuzzyCompare(d, m_dy))
        return;
    m_dy = d;
    Q_EMIT vormGewijzigd();
}

void Schaduw::setHoek(qreal h)
{
    if (qFuzzyCompare(h, m_hoek))
        return;
    m_hoek = h;
    Q_EMIT vormGewijzigd();
}

void Schaduw::setUitgespaard(bool u)
{
    if (u == m_uitgespaard)
        return;
    m_uitgespaard = u;
    Q_EMIT vormGewijzigd();
}

void Schaduw::itemChange(ItemChange wijziging, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(wijziging, data);
    if (wijziging != ItemParentHasChanged)
        return;
    disconnect(m_breedte);
    disconnect(m_hoogte);
    disconnect(m_radius);
    if (QQuickItem* ouder = data.item) {
        m_breedte = connect(ouder, &QQuickItem::widthChanged, this, &Schaduw::volgOuder);
        m_hoogte = connect(ouder, &QQuickItem::heightChanged, this, &Schaduw::volgOuder);
        if (ouder->metaObject()->indexOfSignal("radiusChanged()") >= 0)
            m_radius = connect(ouder, SIGNAL(radiusChanged()), this, SLOT(update()));
    }
    volgOuder();
}

qreal Schaduw::marge() const { return std::ceil(3 * m_straal) + 1; }

qreal Schaduw::vormHoek() const
{
    if (m_hoek >= 0)
        return m_hoek;
    return parentItem() ? parentItem()->property("radius").toReal() : 0;
}

void Schaduw::volgOuder()
{
    const QQuickItem* ouder = parentItem();
    if (!ouder)
        return;
    const qreal m = marge();
    setPosition(QPointF(m_dx - m, m_dy - m));
    setSize(QSizeF(ouder->width() + 2 * m, ouder->height() + 2 * m));
    update();
}

void Schaduw::paint(QPainter* painter)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * dpr).toSize();
    if (pixels.isEmpty() || m_kleur.alpha() == 0)
        return;
    const qreal m = marge();
    const qreal hoek = vormHoek();
    const QString sleutel = QStringLiteral("%1x%2 %3 %4 %5 %6 %7 %8 %9")
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(dpr)
                                .arg(m_straal)
                                .arg(hoek)
                                .arg(m_kleur.rgba(), 0, 16)
                                .arg(int(m_uitgespaard))
                                .arg(m_dx)
                                .arg(m_dy);
    if (sleutel != m_cacheSleutel) {
        QImage alfa(pixels, QImage::Format_Alpha8);
        alfa.fill(0);
        {
            QPainter p(&alfa);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            QPainterPath vorm;
            vorm.addRoundedRect(QRectF(m, m, width() - 2 * m, height() - 2 * m), hoek, hoek);
            p.fillPath(vorm, Qt::black);
        }
        vervaag(alfa, m_straal * dpr);
        QImage beeld(pixels, QImage::Format_ARGB32_Premultiplied);
        beeld.fill(Qt::transparent);
        {
            QPainter p(&beeld);
            p.fillRect(beeld.rect(), m_kleur);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, alfa);
            if (m_uitgespaard) {
                // The shape where it really lies: the shadow is moved by dx, dy.
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(dpr, dpr);
                QPainterPath vorm;
                vorm.addRoundedRect(QRectF(m - m_dx, m - m_dy, width() - 2 * m, height() - 2 * m), hoek, hoek);
                p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                p.fillPath(vorm, Qt::black);
            }
        }
        m_cache = beeld;
        m_cacheSleutel = sleutel;
    }
    painter->drawImage(QRectF(QPointF(0, 0), size()), m_cache);
}

void Schaduw::vervaag(QImage& alfa, qreal sigma)
{
    if (sigma <= 0 || alfa.format() != QImage::Format_Alpha8)
        return;
    // Box widths whose three passes approximate a gaussian of this sigma.
    const int r = std::max(1, int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)));
    const int w = alfa.width(), h = alfa.height();
    std::vector<uchar> rij(size_t(std::max(w, h)));
    for (int pas = 0; pas < 3; ++pas) {
        for (int y = 0; y < h; ++y) {
            uchar* lijn = alfa.scanLine(y);
            std::copy(lijn, lijn + w, rij.begin());
            kastRij(rij.data(), lijn, w, 1, r);
        }
        const qsizetype stap = alfa.bytesPerLine();
        for (int x = 0; x < w; ++x) {
            uchar* kolom = alfa.bits() + x;
            for (int y = 0; y < h; ++y)
                rij[size_t(y)] = kolom[y * stap];
            kastRij(rij.data(), kolom, h, stap, r);
        }
    }
}
