import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Card

// At most one notice about the lookup: nothing found for this number, the
// service not linked (with the sign-in), or the lookup's error.
Item {
    id: blok

    required property KaartInhoud inhoud
    required property KaartBediening bed

    readonly property string soort: inhoud.melding
    readonly property color amber: Qt.rgba(245 / 255, 158 / 255, 11 / 255, 1)

    implicitHeight: soort === "nietsGevonden" ? nietsGevonden.implicitHeight
                  : soort === "koppel" ? koppel.implicitHeight
                  : soort === "fout" ? fout.implicitHeight : 0

    Rectangle {
        id: nietsGevonden
        visible: blok.soort === "nietsGevonden"
        width: blok.width
        implicitHeight: Math.max(32, nietsTekst.implicitHeight) + 24
        radius: 8
        color: Qt.rgba(Rol.tekst.r, Rol.tekst.g, Rol.tekst.b, 0.045)

        RowLayout {
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Rectangle {
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: Rol.bgAccented
                Symbool {
                    anchors.centerIn: parent
                    icon: "person.crop.circle.badge.questionmark"
                    grootte: 14
                    color: Rol.tekstMuted
                }
            }
            Text {
                id: nietsTekst
                Layout.fillWidth: true
                text: blok.soort === "nietsGevonden" ? KaartRegels.alinea(blok.inhoud.meldingTekst) : ""
                font: Geist.font(13, Gewicht.W400)
                color: Rol.tekstMuted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    KaartBlok {
        id: koppel
        visible: blok.soort === "koppel"
        width: blok.width
        padding: 14

        ColumnLayout {
            width: parent.width
            spacing: 10

            RowLayout {
                spacing: 10
                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 16
                    color: Rol.oranjeZacht
                    Symbool {
                        anchors.centerIn: parent
                        icon: "person.badge.key"
                        grootte: 13
                        color: Rol.tekstOranje
                    }
                }
                Text {
                    text: "Koppel Velmor"
                    font: {
                        const f = Geist.font(15, Gewicht.W600)
                        f.letterSpacing = -0.18
                        return f
                    }
                    color: Rol.tekst
                    textFormat: Text.PlainText
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Dan zie je hier wat de beller met je AI-agent besprak, de gegevens uit het gesprek en eerder contact."
                font: Geist.font(13, Gewicht.W400)
                color: Rol.tekstMuted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            ChipButton {
                prominent: true
                icon: "arrow.up.right"
                title: blok.bed.koppelBezig ? "Wachten op browser…" : "Koppel met Velmor"
                onClicked: blok.bed.koppel()
            }
        }
    }

    Rectangle {
        id: fout
        visible: blok.soort === "fout"
        width: blok.width
        implicitHeight: foutTekst.implicitHeight + 20
        radius: 8
        color: Toon.zacht(Toon.Geel, Rol.donker)

        Binnenrand {
            radius: 8
            kleur: Qt.rgba(blok.amber.r, blok.amber.g, blok.amber.b, 0.3)
        }

        Symbool {
            x: 12
            // On the first line of the message.
            y: 10 + (foutMaat.height - height) / 2
            icon: "exclamationmark.triangle"
            grootte: 12
            color: blok.amber
        }
        Text {
            id: foutTekst
            x: 12 + 12 + 8
            y: 10
            width: parent.width - x - 12
            text: blok.soort === "fout" ? KaartRegels.alinea(blok.inhoud.meldingTekst) : ""
            font: Geist.font(13, Gewicht.W400)
            color: Toon.kleur(Toon.Geel, Rol.donker)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            FontMetrics {
                id: foutMaat
                font: foutTekst.font
            }
        }
    }
}
