import QtQuick
import VelmorCall.Theme

// The windows' primary button: a white label on a cayenne pill. `groot` is
// the taller one; `pijl` is for labels that end in an arrow (the caller puts
// it in, after the text), which sits closer to the right edge. An optional
// symbol goes before the text.
//
//     PilKnop { tekst: "Verder"; onClicked: … }
Knop {
    id: knop

    property string tekst
    property string icon
    property bool groot: false
    property bool pijl: false
    // What follows the text, e.g. an arrow.
    default property alias achter: achterVak.data

    readonly property real links: groot ? 16 : 14
    readonly property real rechts: pijl ? 8 : links

    implicitWidth: links + label.implicitWidth + rechts
    implicitHeight: groot ? 40 : 36
    // Pressed shows in the fill, not by fading. Disabled fades the whole
    // button, shadow and border included; the shadow stays out from under
    // the fill, so the fill shows as if faded in one piece.
    opacity: enabled ? 1 : 0.45
    activeFocusOnTab: true
    Accessible.name: tekst

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: knop.hover || knop.down ? Merk.cayenneHover : Merk.cayenne
        Behavior on color { HoverAnimatie {} }

        Binnenrand {
            radius: 6
            kleur: Qt.rgba(0, 0, 0, 0.08)
        }

        Schaduw {
            kleur: Stijl.schaduw(0.08)
            straal: 1
            dy: 1
            uitgespaard: true
        }
    }

    Row {
        id: label
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: (knop.links - knop.rechts) / 2
        spacing: 8

        Symbool {
            visible: knop.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            icon: knop.icon
            grootte: 13
            color: Stijl.opVlak
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: knop.tekst
            textFormat: Text.PlainText
            font: Geist.font(14, Gewicht.W550)
            color: Stijl.opVlak
            maximumLineCount: 1
        }
        Row {
            id: achterVak
            anchors.verticalCenter: parent.verticalCenter
            visible: children.length > 0
            spacing: 8
        }
    }
}
