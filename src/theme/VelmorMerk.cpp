#include "theme/VelmorMerk.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QStringList tokens(const QString& tekst)
{
    QStringList uit;
    QString getal;
    const auto geefGetal = [&] {
        if (!getal.isEmpty())
            uit << getal;
        getal.clear();
    };
    for (const QChar c : tekst) {
        if (isLetter(c)) {
            geefGetal();
            uit << QString(c);
        } else if (c == QLatin1Char(' ') || c == QLatin1Char(',')) {
            geefGetal();
        } else if (c == QLatin1Char('-') && !getal.isEmpty()) {
            geefGetal();
            getal = c;
        } else {
            getal += c;
        }
    }
    geefGetal();
    return uit;
}

// The symbol's 66.5 units become 15: 30 / 133.
constexpr qreal symboolSchaal = 30.0 / 133.0;

// The tray icon, drawn at whatever size is asked; named so that a tray host
// can look up the symbolic icon of the theme instead.
class MenubalkEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const QRectF vak(rect);
        const qreal s = std::min(vak.width(), vak.height()) / 18.0;
        QTransform t;
        t.translate(vak.center().x() - 9 * s, vak.center().y() - 9 * s);
        t.scale(s, s);
        const QPainterPath symbool = t.map(VelmorMerk::symboolPad(QRectF(0, 0, 18, 18)));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The rim, half of it outside the shape, reads on a light panel; the
        // fill drawn over its inner half reads on a dark one.
        painter->strokePath(symbool, QPen(rand, 2.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->fillPath(symbool, vulling);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap beeld(size);
        beeld.fill(Qt::transparent);
        QPainter p(&beeld);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return beeld;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(18, 18), QSize(36, 36)}; }
    QString iconName() override { return QString::fromLatin1(VelmorMerk::symboolNaam); }
    QString key() const override { return QStringLiteral("velmor-menubalk"); }
    QIconEngine* clone() const override { return new MenubalkEngine; }

private:
    static constexpr QColor vulling{0xF5, 0xF5, 0xF4};
    static constexpr QColor rand{0x1C, 0x19, 0x17};
};

} // namespace

VelmorMerk::VelmorMerk(QQuickItem* ouder) : QQuickPaintedItem(ouder)
{
    setAntialiasing(true);
    setImplicitSize(230, 66);
}

void VelmorMerk::setKleur(const QColor& kleur)
{
    if (kleur == m_kleur)
        return;
    m_kleur = kleur;
    Q_EMIT kleurGewijzigd();
    update();
}

const QStringList& VelmorMerk::paden()
{
    static const QStringList lijst = {
        QStringLiteral("M0 18C0 8.06 8.06 0 18 0H48.5C58.44 0 66.5 8.06 66.5 18V48C66.5 57.94 58.44 66 48.5 66H18C8.06 "
                       "66 0 57.94 0 48ZM7 18.5C7 12.15 12.15 7 18.5 7H48C54.35 7 59.5 12.15 59.5 18.5V47.5C59.5 53.85 "
                       "54.35 59 48 59H18.5C12.15 59 7 53.85 7 47.5Z"),
        QStringLiteral("M16.5 18.5H26.25L33.25 38.5L40.25 18.5H50L38.25 48H28.25Z"),
    };
    return lijst;
}

const QStringList& VelmorMerk::letters()
{
    static const QStringList lijst = {
        QStringLiteral("M91 14H98.5L104.5 42L110.5 14H118L108.75 52H100.25Z"),
        QStringLiteral("M140.89 40C141.67 33.13 138.38 26.58 133.15 24.59C127.93 22.6 122.35 25.78 120.04 32.06C117.73 "
                       "38.34 119.38 45.83 123.92 49.67C128.46 53.5 134.53 52.52 138.17 47.37L134.24 43.02C132.84 "
                       "45.05 130.72 45.93 128.69 45.3C126.67 44.67 125.06 42.64 124.51 40L140.89 40ZM125.59 "
                       "36.5C126.02 33.01 127.86 30.5 130 30.5C132.14 30.5 133.98 33.01 134.41 36.5Z"),
        QStringLiteral("M144 12H151V52H144Z"),
        QStringLiteral(
            "M154 52V24H160.5V27.5C162 25.25 164.25 24 167 24C169.75 24 171.75 25.5 172.75 28C174.25 25.5 176.75 24 "
            "179.5 24C183.75 24 186 27 186 32V52H179.5V33.5C179.5 31.25 178.5 30.25 176.75 30.25C174.75 30.25 173.5 "
            "31.75 173.5 34V52H167V33.5C167 31.25 166 30.25 164.25 30.25C162.25 30.25 160.5 31.75 160.5 34V52Z"),
        QStringLiteral(
            "M200.5 24C206.85 24 212 30.27 212 38C212 45.73 206.85 52 200.5 52C194.15 52 189 45.73 189 38C189 30.27 "
            "194.15 24 200.5 24ZM200.5 30.5C203.12 30.5 205.25 33.86 205.25 38C205.25 42.14 203.12 45.5 200.5 "
            "45.5C197.88 45.5 195.75 42.14 195.75 38C195.75 33.86 197.88 30.5 200.5 30.5Z"),
        QStringLiteral("M215 52V24H221.5V28.25C223 25.5 225.75 24 229.5 24V30.5C224.5 30.5 221.5 33 221.5 38.5V52Z"),
    };
    return lijst;
}

