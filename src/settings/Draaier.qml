import QtQuick
import QtQuick.Shapes
import VelmorCall.Theme

// A small spinner: an arc going round.
Item {
    id: draaier

    property color kleur: Rol.tekstMuted
    // Off: it stands still at its start (for pictures that must match).
    property bool draait: true

    implicitWidth: 12
    implicitHeight: 12

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 1.6
            strokeColor: draaier.kleur
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: draaier.width / 2
                centerY: draaier.height / 2
                radiusX: draaier.width / 2 - 1
                radiusY: draaier.height / 2 - 1
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
    RotationAnimation on rotation {
        running: draaier.visible && draaier.draait
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }
}
