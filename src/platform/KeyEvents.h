#pragma once

#include <QString>
#include <Qt>

// Key presses the app types into the desktop as if from the keyboard, for
// softphones that take their call control from global hotkeys.
class KeyEvents {
public:
    virtual ~KeyEvents() = default;

    // The desktop accepts key presses from the app.
    virtual bool toegang() = 0;
    // What the desktop lacks when toegang() is false, as a Dutch phrase for
    // the log; empty when nothing is missing.
    virtual QString ontbreekt() = 0;

    // Holds the modifiers (Control, Shift, Alt, Meta), presses and releases
    // the key (a letter or digit), and releases the modifiers in reverse
    // order. False when the press could not be sent.
    virtual bool druk(Qt::KeyboardModifiers wijzigers, Qt::Key toets) = 0;

    static KeyEvents& systeem();
};
