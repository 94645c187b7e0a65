#pragma once

#include <QObject>

// The desktop's light/dark preference, which the card follows while its
// appearance setting is "systeem". Light when the desktop states none.
class Kleurvoorkeur : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool donker() const = 0;

    // The desktop's preference (the XDG desktop portal on Linux), made on
    // first use. A process that supplies its own source (tests, snapshots)
    // sets it with vervang() before any view asks; nullptr restores the
    // desktop's. The caller keeps ownership of what it passes.
    static Kleurvoorkeur& shared();
    static void vervang(Kleurvoorkeur* bron);

Q_SIGNALS:
    void gewijzigd();
};
