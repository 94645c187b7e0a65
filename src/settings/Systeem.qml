import QtQuick
import VelmorCall.Theme

// A settings status row: a symbol on its chip, a title over a subtitle that
// wraps as far as it must, and the status at the right end. It spans what
// it is put in.
//
//     Systeem {
//         icoon: "hand.tap"
//         titel: "Opnemen vanaf de kaart"
//         sub: "…"
//         Stil { tekst: "Niet gevonden" }
//     }
Item {
    id: rij

    property string icoon
    property string titel
    property string sub
    default property alias status: statusVak.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: Math.max(chip.height, kolom.implicitHeight, statusVak.height)

    IcoonChip {
        id: chip
        anchors.verticalCenter: parent.verticalCenter
        icoon: rij.icoon
    }
    Column {
        id: kolom
        x: chip.width + 12
        anchors.verticalCenter: parent.verticalCenter
        // At least 12 between the text and the status.
        width: rij.width - x - 12 - statusVak.width
        spacing: 2

        Text {
            width: parent.width
            text: rij.titel
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: {
                const f = Geist.font(14, Gewicht.W600)
                f.letterSpacing = -0.1
                return f
            }
            color: Merk.carbon
        }
        Text {
            width: parent.width
            text: rij.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(12.5, Gewicht.W400)
            color: Merk.muted
        }
    }
    Item {
        id: statusVak
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
