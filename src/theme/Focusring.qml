import QtQuick
import VelmorCall.Theme

// Where the keyboard focus is in the two windows: a 2-point cayenne ring
// that follows the control's rounded edge, 2 points outside it, or along the
// inside of the edge (`binnen`) for rows that fill a clipped list. A band of
// the window's ground lies between the ring and the control, so that the
// ring stands apart from a filled cayenne button too. A child of the
// control, above its content; it changes no size and takes no input.
//
//     Focusring { aan: knop.activeFocus; straal: 6 }
Item {
    id: ring

    property bool aan: false
    // The control's own corner radius.
    property real straal: 6
    property bool binnen: false

    readonly property real dikte: 2
    readonly property real buiten: binnen ? 0 : 2 * dikte

    anchors.fill: parent
    anchors.margins: -buiten
    z: 1
    visible: aan
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: ring.dikte
        radius: Math.max(0, ring.straal + ring.buiten - ring.dikte)
        color: "transparent"
        border.width: ring.dikte
        border.color: Rol.bgDefault
    }
    Rectangle {
        anchors.fill: parent
        radius: ring.straal + ring.buiten
        color: "transparent"
        border.width: ring.dikte
        border.color: Merk.cayenne
    }
}
