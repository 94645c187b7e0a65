import QtQuick
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// What is known of the caller from the CRM and the conversation, as tiles
// two abreast: four, or all of them once unfolded. A tile copies its value.
Column {
    id: blok

    required property KaartInhoud inhoud
    required property KaartBediening bed

    spacing: 8

    SectieKop {
        width: blok.width
        titel: "Gegevens"
        rechts: blok.inhoud.veldenRechts
    }

    Grid {
        id: raster
        width: blok.width
        columns: 2
        columnSpacing: 8
        rowSpacing: 8
        verticalItemAlignment: Grid.AlignVCenter

        Repeater {
            model: blok.inhoud.velden
            // Qt Quick sees this file's ids inside a delegate; the linter of
            // Qt 6.4 does not.
            VeldTegel {
                id: tegel
                required property veld modelData
                width: parent ? (parent.width - 8) / 2 : 0
                veld: modelData
                onClicked: blok.bed.kopieerVeld(tegel.veld) // qmllint disable unqualified
            }
        }
    }

    TekstLink {
        visible: blok.inhoud.veldenLink !== ""
        title: blok.inhoud.veldenLink
        onClicked: blok.inhoud.alleVelden = !blok.inhoud.alleVelden
    }
}
