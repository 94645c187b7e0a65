#include "theme/Schaduw.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <memory>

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

Schaduw::Schaduw(QQuickItem* ouder) : QQuickItem(ouder)
{
    setZ(-1);
    setFlag(ItemHasContents);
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
    QQuickItem::itemChange(wijziging, data);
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

namespace {

// The nine pieces and the texture they share; the scene graph deletes it
// with the item's node.
class StukkenNode : public QSGNode {
public:
    std::unique_ptr<QSGTexture> textuur;
    QSGImageNode* stuk[9] = {};
};

} // namespace

int Schaduw::randPixels(qreal dpr) const
{
    // Corner and edge: the margin, the corner, the blur's reach inside the
    // shape and, for a shape left out, how far the shadow is moved.
    const qreal verschoven = m_uitgespaard ? std::max(std::abs(m_dx), std::abs(m_dy)) : 0;
    return int(std::ceil((2 * marge() + std::max<qreal>(vormHoek(), 0) + verschoven) * dpr));
}

QImage Schaduw::beeld(QSize pixels, qreal dpr) const
{
    const qreal m = marge();
    const qreal hoek = std::max<qreal>(vormHoek(), 0);
    const QSizeF maat = QSizeF(pixels) / dpr;
    const QRectF vak(m, m, maat.width() - 2 * m, maat.height() - 2 * m);
    QImage alfa(pixels, QImage::Format_Alpha8);
    alfa.fill(0);
    {
        QPainter p(&alfa);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath vorm;
        vorm.addRoundedRect(vak, hoek, hoek);
        p.fillPath(vorm, Qt::black);
    }
    vervaag(alfa, m_straal * dpr);
    QImage uit(pixels, QImage::Format_ARGB32_Premultiplied);
    uit.fill(m_kleur);
    QPainter p(&uit);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, alfa);
    if (m_uitgespaard) {
        // The shape where it really lies: the shadow is moved by dx, dy.
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath vorm;
        vorm.addRoundedRect(vak.translated(-m_dx, -m_dy), hoek, hoek);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(vorm, Qt::black);
    }
    return uit;
}

QSGNode* Schaduw::updatePaintNode(QSGNode* oud, UpdatePaintNodeData*)
{
    auto* node = static_cast<StukkenNode*>(oud);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * dpr).toSize();
    if (pixels.isEmpty() || m_kleur.alpha() == 0 || !window()) {
        delete node;
        m_beeldSleutel.clear();
        return nullptr;
    }
    // A shape too small for the nine pieces is blurred at its own size.
    const int rand = randPixels(dpr);
    const bool stukken = pixels.width() > 2 * rand + 1 && pixels.height() > 2 * rand + 1;
    const QSize beeldMaat = stukken ? QSize(2 * rand + 1, 2 * rand + 1) : pixels;
    const QString sleutel = QStringLiteral("%1x%2 %3 %4 %5 %6 %7 %8 %9")
                                .arg(beeldMaat.width())
                                .arg(beeldMaat.height())
                                .arg(dpr)
                                .arg(m_straal)
                                .arg(vormHoek())
                                .arg(m_kleur.rgba(), 0, 16)
                                .arg(int(m_uitgespaard))
                                .arg(m_uitgespaard ? m_dx : 0)
                                .arg(m_uitgespaard ? m_dy : 0);
    if (!node) {
        node = new StukkenNode;
        for (QSGImageNode*& stuk : node->stuk) {
            stuk = window()->createImageNode();
            stuk->setFiltering(QSGTexture::Linear);
            node->appendChildNode(stuk);
        }
        m_beeldSleutel.clear();
    }
    if (sleutel != m_beeldSleutel) {
        node->textuur.reset(window()->createTextureFromImage(beeld(beeldMaat, dpr)));
        for (QSGImageNode* stuk : node->stuk)
            stuk->setTexture(node->textuur.get());
        m_beeldSleutel = sleutel;
    }
    if (!stukken) {
        node->stuk[0]->setRect(QRectF(QPointF(0, 0), size()));
        node->stuk[0]->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
        for (int i = 1; i < 9; ++i)
            node->stuk[i]->setRect(QRectF());
        return node;
    }
    // Corners as they are; the edges and the middle stretched along their
    // flat direction.
    const qreal r = rand / dpr;
    const qreal xs[] = {0, r, width() - r, width()};
    const qreal ys[] = {0, r, height() - r, height()};
    const qreal bron[] = {0, qreal(rand), qreal(rand + 1), qreal(2 * rand + 1)};
    for (int rij = 0; rij < 3; ++rij) {
        for (int kol = 0; kol < 3; ++kol) {
            QSGImageNode* stuk = node->stuk[rij * 3 + kol];
            stuk->setRect(QRectF(xs[kol], ys[rij], xs[kol + 1] - xs[kol], ys[rij + 1] - ys[rij]));
            stuk->setSourceRect(QRectF(bron[kol], bron[rij], bron[kol + 1] - bron[kol], bron[rij + 1] - bron[rij]));
        }
    }
    return node;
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
