import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// One caller field as a tile: its key as a label, its value below. A dot
// marks a field from the CRM. A click copies the value.
Knop {
    id: tegel

    required property veld veld

    readonly property bool uitCrm: veld.bron === "crm"

    // Over the dot the help says where the field comes from.
    help: crmHover.hovered ? "Uit je CRM (caller lookup)" : "Klik om te kopiëren"
    implicitHeight: kolom.implicitHeight + 16
    Accessible.name: KaartRegels.regel(KaartRegels.veldLabel(veld.sleutel)) + ": " + KaartRegels.alinea(veld.waarde)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(Rol.tekst.r, Rol.tekst.g, Rol.tekst.b,
                       Rol.donker ? (tegel.hover ? 0.10 : 0.06) : (tegel.hover ? 0.08 : 0.045))
        Behavior on color { HoverAnimatie {} }
    }

    ColumnLayout {
        id: kolom
        x: 10
        y: 8
        width: tegel.width - 20
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 5
            Text {
                Layout.minimumWidth: 0
                text: KaartRegels.regel(KaartRegels.veldLabel(tegel.veld.sleutel))
                font: Geist.font(12, Gewicht.W400)
                color: Rol.tekstMuted
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Rectangle {
                visible: tegel.uitCrm
                implicitWidth: 5
                implicitHeight: 5
                radius: 2.5
                color: Rol.tekstOranje
                HoverHandler {
                    id: crmHover
                    margin: 4
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Symbool {
                icon: "doc.on.doc"
                grootte: 9.5
                color: Rol.tekstDimmed
                opacity: tegel.hover ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: Beweging.easeOut } }
            }
        }
        Text {
            Layout.fillWidth: true
            text: KaartRegels.alinea(tegel.veld.waarde)
            font: Geist.font(13, Gewicht.W500)
            color: Rol.tekst
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
