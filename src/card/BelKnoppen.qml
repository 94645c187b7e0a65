import QtQuick
import VelmorCall.Theme
import VelmorCall.Card

// The call buttons the card offers now: Weigeren and Opnemen, or Ophangen.
// A button that comes in grows from its centre and fades in, without moving
// the row around it.
Row {
    id: knoppen

    required property KaartBediening bed

    spacing: 10

    component BelKnop: RondeKnop {
        id: belKnop
        // "weigeren", "opnemen" or "ophangen".
        required property string actie
        required property KaartBediening bed

        // A QStringList is a JavaScript array in QML; qmllint 6.4 does not
        // know that.
        visible: belKnop.bed.knoppen.includes(belKnop.actie) // qmllint disable
        // For 1.5 s after a press every button rests.
        uit: belKnop.bed.bezig !== ""
        onClicked: belKnop.bed.bedien(belKnop.actie)
        onVisibleChanged: if (belKnop.visible) komIn.restart()
        // Under its own button, else above it: beside it stands the other.
        hulpKanten: ["onder", "boven"]

        NumberAnimation {
            id: komIn
            target: belKnop
            property: "verschijn"
            from: 0.00001
            to: 1
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    BelKnop {
        actie: "weigeren"
        bed: knoppen.bed
        icon: "phone.down.fill"
        kleur: Toon.vlak(Toon.Rood, Rol.donker)
        help: "Weigeren"
    }
    BelKnop {
        actie: "opnemen"
        bed: knoppen.bed
        icon: "phone.fill"
        kleur: Stijl.opnemen
        help: "Opnemen"
        pulseert: true
    }
    BelKnop {
        actie: "ophangen"
        bed: knoppen.bed
        icon: "phone.down.fill"
        kleur: Toon.vlak(Toon.Rood, Rol.donker)
        help: "Ophangen"
    }
}
