import QtQuick
import VelmorCall.Theme

// One status row: a symbol chip, the title with one sentence under it, and
// on the right the status: a green badge (ok), a yellow one (bezig) or a
// button (knop), whose press is handed on as its action's name.
//
//     SysteemRegel { width: parent.width; regel: { "icoon": …, "titel": …, "sub": …,
//                    "status": { "soort": "knop", "tekst": "Geef toegang", "actie": "vraagToegang" } } }
Item {
    id: rij

    property var regel: ({})
    readonly property var status: regel.status || ({})
    signal actie(string naam)

    implicitHeight: Math.max(chip.height, teksten.implicitHeight)

    IcoonChip {
        id: chip
        anchors.verticalCenter: parent.verticalCenter
        icoon: rij.regel.icoon || ""
    }
    Column {
        id: teksten
        anchors.left: chip.right
        anchors.leftMargin: 12
        anchors.right: rechts.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: rij.regel.titel || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: {
                const f = Geist.font(14, Gewicht.W600)
                f.letterSpacing = -0.1
                return f
            }
            color: Merk.carbon
        }
        Text {
            width: parent.width
            text: rij.regel.sub || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(13, Gewicht.W400)
            color: Merk.muted
        }
    }
    Item {
        id: rechts
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height

        Badge {
            visible: rij.status.soort === "ok" || rij.status.soort === "bezig"
            tekst: rij.status.tekst || ""
            kleur: rij.status.soort === "ok" ? Toon.Groen : Toon.Geel
        }
        PilKnop {
            visible: rij.status.soort === "knop"
            tekst: rij.status.tekst || ""
            onClicked: rij.actie(rij.status.actie)
        }
    }
}
