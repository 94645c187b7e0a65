#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The maker's logo, drawn from built-in path strings: the word mark (symbol
// and name, 230 × 66 units) and the symbol alone for the tray. In QML it is
// the word mark in one colour, scaled to the item's width:
//
//     VelmorMerk { width: 80; kleur: Rol.tekstDimmed }
class VelmorMerk : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor kleur READ kleur WRITE setKleur NOTIFY kleurGewijzigd)

public:
    explicit VelmorMerk(QQuickItem* ouder = nullptr);

    QColor kleur() const { return m_kleur; }
    void setKleur(const QColor& kleur);
    void paint(QPainter* painter) override;

    // The two sub-shapes of the symbol and the six letters, as SVG path text
    // (absolute M, L, H, V, C and Z only), in the word mark's coordinates.
    static const QStringList& paden();
    static const QStringList& letters();

    // One path text as a path (even-odd fill). Lower-case (relative)
    // commands are skipped with their numbers; a command short of numbers
    // ends the path there.
    static QPainterPath pad(const QString& tekst);

    // The whole word mark scaled by the width of `doel` / 230, from its top left.
    static QPainterPath woordmerkPad(const QRectF& doel);
    // The symbol 15 units wide, centred in `doel` (made for 18 × 18).
    static QPainterPath symboolPad(const QRectF& doel);

    // The tray icon: the symbol on 18 × 18 and 36 × 36 (2× screens), light
    // with a dark rim, so that it reads on a dark panel and on a light one
    // alike, whatever the app's own colour scheme: most tray hosts show the
    // pixels as they get them. Its name is `symboolNaam`; a host that finds
    // that icon in the icon theme draws it in its panel's own colour.
    static QIcon menubalkIcoon();
    static constexpr const char* symboolNaam = "velmor-call-symbolic";
    // The symbol as a symbolic icon: a 16 × 16 SVG in one colour, which
    // hosts replace by their own.
    static QByteArray symboolSvg();
    static QImage woordmerk(const QSize& pixels, const QColor& kleur);

Q_SIGNALS:
    void kleurGewijzigd();

private:
    QColor m_kleur = Qt::black;
};
