import QtQuick
import VelmorCall.Theme

// A note on the canvas colour: text that wraps as far as it must, and an
// optional control at the right end.
//
//     Notitie { width: parent.width; tekst: "…"; TekstKnop { tekst: "Opnieuw" } }
Rectangle {
    id: notitie

    property string tekst
    default property alias knop: knopVak.data

    readonly property bool heeftKnop: knopVak.children.length > 0
    // Between the text and the control: 12, a spacer of at least 8, 12.
    readonly property real tussen: heeftKnop ? 12 + 8 + 12 : 0

    implicitWidth: 14 + tekstVak.implicitWidth + tussen + knopVak.width + 14
    implicitHeight: 10 + Math.max(tekstVak.height, knopVak.height) + 10
    radius: 8
    color: Merk.canvas

    Text {
        id: tekstVak
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, notitie.width - 28 - notitie.tussen - knopVak.width)
        text: notitie.tekst
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(13, Gewicht.W400)
        color: Merk.carbon
    }
    Item {
        id: knopVak
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
