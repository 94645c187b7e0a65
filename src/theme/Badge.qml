import QtQuick
import VelmorCall.Theme

// A small capsule label in the colours of a tone. Coloured tones lead with
// a dot, `neutraal` with its symbol (when given), `grijs` with nothing.
// Given less than its own width, the text ends in "…".
Item {
    id: badge

    property string tekst
    property string icon
    property int kleur: Toon.Neutraal

    readonly property bool gekleurd: kleur === Toon.Groen || kleur === Toon.Geel || kleur === Toon.Rood || kleur === Toon.Oranje
    readonly property color voorgrond: Toon.kleur(kleur, Rol.donker)
    readonly property real links: gekleurd ? 7 : 8
    // The dot or the symbol with the spacing after it.
    readonly property real voorloop: punt.visible ? punt.width + 5 : symbool.visible ? symbool.width + 5 : 0

    // The text's own width, measured apart: a Text that is given less than
    // its width reports less. Whole points: a layout that rounds the width
    // down would cut the text.
    implicitWidth: Math.ceil(links + voorloop + Math.ceil(maat.advanceWidth) + 8)
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.kleur === Toon.Neutraal ? "transparent" : Toon.zacht(badge.kleur, Rol.donker)
        border.width: badge.kleur === Toon.Neutraal ? 1 : 0
        border.color: Rol.rand
    }

    Rectangle {
        id: punt
        visible: badge.gekleurd
        x: badge.links
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: badge.voorgrond
    }
    Symbool {
        id: symbool
        visible: badge.kleur === Toon.Neutraal && badge.icon !== ""
        x: badge.links
        anchors.verticalCenter: parent.verticalCenter
        icon: badge.icon
        grootte: 10
        color: badge.voorgrond
    }
    TextMetrics {
        id: maat
        font: label.font
        text: label.text
    }
    Text {
        id: label
        x: badge.links + badge.voorloop
        width: Math.max(0, badge.width - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        text: badge.tekst
        font: Geist.font(12, Gewicht.W550)
        color: badge.voorgrond
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
}
