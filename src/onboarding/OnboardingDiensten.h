#pragma once

#include "sources/ElevateLogLezer.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CallCenter;
class Instellingen;
class KeyEvents;
class Klok;
class LoginItem;
class VelmorClient;
class VelmorOAuth;
class VensterBron;
class Workspace;

// What the onboarding reads and acts on: the clock, the settings, the
// desktop, Elevate's log and settings files, the three watchers and the
// service link. The app's own set is shared(); tests and pictures make their
// own with fakes.
class OnboardingDiensten : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++")

public:
    struct Bronnen {
        Klok* klok = nullptr;
        Instellingen* instellingen = nullptr;
        Workspace* workspace = nullptr;
        // Key posting, what Elevate's hotkeys need.
        KeyEvents* toetsen = nullptr;
        // The coordinator's view of Elevate's log. Unset: no log followed.
        std::function<ElevateLogLezer::Status()> elevateStatus;
        // Elevate's settings files, in the order they are tried.
        std::function<QStringList()> elevateInstellingen;
        VensterBron* xelion = nullptr;
        VensterBron* driecx = nullptr;
        VensterBron* teams = nullptr;
        VelmorClient* client = nullptr;
        // Null: nobody is signed in and no sign-in can start.
        VelmorOAuth* oauth = nullptr;
        LoginItem* loginItem = nullptr;
        // Shows the demo call. Null: there is none.
        CallCenter* cc = nullptr;
    };

    explicit OnboardingDiensten(Bronnen bronnen, QObject* ouder = nullptr);
    static OnboardingDiensten& shared();

    const Bronnen& bronnen() const { return m_b; }

private:
    Bronnen m_b;
};
