import QtQuick
import VelmorCall.Theme

// Where the keyboard focus is in the two windows: a 2-point cayenne ring
// that follows the control's rounded edge, 1 point outside it, or along the
// inside of the edge (`binnen`) for rows that fill a clipped list. A child
// of the control, above its content; it changes no size and takes no input.
//
//     Focusring { aan: knop.activeFocus; straal: 6 }
Rectangle {
    property bool aan: false
    // The control's own corner radius.
    property real straal: 6
    property bool binnen: false

    readonly property real buiten: binnen ? 0 : 3

    anchors.fill: parent
    anchors.margins: -buiten
    z: 1
    visible: aan
    radius: straal + buiten
    color: "transparent"
    border.width: 2
    border.color: Merk.cayenne
    Accessible.ignored: true
}
