#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Accessibility;
class AudioCapture;
class CallCenter;
class GesprekOpname;
class Instellingen;
class KeyEvents;
class Klok;
class LoginItem;
class OAuthBron;
class UpdateControle;
class VelmorClient;
class VensterBron;
class Workspace;

// What the settings window reads and acts on: the clock of its re-check, the
// settings, the coordinator, the three windowed sources, the desktop's
// services, the service link, recording and the update check. The app's own
// set is shared(); tests and pictures of the window make their own.
class InstellingDiensten : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++")

public:
    struct Bronnen {
        Klok* klok = nullptr;
        Instellingen* instellingen = nullptr;
        // Elevate's status and the last call event.
        CallCenter* cc = nullptr;
        VensterBron* xelion = nullptr;
        VensterBron* driecx = nullptr;
        VensterBron* teams = nullptr;
        Workspace* workspace = nullptr;
        Accessibility* ax = nullptr;
        KeyEvents* toetsen = nullptr;
        LoginItem* login = nullptr;
        // Elevate's settings files, in order; unset: those of its log folders.
        std::optional<QStringList> elevateInstellingen;
        OAuthBron* oauth = nullptr;
        VelmorClient* client = nullptr;
        GesprekOpname* opname = nullptr;
        UpdateControle* update = nullptr;
        // Whether a microphone exists (recording section).
        AudioCapture* capture = nullptr;
        // The desktop log's folder (general section).
        QString logMap;
    };

    explicit InstellingDiensten(Bronnen bronnen, QObject* ouder = nullptr);
    static InstellingDiensten& shared();

    const Bronnen& bronnen() const { return m_b; }

private:
    Bronnen m_b;
};
