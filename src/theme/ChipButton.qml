import QtQuick
import VelmorCall.Theme

// A chip-shaped button: an optional symbol and a title on a rounded
// rectangle. `prominent` gives the orange look.
Knop {
    id: knop

    property string title
    property string icon
    property bool prominent: false

    readonly property color vulling: prominent ? (hover ? Rol.primaryHover : Rol.primary)
                                               : (hover ? Rol.bgMuted : Rol.bgDefault)
    readonly property color rand: prominent ? Qt.rgba(0, 0, 0, 0.08) : (hover ? Rol.randAccented : Rol.rand)

    implicitWidth: inhoud.implicitWidth + 2 * 10
    implicitHeight: 32
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: knop.vulling
        Behavior on color { HoverAnimatie {} }

        Binnenrand {
            radius: 6
            kleur: knop.rand
            Behavior on kleur { HoverAnimatie {} }
        }

        Schaduw {
            kleur: Stijl.schaduw(knop.prominent ? 0.08 : 0.05)
            straal: 1
            dy: 1
        }
    }

    Row {
        id: inhoud
        anchors.centerIn: parent
        spacing: 6

        Symbool {
            visible: knop.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            icon: knop.icon
            grootte: 12
            color: knop.prominent ? Stijl.opVlak : Rol.tekstMuted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: knop.title
            font: Geist.font(13, Gewicht.W550)
            color: knop.prominent ? Stijl.opVlak : Rol.tekst
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
}
