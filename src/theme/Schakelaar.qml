import QtQuick
import VelmorCall.Theme

// An on/off switch without a label. It shows `aan` and only asks for the
// opposite on a click (omgezet); the caller decides, so a choice that fails
// shows as the switch going back.
//
//     Schakelaar { aan: Instellingen.geluid; onOmgezet: (nieuw) => Instellingen.geluid = nieuw }
Knop {
    id: schakelaar

    property bool aan: false

    signal omgezet(bool nieuw)

    implicitWidth: 34
    implicitHeight: 20
    opacity: enabled ? 1 : 0.45
    activeFocusOnTab: true
    ringStraal: height / 2
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: aan
    Accessible.onToggleAction: if (enabled) omgezet(!aan)
    onClicked: omgezet(!aan)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: schakelaar.aan ? Merk.cayenne : Merk.veldRand
        Behavior on color { HoverAnimatie {} }

        Rectangle {
            id: bol
            x: schakelaar.aan ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "#FFFFFF"
            Behavior on x {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Beweging.easeOut
                }
            }

            Schaduw {
                kleur: Stijl.schaduw(0.2)
                straal: 1
                dy: 1
            }
        }
    }
}
