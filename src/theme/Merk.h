#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The brand palette of the onboarding and settings windows. The windows are
// light only, so each colour has one value; the card has its own roles (Rol).
//
// QML:  color: Merk.cayenne          C++:  Merk::palet().cayenne
class Merk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor carbon MEMBER carbon CONSTANT)
    Q_PROPERTY(QColor canvas MEMBER canvas CONSTANT)
    Q_PROPERTY(QColor parchment MEMBER parchment CONSTANT)
    Q_PROPERTY(QColor cayenne MEMBER cayenne CONSTANT)
    Q_PROPERTY(QColor cayenneHover MEMBER cayenneHover CONSTANT)
    Q_PROPERTY(QColor oranjeTekst MEMBER oranjeTekst CONSTANT)
    Q_PROPERTY(QColor dust MEMBER dust CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor hairline MEMBER hairline CONSTANT)
    Q_PROPERTY(QColor veldRand MEMBER veldRand CONSTANT)
    Q_PROPERTY(QColor groen MEMBER groen CONSTANT)
    Q_PROPERTY(QColor oranje MEMBER oranje CONSTANT)

public:
    // Primary text and glyphs.
    const QColor carbon = QColor::fromRgb(0x1C1917);
    // The windows' background; the fill of a note.
    const QColor canvas = QColor::fromRgb(0xF5F5F4);
    // The disc behind a chip's symbol.
    const QColor parchment = QColor::fromRgb(0xE7E5E4);
    // The brand accent.
    const QColor cayenne = QColor::fromRgb(0xE2580B);
    const QColor cayenneHover = QColor::fromRgb(0xC84A06);
    // Eyebrows and highlighted sidebar text.
    const QColor oranjeTekst = QColor::fromRgb(0xA4370B);
    // Quiet captions and status words.
    const QColor dust = QColor::fromRgb(0x78716C);
    // Body and subtitle text.
    const QColor muted = QColor::fromRgb(0x57534E);
    // Borders and dividers at rest; the same value as parchment, another role.
    const QColor hairline = QColor::fromRgb(0xE7E5E4);
    // Field borders, an outlined button's border under the pointer.
    const QColor veldRand = QColor::fromRgb(0xD6D3D1);
    // Success text.
    const QColor groen = QColor::fromRgb(0x166534);
    // Warning and error text.
    const QColor oranje = QColor::fromRgb(0x92400E);

    // The one palette, built on first use (thread-safe) and kept for the
    // life of the process.
    static const Merk& palet();
    static Merk* create(class QQmlEngine*, class QJSEngine*);

private:
    Merk() = default;
};
