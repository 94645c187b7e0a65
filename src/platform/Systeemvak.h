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

    // Puts `svg` into the user's icon theme as the icon `naam`, for tray
    // hosts that look the icon up by its name (and recolour a symbolic one).
    // When that fails they show the icon's own pixels.
    virtual void zetSymbool(const QString& naam, const QByteArray& svg) = 0;

    // The desktop's own; it starts looking when first asked for.
    static Systeemvak& systeem();

Q_SIGNALS:
    void aanwezigGewijzigd();
};
