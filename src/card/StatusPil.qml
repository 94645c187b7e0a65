import QtQuick
import VelmorCall.Theme
import VelmorCall.Card

// The call's state as a pill: a dot, a label and, in a call or after it,
// the time.
Rectangle {
    id: pil

    required property var lijn
    required property KaartBediening bed

    readonly property int toon: lijn.staat === "overgaan" ? Toon.Oranje
                              : lijn.staat === "inGesprek" ? Toon.Groen : Toon.Neutraal
    readonly property color tekstKleur: Toon.kleur(toon, Rol.donker)

    implicitWidth: rij.implicitWidth + 4 + 9
    implicitHeight: 22
    radius: height / 2
    color: Toon.zacht(toon, Rol.donker)

    Row {
        id: rij
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        PulsePunt {
            anchors.verticalCenter: parent.verticalCenter
            kleur: pil.lijn.staat === "overgaan" ? Toon.vlak(Toon.Oranje, Rol.donker)
                 : pil.lijn.staat === "inGesprek" ? Toon.vlak(Toon.Groen, Rol.donker) : Rol.tekstDimmed
            pulseert: pil.lijn.staat !== "beeindigd"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pil.bed.pilLabel
            font: Geist.font(12, Gewicht.W550)
            color: pil.tekstKleur
            textFormat: Text.PlainText
        }
        Text {
            id: tijd
            anchors.verticalCenter: parent.verticalCenter
            visible: pil.bed.pilTijd !== ""
            text: pil.bed.pilTijd
            // Digits of one width, and the width of their advances (an inked
            // edge that sticks out of a digit's cell does not count): the
            // pill keeps its width while the time runs.
            font: Geist.cijfers(12, Gewicht.W550)
            textFormat: Text.PlainText
            width: Math.ceil(tijdMaat.advanceWidth)
            color: pil.tekstKleur
            opacity: 0.8

            TextMetrics {
                id: tijdMaat
                font: tijd.font
                text: tijd.text
            }
        }
    }
}
