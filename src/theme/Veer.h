#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A spring as the design gives it (its response in seconds and its damping
// fraction, starting at rest), as an animation Qt Quick can run: the time it
// takes to come to rest and its course as a Bézier spline.
//
//     NumberAnimation {
//         duration: Veer.duur(0.35, 0.9)
//         easing.type: Easing.BezierSpline
//         easing.bezierCurve: Veer.curve(0.35, 0.9)
//     }
class Veer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Milliseconds until it stays within a thousandth of its goal.
    Q_INVOKABLE static int duur(qreal respons, qreal demping);
    // Its course over that time, 0 to 1, as Easing.BezierSpline takes it.
    Q_INVOKABLE static QVariantList curve(qreal respons, qreal demping);
    // Where it is after `t` seconds, 0 to 1 (beyond 1 while it overshoots).
    static qreal stand(qreal respons, qreal demping, qreal t);
};
