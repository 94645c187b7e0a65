import QtQuick
import VelmorCall.Theme

// One call action with its key combination: the name, then the keys on a
// small cap.
//
//     Toets { label: "Opnemen"; toets: "Ctrl+Shift+A" }
Rectangle {
    id: pil

    property string label
    property string toets

    implicitWidth: 10 + rij.implicitWidth + 10
    implicitHeight: 32
    radius: 6
    color: "#FFFFFF"
    border.width: 1
    border.color: Merk.hairline

    Row {
        id: rij
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pil.label
            textFormat: Text.PlainText
            font: Geist.font(13, Gewicht.W500)
            color: Merk.carbon
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6 + kap.implicitWidth + 6
            height: 20
            radius: 4
            color: Merk.canvas
            border.width: 1
            border.color: Merk.hairline

            Text {
                id: kap
                anchors.centerIn: parent
                text: pil.toets
                textFormat: Text.PlainText
                font: Geist.font(11, Gewicht.W500)
                color: Merk.muted
            }
        }
    }
}
