import QtQuick
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// The caller's earlier conversations: how many in the days looked at, and
// the three newest after the last one as rows that open on the dashboard.
Column {
    id: blok

    required property KaartInhoud inhoud
    required property KaartBediening bed

    spacing: 8

    SectieKop {
        width: blok.width
        titel: "Eerder contact"
        rechts: blok.inhoud.eerderRechts
    }

    Rectangle {
        width: blok.width
        height: rijen.height + 2
        radius: 8
        color: Qt.rgba(Rol.bgDefault.r, Rol.bgDefault.g, Rol.bgDefault.b, 0.45)
        border.width: 1
        border.color: Rol.rand

        Column {
            id: rijen
            x: 1
            y: 1
            width: parent.width - 2

            Repeater {
                id: herhaal
                model: blok.inhoud.eerder
                // Qt Quick sees this file's ids inside a delegate; the linter of
                // Qt 6.4 does not.
                Column {
                    id: regel
                    required property gesprek modelData
                    required property int index
                    width: parent ? parent.width : 0

                    Rectangle {
                        visible: regel.index > 0
                        width: parent.width
                        height: 1
                        color: Rol.randMuted
                    }
                    HistorieRij {
                        width: parent.width
                        gesprek: regel.modelData
                        rondBoven: regel.index === 0
                        rondOnder: regel.index === herhaal.count - 1 // qmllint disable unqualified
                        onClicked: blok.bed.openGesprek(regel.modelData) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