QPainterPath VelmorMerk::pad(const QString& tekst)
{
    QPainterPath pad;
    pad.setFillRule(Qt::OddEvenFill);
    const QStringList t = tokens(tekst);
    QChar opdracht = QLatin1Char('M');
    QPointF punt;
    qsizetype i = 0;
    const auto getal = [&](qsizetype j) { return t[j].toDouble(); }; // not a number: 0
    const auto heeft = [&](qsizetype n) { return i + n <= t.size(); };
    while (i < t.size()) {
        if (isLetter(t[i].front())) {
            opdracht = t[i].front();
            ++i;
            if (opdracht == QLatin1Char('Z')) {
                pad.closeSubpath();
                continue;
            }
        }
        switch (opdracht.unicode()) {
        case 'M':
            if (!heeft(2))
                return pad;
            punt = {getal(i), getal(i + 1)};
            pad.moveTo(punt);
            i += 2;
            opdracht = QLatin1Char('L');
            break;
        case 'L':
            if (!heeft(2))
                return pad;
            punt = {getal(i), getal(i + 1)};
            pad.lineTo(punt);
            i += 2;
            break;
        case 'H':
            if (!heeft(1))
                return pad;
            punt.setX(getal(i));
            pad.lineTo(punt);
            i += 1;
            break;
        case 'V':
            if (!heeft(1))
                return pad;
            punt.setY(getal(i));
            pad.lineTo(punt);
            i += 1;
            break;
        case 'C':
            if (!heeft(6))
                return pad;
            punt = {getal(i + 4), getal(i + 5)};
            pad.cubicTo(QPointF(getal(i), getal(i + 1)), QPointF(getal(i + 2), getal(i + 3)), punt);
            i += 6;
            break;
        default:
            ++i;
            break;
        }
    }
    return pad;
}

QPainterPath VelmorMerk::woordmerkPad(const QRectF& doel)
{
    const qreal s = doel.width() / 230.0;
    QTransform t;
    t.translate(doel.left(), doel.top());
    t.scale(s, s);
    QPainterPath geheel;
    geheel.setFillRule(Qt::OddEvenFill);
    for (const QString& p : paden() + letters())
        geheel.addPath(t.map(pad(p)));
    return geheel;
}

QPainterPath VelmorMerk::symboolPad(const QRectF& doel)
{
    QTransform t;
    t.translate(doel.center().x() - 7.5, doel.center().y() - 33 * symboolSchaal);
    t.scale(symboolSchaal, symboolSchaal);
    QPainterPath geheel;
    geheel.setFillRule(Qt::OddEvenFill);
    for (const QString& p : paden())
        geheel.addPath(t.map(pad(p)));
    return geheel;
}

void VelmorMerk::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(woordmerkPad(QRectF(0, 0, width(), height())), m_kleur);
}

QImage VelmorMerk::woordmerk(const QSize& pixels, const QColor& kleur)
{
    QImage beeld(pixels, QImage::Format_ARGB32_Premultiplied);
    beeld.fill(Qt::transparent);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(woordmerkPad(QRectF(QPointF(0, 0), QSizeF(pixels))), kleur);
    return beeld;
}

QIcon VelmorMerk::menubalkIcoon() { return QIcon(new MenubalkEngine); }

QByteArray VelmorMerk::symboolSvg()
{
    QRectF vak;
    for (const QString& p : paden())
        vak = vak.united(pad(p).boundingRect());
    const qreal zijde = std::max(vak.width(), vak.height());
    const QPointF hoek = vak.center() - QPointF(zijde, zijde) / 2;
    const auto getal = [](qreal n) { return QByteArray::number(n, 'f', 2); };
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"" + getal(hoek.x())
        + ' ' + getal(hoek.y()) + ' ' + getal(zijde) + ' ' + getal(zijde) + "\">\n"
        + "<path fill=\"#bebebe\" fill-rule=\"evenodd\" d=\"" + paden().join(QLatin1Char(' ')).toUtf8()
        + "\"/>\n</svg>\n";
    return svg;
}
