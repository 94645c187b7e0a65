import QtQuick
import VelmorCall.Theme

// A button that is only its label, fainter while pressed.
//
//     TekstKnop { tekst: "Terug"; kleur: Merk.muted; onClicked: … }
Knop {
    id: knop

    property string tekst
    property color kleur: Merk.cayenne

    implicitWidth: 2 + label.implicitWidth + 2
    implicitHeight: Math.max(28, label.implicitHeight)
    opacity: 1
    activeFocusOnTab: true
    ringStraal: 4
    Accessible.name: tekst

    Text {
        id: label
        anchors.centerIn: parent
        text: knop.tekst
        textFormat: Text.PlainText
        font: Geist.font(14, Gewicht.W550)
        color: knop.kleur
        opacity: knop.down ? 0.7 : 1
        maximumLineCount: 1
    }
}
