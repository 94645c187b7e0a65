import QtQuick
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

    // Placed by hand, not by a positioner or a layout, which size
    // themselves only when the frame is polished: the row knows its height,
    // wrapped text and all, the moment it is made, so the list moves the
    // rows below by all of it as it slides in.
    implicitHeight: 10 + kop.height + 4 + tekst.implicitHeight + (bron.visible ? 4 + bron.implicitHeight : 0) + 10

    Item {
        id: kop
        x: 12
        y: 10
        width: rij.width - 24
        height: Math.max(soortIcoon.implicitHeight, soortTekst.implicitHeight,
                         vraag.visible ? vraag.implicitHeight : 0, kopieerIcoon.implicitHeight)

        Symbool {
            id: soortIcoon
            anchors.verticalCenter: parent.verticalCenter
            icon: KaartRegels.tipIcon(rij.tip.soort)
            grootte: 10
            color: Toon.kleur(rij.toon, Rol.donker)
        }
        Text {
            id: soortTekst
            anchors.verticalCenter: parent.verticalCenter
            x: soortIcoon.implicitWidth + 4
            text: KaartRegels.tipLabel(rij.tip.soort)
            font: Geist.font(12, Gewicht.W550)
            color: Toon.kleur(rij.toon, Rol.donker)
            textFormat: Text.PlainText
        }
        Text {
            id: vraag
            visible: rij.tip.vraag !== ""
            anchors.verticalCenter: parent.verticalCenter
            x: soortTekst.x + soortTekst.implicitWidth + 6
            width: Math.max(0, kopieerIcoon.x - 6 - x)
            text: KaartRegels.regel(rij.tip.vraag)
            font: Geist.font(13, Gewicht.W550)
            color: Rol.tekst
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Symbool {
            id: kopieerIcoon
            anchors.verticalCenter: parent.verticalCenter
            x: kop.width - implicitWidth
            icon: "doc.on.doc"
            grootte: 10
            color: Rol.tekstDimmed
            opacity: rij.hover ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: Beweging.easeOut } }
        }
    }
    Text {
        id: tekst
        x: 12
        y: kop.y + kop.height + 4
        width: kop.width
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
        id: bron
        visible: rij.tip.bron !== ""
        x: 12
        y: tekst.y + tekst.implicitHeight + 4
        width: kop.width
        text: KaartRegels.regel(rij.tip.bron)
        font: Geist.font(12, Gewicht.W400)
        color: Rol.tekstDimmed
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
}
