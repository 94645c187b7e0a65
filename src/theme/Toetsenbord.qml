pragma Singleton

import QtQml

// What the keyboard does to the windows' controls.
QtObject {
    // Space, Return and Enter, without modifiers, press the focused control.
    function drukt(event) {
        const toets = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        return toets && (event.modifiers & ~Qt.KeypadModifier) === 0
    }
}
