import QtQuick
import VelmorCall

// The call buttons the card offers now: Weigeren and Opnemen, or Ophangen.
Row {
    id: knoppen

    required property KaartBediening bed

    spacing: 10

    Repeater {
        model: knoppen.bed.knoppen

        RondeKnop {
            required property string modelData

            icon: modelData === "opnemen" ? "phone.fill" : "phone.down.fill"
            kleur: modelData === "opnemen" ? Stijl.opnemen : "#DC2626"
            help: modelData === "opnemen" ? "Opnemen" : modelData === "weigeren" ? "Weigeren" : "Ophangen"
            pulseert: modelData === "opnemen"
            // For 1.5 s after a press every button rests.
            uit: knoppen.bed.bezig !== ""
            onClicked: knoppen.bed.bedien(modelData)
        }
    }

    add: Transition {
        NumberAnimation { properties: "scale,opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
}
