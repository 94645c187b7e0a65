#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The soft shadow of a rounded shape. Shader effects draw nothing in the
// software renderer used headless, so the blur is made here, once, at the
// least size whose middle is flat; the shadow of the shape at its real size
// is that image in nine pieces, the edges and the middle stretched. A shape
// that grows or shrinks costs no new blur and no repaint. It places itself
// under its parent item, whose outline it shadows:
//
//     Rectangle { radius: 6; Schaduw { kleur: "#141A1A1A"; straal: 1; dy: 1 } }
class Schaduw : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor kleur READ kleur WRITE setKleur NOTIFY vormGewijzigd)
    // Blur radius in design points (the standard deviation of the blur).
    Q_PROPERTY(qreal straal READ straal WRITE setStraal NOTIFY vormGewijzigd)
    Q_PROPERTY(qreal dx READ dx WRITE setDx NOTIFY vormGewijzigd)
    Q_PROPERTY(qreal dy READ dy WRITE setDy NOTIFY vormGewijzigd)
    // Corner radius of the shape; a negative value takes the parent's `radius`.
    Q_PROPERTY(qreal hoek READ hoek WRITE setHoek NOTIFY vormGewijzigd)
    // Leaves the shape itself out, so that the shadow shows only around it:
    // for a shape faded as a whole (a disabled button), whose fill must not
    // let its own shadow through.
    Q_PROPERTY(bool uitgespaard READ uitgespaard WRITE setUitgespaard NOTIFY vormGewijzigd)

public:
    explicit Schaduw(QQuickItem* ouder = nullptr);

    QColor kleur() const { return m_kleur; }
    void setKleur(const QColor& k);
    qreal straal() const { return m_straal; }
    void setStraal(qreal s);
    qreal dx() const { return m_dx; }
    void setDx(qreal d);
    qreal dy() const { return m_dy; }
    void setDy(qreal d);
    qreal hoek() const { return m_hoek; }
    void setHoek(qreal h);
    bool uitgespaard() const { return m_uitgespaard; }
    void setUitgespaard(bool u);

    // A gaussian-like blur of the alpha channel (three box passes), in place.
    static void vervaag(QImage& alfa, qreal sigma);

Q_SIGNALS:
    void vormGewijzigd();

protected:
    void itemChange(ItemChange wijziging, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* oud, UpdatePaintNodeData* data) override;

private:
    void volgOuder();
    qreal marge() const;
    qreal vormHoek() const;
    // The side of a corner piece, in pixels at `dpr`.
    int randPixels(qreal dpr) const;
    // The shadow of the shape in an image of `pixels`, its margin around it.
    QImage beeld(QSize pixels, qreal dpr) const;

    QColor m_kleur = QColor(0, 0, 0, 40);
    qreal m_straal = 1;
    qreal m_dx = 0;
    qreal m_dy = 1;
    qreal m_hoek = -1;
    bool m_uitgespaard = false;
    QMetaObject::Connection m_breedte, m_hoogte, m_radius;
    // What the nodes show now, to know when their image must be made anew.
    QString m_beeldSleutel;
};
