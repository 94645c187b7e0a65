#pragma once

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The weights of the Geist typeface the views use. The value is the weight
// itself (the 'wght' axis value).
class Gewicht : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Gewicht only holds the weights")
public:
    enum Waarde { w400 = 400, w450 = 450, w500 = 500, w550 = 550, w600 = 600, w700 = 700 };
    Q_ENUM(Waarde)
    // QML only sees enumerators that start with a capital.
    enum Qml { W400 = w400, W450 = w450, W500 = w500, W550 = w550, W600 = w600, W700 = w700 };
    Q_ENUM(Qml)

    static QList<Waarde> alle() { return {w400, w450, w500, w550, w600, w700}; }
    // The system-font weight a view uses when Geist is missing.
    static QFont::Weight systeemGewicht(Waarde w);
};

// Loads the bundled Geist faces and hands out fonts per size and weight.
// Qt 6.4 cannot set the weight axis of a variable font, so every weight is a
// static face of its own (see resources/fonts/cut-geist.py).
//
// QML:  font: Geist.font(13, Gewicht.W550)
class Geist : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // `map` holds the face files; nothing is read before the first request.
    explicit Geist(QString map, QObject* ouder = nullptr);

    // The faces in the app's resources.
    static Geist& shared();
    static Geist* create(QQmlEngine*, QJSEngine*);

    // Geist at `grootte` (design points, one logical pixel each), or nothing
    // when no face could be loaded. Safe from any thread.
    std::optional<QFont> ctFont(qreal grootte, Gewicht::Waarde gewicht) const;

    // What every view uses: Geist, else the system font of the same size
    // with the paired weight.
    Q_INVOKABLE QFont font(qreal grootte, Gewicht::Waarde gewicht) const;
    // The same, underlined or not (a QML font takes no second assignment).
    Q_INVOKABLE QFont font(qreal grootte, Gewicht::Waarde gewicht, bool onderstreept) const;
    // Geist whose digits all have one width, for times and numbers that
    // change in place: 400 and 550 have such a face (see cut-geist.py);
    // other weights, and a missing face, give font().
    Q_INVOKABLE QFont cijfers(qreal grootte, Gewicht::Waarde gewicht) const;

    // Sets a size in design points: one point is one logical pixel (a point
    // size would be scaled by the screen's dpi), rounded to whole pixels.
    static void zetGrootte(QFont& font, qreal grootte);

private:
    void laad() const;

    const QString m_map;
    mutable QMutex m_slot;
    mutable bool m_geladen = false;
    mutable std::map<int, QString> m_families;       // weight → family of its face
    mutable std::map<int, QString> m_cijferFamilies; // the same, tabular digits
    mutable QHash<QString, QFont> m_cache;
};
