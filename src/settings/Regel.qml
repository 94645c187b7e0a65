import QtQuick
import VelmorCall.Theme

// A settings row of a label and a control at its right end; it spans what
// it is put in.
//
//     Regel { titel: "Thema"; ThemaKeuze { … } }
Item {
    id: regel

    property string titel
    default property alias control: controlVak.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 12 + controlVak.width
    implicitHeight: Math.max(label.implicitHeight, controlVak.height)

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, regel.width - controlVak.width - 12)
        text: regel.titel
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Geist.font(13.5, Gewicht.W500)
        color: Merk.carbon
    }
    Item {
        id: controlVak
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
