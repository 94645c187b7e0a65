import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Card

// The live tips of the running call, newest first: five, or all of them
// once unfolded. A new tip slides in at the top; one pushed out of the five
// fades away. Plain positioners with set widths: a row is made at its
// final width, so it never changes height while it slides in.
Item {
    id: blok

    required property KaartInhoud inhoud
    required property KaartBediening bed
    // How much of the block may show: the room the section under it has
    // made so far. That section moves down with the spring of the change
    // while the block is already at its new height; the block shows no
    // more than the room, so it never lies over the section.
    property real ruimte: implicitHeight

    implicitHeight: kolom.implicitHeight

    Item {
        width: blok.width
        height: Math.max(0, Math.min(blok.height, blok.ruimte))
        clip: height < blok.height

        Column {
            id: kolom
            width: blok.width
            spacing: 8

            RowLayout {
                width: blok.width
                spacing: 6
                Symbool {
                    icon: "lightbulb"
                    grootte: 11
                    color: Rol.tekstOranje
                }
                SectieKop {
                    Layout.fillWidth: true
                    titel: "Tips"
                    rechts: "Velmor luistert mee"
                }
            }

            ListView {
                id: lijst

                width: blok.width
                height: contentHeight
                interactive: false
                // New tips come in from under the heading.
                clip: true
                spacing: 6
                // Every row is made, not only those in view: the list is as high as
                // its rows.
                cacheBuffer: 100000
                model: blok.inhoud.tips

                // Qt Quick sees this file's ids inside a delegate; the linter of
                // Qt 6.4 does not.
                delegate: TipRij {
                    id: rij
                    // Drawn this many of its own heights (and a gap) higher
                    // than its place, while it slides in.
                    property real inschuif: 0
                    width: ListView.view.width
                    transform: Translate { y: rij.inschuif * (rij.height + lijst.spacing) } // qmllint disable unqualified
                    onClicked: blok.bed.kopieerTip(rij.tip) // qmllint disable unqualified
                }

                add: Transition {
                    NumberAnimation {
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: blok.inhoud.veerDuur
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: blok.inhoud.veerCurve
                    }
                    // From a whole row higher, as the rows under it move
                    // down by as much, with the same spring: it never lies
                    // over them.
                    NumberAnimation {
                        property: "inschuif"
                        from: -1
                        to: 0
                        duration: blok.inhoud.veerDuur
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: blok.inhoud.veerCurve
                    }
                }
                remove: Transition {
                    NumberAnimation {
                        property: "opacity"
                        to: 0
                        duration: blok.inhoud.veerDuur
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: blok.inhoud.veerCurve
                    }
                }
                displaced: Transition {
                    NumberAnimation {
                        property: "y"
                        duration: blok.inhoud.veerDuur
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: blok.inhoud.veerCurve
                    }
                    // A row whose coming in was cut short by the next tip
                    // takes its place at once and moves on with the others,
                    // the new row a row's height above it; it still ends
                    // up whole.
                    PropertyAction {
                        property: "inschuif"
                        value: 0
                    }
                    NumberAnimation {
                        property: "opacity"
                        to: 1
                        duration: blok.inhoud.veerDuur
                    }
                }
            }

            TekstLink {
                visible: blok.inhoud.tipsLink !== ""
                title: blok.inhoud.tipsLink
                onClicked: blok.inhoud.alleTips = !blok.inhoud.alleTips
            }
        }
    }
}
