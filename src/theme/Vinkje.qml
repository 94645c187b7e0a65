import QtQuick
import VelmorCall.Theme

// A checkbox with a small quiet label. Like the switch it shows `aan` and
// asks for the opposite on a click (omgezet). Disabled it is greyed out and
// keeps its value.
Knop {
    id: vinkje

    property bool aan: false
    property string tekst

    signal omgezet(bool nieuw)

    implicitWidth: vak.width + 6 + label.implicitWidth
    implicitHeight: Math.max(vak.height, label.implicitHeight)
    opacity: enabled ? 1 : 0.45
    activeFocusOnTab: true
    ringStraal: 3
    Accessible.role: Accessible.CheckBox
    Accessible.name: tekst
    Accessible.checkable: true
    Accessible.checked: aan
    Accessible.onToggleAction: if (enabled) omgezet(!aan)
    onClicked: omgezet(!aan)

    Rectangle {
        id: vak
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        radius: 3
        color: vinkje.aan ? Merk.cayenne : "#FFFFFF"
        border.width: vinkje.aan ? 0 : 1
        border.color: Merk.veldRand

        Symbool {
            visible: vinkje.aan
            anchors.centerIn: parent
            icon: "checkmark"
            grootte: 10
            color: Stijl.opVlak
        }
    }
    Text {
        id: label
        x: vak.width + 6
        anchors.verticalCenter: parent.verticalCenter
        text: vinkje.tekst
        textFormat: Text.PlainText
        font: Geist.font(12, Gewicht.W400)
        color: Merk.muted
    }
}
