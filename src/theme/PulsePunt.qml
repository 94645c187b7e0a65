import QtQuick
import VelmorCall.Theme

// A status dot; while `pulseert` a halo keeps swelling out of it.
Item {
    id: punt

    property color kleur: Toon.vlak(Toon.Groen, Rol.donker)
    property bool pulseert: false
    // Runs from 0 to 1 over and over while the halo is on screen.
    property real aan

    implicitWidth: 14
    implicitHeight: 14

    NumberAnimation on aan {
        running: punt.pulseert && Beweging.opScherm(punt)
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Beweging.easeInOut
    }

    Rectangle {
        anchors.centerIn: parent
        width: 14
        height: 14
        radius: 7
        color: Qt.rgba(punt.kleur.r, punt.kleur.g, punt.kleur.b, 0.3)
        scale: 0.5 + 0.7 * punt.aan
        opacity: punt.pulseert ? 1 - punt.aan : 0
    }
    Rectangle {
        anchors.centerIn: parent
        width: 6
        height: 6
        radius: 3
        color: punt.kleur
    }
}
