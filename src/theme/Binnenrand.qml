import QtQuick

// The edge of a filled shape, drawn over its fill: a Rectangle's own
// translucent border would show what lies behind the shape instead, and
// would leave the fill smaller by its width. A child of the shape.
//
//     Rectangle { radius: 6; color: …; Binnenrand { radius: 6; kleur: Qt.rgba(0, 0, 0, 0.08) } }
Rectangle {
    property color kleur

    anchors.fill: parent
    color: "transparent"
    border.width: 1
    border.color: kleur
}
