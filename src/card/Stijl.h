#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Shared style constants that are not roles.
class Stijl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor opnemen READ opnemenKleur CONSTANT)
public:
    // The green of the answer button, the same in both schemes.
    static inline const QColor opnemen = QColor::fromRgb(0x16A34A);
    static QColor opnemenKleur() { return opnemen; }
};
