#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The six sections of the settings window, in sidebar order; the raw value
// is the case name ("telefonie" …).
class InstellingDeel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    enum Waarde { telefonie, velmor, bellers, kaart, opnemen, algemeen };
    Q_ENUM(Waarde)
    // QML only sees enumerators that start with a capital.
    enum Qml {
        Telefonie = telefonie,
        Velmor = velmor,
        Bellers = bellers,
        Kaart = kaart,
        Opnemen = opnemen,
        Algemeen = algemeen
    };
    Q_ENUM(Qml)

    static QList<Waarde> alle() { return {telefonie, velmor, bellers, kaart, opnemen, algemeen}; }
    Q_INVOKABLE static QVariantList alleDelen();
    static QString ruw(Waarde deel);
    // Exactly one of the six raw values, case and all; nothing otherwise.
    static std::optional<Waarde> vanRuw(const QString& ruw);

    // The sidebar label and symbol, and the pane's title and subtitle.
    Q_INVOKABLE static QString label(int deel);
    Q_INVOKABLE static QString symbool(int deel);
    Q_INVOKABLE static QString titel(int deel);
    Q_INVOKABLE static QString subtitel(int deel);
};
