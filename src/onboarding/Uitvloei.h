#pragma once

#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// Fades what lies under it into the welcome page's ground (white with the
// field of squares) from `vanaf` (a fraction of its height) down to its
// bottom edge. Shader effects draw nothing in the software renderer the
// pictures use, so the ground is painted over it with a rising opacity:
// white, then the squares of the page's field that fall here, each strip at
// the opacity of its height.
class Uitvloei : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The size of the page whose field of squares lies under it.
    Q_PROPERTY(QSizeF veld READ veld WRITE setVeld NOTIFY vormGewijzigd)
    // Its own top-left corner on that page.
    Q_PROPERTY(QPointF plek READ plek WRITE setPlek NOTIFY vormGewijzigd)
    Q_PROPERTY(qreal vanaf READ vanaf WRITE setVanaf NOTIFY vormGewijzigd)

public:
    explicit Uitvloei(QQuickItem* ouder = nullptr);

    QSizeF veld() const { return m_veld; }
    void setVeld(const QSizeF& veld);
    QPointF plek() const { return m_plek; }
    void setPlek(const QPointF& plek);
    qreal vanaf() const { return m_vanaf; }
    void setVanaf(qreal vanaf);

    // The ground's opacity at height y of an item `hoogte` high.
    static qreal dekking(qreal y, qreal hoogte, qreal vanaf);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void vormGewijzigd();

private:
    QSizeF m_veld;
    QPointF m_plek;
    qreal m_vanaf = 0.72;
};
