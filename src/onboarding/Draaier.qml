pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme

// A small indeterminate spinner: eight dots fading round a circle.
Item {
    id: draaier

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Animation

    Repeater {
        model: 8
        Rectangle {
            required property int index
            width: 3
            height: 3
            radius: 1.5
            color: Merk.muted
            opacity: 0.2 + 0.8 * index / 7
            x: draaier.width / 2 - 1.5 + 6 * Math.cos(index * Math.PI / 4)
            y: draaier.height / 2 - 1.5 + 6 * Math.sin(index * Math.PI / 4)
        }
    }
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: draaier.visible
    }
}
