#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The seven steps of the onboarding, in order; the raw value is the step's
// place (0 to 6).
class OnboardingStap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    enum Waarde { welkom, telefonie, velmor, agent, tonen, bediening, klaar };
    Q_ENUM(Waarde)
    // QML only sees enumerators that start with a capital.
    enum Qml {
        Welkom = welkom,
        Telefonie = telefonie,
        Velmor = velmor,
        Agent = agent,
        Tonen = tonen,
        Bediening = bediening,
        Klaar = klaar
    };
    Q_ENUM(Qml)

    static QList<Waarde> alle() { return {welkom, telefonie, velmor, agent, tonen, bediening, klaar}; }
    // The numbered steps, as the sidebar and the eyebrows count them.
    static QList<Waarde> genummerd() { return {telefonie, velmor, agent, tonen, bediening}; }
    // 0 to 6; nothing for any other value.
    static std::optional<Waarde> vanRuw(int ruw);
    // The sidebar label and the title of a step.
    Q_INVOKABLE static QString naam(int stap);
    Q_INVOKABLE static QString titel(int stap);
    // The steps the sidebar lists: the numbered ones, then klaar.
    Q_INVOKABLE static QVariantList zijbalk();
};
