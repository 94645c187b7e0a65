pragma Singleton
import QtQuick

// The animation curves of the design, as cubic Béziers in the form
// Easing.BezierSpline takes them, and when an endless animation runs.
QtObject {
    readonly property var easeOut: [0, 0, 0.58, 1, 1, 1]
    readonly property var easeIn: [0.42, 0, 1, 1, 1, 1]
    readonly property var easeInOut: [0.42, 0, 0.58, 1, 1, 1]

    // Pictures of views are drawn at a fixed animation time before their
    // window shows: there every endless animation runs.
    property bool altijd: false

    // An endless animation runs only while its item is visible on a shown
    // window: a hidden panel, or a card gone from it, wakes nobody up.
    function opScherm(item: Item): bool {
        return item.visible && (altijd || item.Window.visibility !== Window.Hidden)
    }
}
