import QtQuick
import VelmorCall.Theme

// The windows' secondary button: a carbon label on white with a thin
// border that darkens under the pointer. No disabled look, no animation.
Knop {
    id: knop

    property string tekst

    implicitWidth: 14 + label.implicitWidth + 14
    implicitHeight: 36
    opacity: 1
    activeFocusOnTab: true
    Accessible.name: tekst

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: knop.hover || knop.down ? "#FAFAF9" : "#FFFFFF"
        border.width: 1
        // Pressing alone leaves the border as it is.
        border.color: knop.hover ? Merk.veldRand : Merk.hairline

        Schaduw {
            kleur: Stijl.schaduw(0.05)
            straal: 1
            dy: 1
        }
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: knop.tekst
        textFormat: Text.PlainText
        font: Geist.font(14, Gewicht.W550)
        color: Merk.carbon
        maximumLineCount: 1
    }
}
