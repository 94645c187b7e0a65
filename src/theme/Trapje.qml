import QtQuick

// The staircase mark: six squares of 12 in a 36 × 36 frame, three on the
// bottom row, two above, one on top, darkest at the bottom left. Decoration
// only: screen readers do not hear of it.
Item {
    implicitWidth: 36
    implicitHeight: 36
    Accessible.ignored: true

    Repeater {
        // Column and row counted from the bottom left, and the colour.
        model: [
            [0, 0, "#C84A06"],
            [1, 0, "#E2580B"],
            [2, 0, "#F1AC70"],
            [0, 1, "#E7792D"],
            [1, 1, "#F6CEA9"],
            [0, 2, "#FBE9D5"],
        ]
        Rectangle {
            required property var modelData
            x: modelData[0] * 12
            y: 36 - 12 - modelData[1] * 12
            width: 12
            height: 12
            color: modelData[2]
        }
    }
}
