import QtQuick
import VelmorCall.Theme

// A small capsule label in the colours of a tone. Coloured tones lead with
// a dot, `neutraal` with its symbol (when given), `grijs` with nothing.
Item {
    id: badge

    property string tekst
    property string icon
    property int kleur: Toon.Neutraal

    readonly property bool gekleurd: kleur === Toon.Groen || kleur === Toon.Geel || kleur === Toon.Rood || kleur === Toon.Oranje
    readonly property color voorgrond: Toon.kleur(kleur, Rol.donker)

    implicitWidth: rij.implicitWidth + (gekleurd ? 7 : 8) + 8
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.kleur === Toon.Neutraal ? "transparent" : Toon.zacht(badge.kleur, Rol.donker)
        border.width: badge.kleur === Toon.Neutraal ? 1 : 0
        border.color: Rol.rand
    }

    Row {
        id: rij
        x: badge.gekleurd ? 7 : 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Rectangle {
            visible: badge.gekleurd
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: badge.voorgrond
        }
        Symbool {
            visible: badge.kleur === Toon.Neutraal && badge.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            icon: badge.icon
            grootte: 10
            color: badge.voorgrond
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.tekst
            font: Geist.font(12, Gewicht.W550)
            color: badge.voorgrond
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
}
