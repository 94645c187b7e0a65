import QtQuick
import QtQuick.Shapes
import VelmorCall.Theme

// A loading placeholder: a rounded bar with a shimmer that keeps crossing
// it. Without `breedte` it takes the width it is given.
Item {
    id: skelet

    property real breedte: -1
    property real hoogte: 12
    // Where the shimmer is, in widths of the bar: −1 (left of it) to 1.5.
    property real fase
    readonly property color glans: Rol.bgMuted

    implicitWidth: breedte >= 0 ? breedte : 0
    implicitHeight: hoogte

    NumberAnimation on fase {
        running: Beweging.opScherm(skelet)
        from: -1
        to: 1.5
        duration: 1300
        loops: Animation.Infinite
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Rol.bgAccented
    }

    // A shape, not a clipped rectangle, so the shimmer keeps the rounded corners.
    Shape {
        anchors.fill: parent
        visible: skelet.width > 0
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: skelet.width * skelet.fase
                x2: skelet.width * (skelet.fase + 0.5)
                y1: 0
                y2: 0
                // Clear ends in the shimmer's own colour, so no grey creeps in.
                GradientStop { position: 0; color: Qt.rgba(skelet.glans.r, skelet.glans.g, skelet.glans.b, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(skelet.glans.r, skelet.glans.g, skelet.glans.b, 0.8) }
                GradientStop { position: 1; color: Qt.rgba(skelet.glans.r, skelet.glans.g, skelet.glans.b, 0) }
            }
            startX: 4
            startY: 0
            PathLine { x: skelet.width - 4; y: 0 }
            PathArc { x: skelet.width; y: 4; radiusX: 4; radiusY: 4 }
            PathLine { x: skelet.width; y: skelet.height - 4 }
            PathArc { x: skelet.width - 4; y: skelet.height; radiusX: 4; radiusY: 4 }
            PathLine { x: 4; y: skelet.height }
            PathArc { x: 0; y: skelet.height - 4; radiusX: 4; radiusY: 4 }
            PathLine { x: 0; y: 4 }
            PathArc { x: 4; y: 0; radiusX: 4; radiusY: 4 }
        }
    }
}
