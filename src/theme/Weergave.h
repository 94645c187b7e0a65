#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Instellingen;

// The card's appearance setting, stored as text under "weergave".
class Weergave : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The raw values in picker order.
    Q_PROPERTY(QStringList waarden READ waarden CONSTANT)
public:
    enum Waarde { systeem, licht, donker };
    Q_ENUM(Waarde)

    static QList<Waarde> alle() { return {systeem, licht, donker}; }
    static QString tekst(Waarde w);
    // Exactly "systeem", "licht" or "donker"; anything else gives nothing.
    static std::optional<Waarde> vanTekst(const QString& tekst);
    // The stored setting; a missing or unknown value counts as systeem.
    static Waarde huidig(const Instellingen& instellingen);
    static Waarde huidig();
    // The raw value a stored text counts as: itself when it is one of the
    // three, else "systeem".
    Q_INVOKABLE static QString geldend(const QString& opgeslagen);

    static QStringList waarden();
};
