import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Card

// The live tips of the running call, newest first: five, or all of them
// once unfolded. A new tip slides in at the top; one pushed out of the five
// fades away. Plain positioners with set widths: a row is made at its
// final width, so it never changes height while it slides in.
Column {
    id: blok

    required property KaartInhoud inhoud
    required property KaartBediening bed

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
            width: ListView.view.width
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
            NumberAnimation {
                property: "y"
                from: -lijst.spacing - (ViewTransition.item ? ViewTransition.item.height : 0)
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
            // A row whose coming in was cut short still ends up whole.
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
