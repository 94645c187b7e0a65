import QtQuick
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// One turn of the transcript as a chat bubble: the caller's on the left,
// the agent's (orange) on the right, each at least 40 from the other side.
Item {
    id: bubbel

    required property beurt beurt

    readonly property bool beller: KaartRegels.isBeller(beurt)
    readonly property real ruimte: Math.max(0, width - 40)

    implicitHeight: kolom.implicitHeight

    Column {
        id: kolom
        x: bubbel.beller ? 0 : bubbel.width - width
        width: Math.min(bubbel.ruimte, Math.max(spreker.implicitWidth, tekst.implicitWidth + 20))
        spacing: 2

        Text {
            id: spreker
            anchors.left: bubbel.beller ? parent.left : undefined
            anchors.right: bubbel.beller ? undefined : parent.right
            text: KaartRegels.regel(KaartRegels.spreker(bubbel.beurt))
            font: Geist.font(11, Gewicht.W500)
            color: Rol.tekstDimmed
            textFormat: Text.PlainText
        }
        Rectangle {
            anchors.left: bubbel.beller ? parent.left : undefined
            anchors.right: bubbel.beller ? undefined : parent.right
            width: Math.min(kolom.width, tekst.implicitWidth + 20)
            height: tekst.height + 12
            radius: 8
            color: bubbel.beller ? Rol.bgElevated : Rol.oranjeZacht

            KiesbareTekst {
                id: tekst
                x: 10
                y: 6
                width: parent.width - 20
                text: KaartRegels.alinea(bubbel.beurt.tekst)
                font: Geist.font(12.5, Gewicht.W400)
            }
        }
    }
}
