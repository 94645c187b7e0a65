#pragma once

#include <QObject>

// Whether the desktop has a tray host for the app's status icon: a
// StatusNotifierItem host on the session bus, or an XEmbed system tray on the
// X display. Qt decides once per process whether a tray exists, so the app
// makes its icon only once this says there is one.
class Systeemvak : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool aanwezig() const = 0;

    // The desktop's own; it starts looking when first asked for.
    static Systeemvak& systeem();

Q_SIGNALS:
    void aanwezigGewijzigd();
};
