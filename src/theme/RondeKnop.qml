import QtQuick
import VelmorCall.Theme

// The round call-control button (answer, reject, hang up): a coloured disc
// with a white symbol and, while `pulseert`, a ring that keeps growing out.
Knop {
    id: knop

    property string icon
    property color kleur: Stijl.opnemen
    property bool pulseert: false
    property bool uit: false
    // Runs from 0 to 1 over and over while the ring is on screen.
    property real golf
    // How far the button has come in (0: nothing, 1: all): it grows from
    // its centre and fades in, while its place in a row stays the same.
    property real verschijn: 1

    enabled: !uit
    implicitWidth: 44
    implicitHeight: 44

    NumberAnimation on golf {
        running: knop.pulseert && !knop.uit && Beweging.opScherm(knop)
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Beweging.easeOut
    }

    Item {
        anchors.fill: parent
        scale: knop.verschijn
        opacity: knop.verschijn

        Rectangle {
            anchors.fill: parent
            visible: knop.pulseert && !knop.uit
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(knop.kleur.r, knop.kleur.g, knop.kleur.b, 0.5)
            scale: 1 + 0.4 * knop.golf
            opacity: 1 - knop.golf
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: knop.kleur

            Schaduw {
                kleur: Stijl.schaduw(0.12)
                straal: 2
                dy: 1
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(0, 0, 0, knop.hover ? 0.10 : 0)
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.08)
                Behavior on color { HoverAnimatie {} }
            }
        }
        Symbool {
            anchors.centerIn: parent
            icon: knop.icon
            grootte: 16
            color: Stijl.opVlak
        }
    }
}
