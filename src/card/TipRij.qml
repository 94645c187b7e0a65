import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// One live tip: its kind, the question it answers, its text and where it
// comes from. The whole row is the button; a click copies the text.
Knop {
    id: rij

    required property tip tip

    readonly property int toon: KaartRegels.tipToon(tip.soort)
    // "Let op" keeps its yellow under the pointer.
    readonly property bool letOp: toon === Toon.Geel

    help: "Klik om de tip te kopiëren"
    implicitHeight: kolom.implicitHeight + 20
    Accessible.name: KaartRegels.alinea(tip.tekst)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: rij.letOp ? Toon.zacht(Toon.Geel, Rol.donker)
             : rij.hover ? Qt.rgba(Rol.bgMuted.r, Rol.bgMuted.g, Rol.bgMuted.b, 0.8)
             : Qt.rgba(Rol.bgDefault.r, Rol.bgDefault.g, Rol.bgDefault.b, 0.45)
        Behavior on color { HoverAnimatie {} }

        Binnenrand {
            radius: 8
            kleur: {
                if (!rij.letOp)
                    return rij.hover ? Rol.randAccented : Rol.rand
                const vlak = Toon.vlak(Toon.Geel, Rol.donker)
                return Qt.rgba(vlak.r, vlak.g, vlak.b, 0.3)
            }
            Behavior on kleur { HoverAnimatie {} }
        }
    }

    // A plain column with set widths: the row knows its height, wrapped
    // text and all, from the moment it is made. A list view does not move
    // the rows below for a row that grows while it slides in.
    Column {
        id: kolom
        x: 12
        y: 10
        width: rij.width - 24
        spacing: 4

        RowLayout {
            width: kolom.width
            spacing: 6

            Row {
                spacing: 4
                Symbool {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: KaartRegels.tipIcon(rij.tip.soort)
                    grootte: 10
                    color: Toon.kleur(rij.toon, Rol.donker)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: KaartRegels.tipLabel(rij.tip.soort)
                    font: Geist.font(12, Gewicht.W550)
                    color: Toon.kleur(rij.toon, Rol.donker)
                    textFormat: Text.PlainText
                }
            }
            Text {
                visible: rij.tip.vraag !== ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: KaartRegels.regel(rij.tip.vraag)
                font: Geist.font(13, Gewicht.W550)
                color: Rol.tekst
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
                visible: rij.tip.vraag === ""
            }
            Symbool {
                icon: "doc.on.doc"
                grootte: 10
                color: Rol.tekstDimmed
                opacity: rij.hover ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: Beweging.easeOut } }
            }
        }
        Text {
            width: kolom.width
            text: KaartRegels.alinea(rij.tip.tekst)
            font: Geist.font(13, Gewicht.W400)
            color: Rol.tekst
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: tekstMaat.height + 2.5
            textFormat: Text.PlainText
            FontMetrics {
                id: tekstMaat
                font: Geist.font(13, Gewicht.W400)
            }
        }
        Text {
            visible: rij.tip.bron !== ""
            width: kolom.width
            text: KaartRegels.regel(rij.tip.bron)
            font: Geist.font(12, Gewicht.W400)
            color: Rol.tekstDimmed
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
}
