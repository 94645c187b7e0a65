import QtQuick
import VelmorCall

// The call buttons the card offers now: Weigeren and Opnemen, or Ophangen.
Row {
    id: knoppen

    required property KaartBediening bed
    // For 1.5 s after a press every button rests.
    readonly property bool rust: bed.bezig !== ""

    spacing: 10

    RondeKnop {
        visible: knoppen.bed.knoppen.includes("weigeren")
        icon: "phone.down.fill"
        kleur: "#DC2626"
        help: "Weigeren"
        uit: knoppen.rust
        onClicked: knoppen.bed.bedien("weigeren")
    }
    RondeKnop {
        visible: knoppen.bed.knoppen.includes("opnemen")
        icon: "phone.fill"
        kleur: Stijl.opnemen
        help: "Opnemen"
        pulseert: true
        uit: knoppen.rust
        onClicked: knoppen.bed.bedien("opnemen")
    }
    RondeKnop {
        visible: knoppen.bed.knoppen.includes("ophangen")
        icon: "phone.down.fill"
        kleur: "#DC2626"
        help: "Ophangen"
        uit: knoppen.rust
        onClicked: knoppen.bed.bedien("ophangen")
    }

    add: Transition {
        NumberAnimation { properties: "scale,opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
}
