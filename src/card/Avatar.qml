import QtQuick
import VelmorCall.Theme

// The caller's initials in a circle, or a person symbol; during the call a
// small green phone sits on its corner.
Item {
    id: avatar

    required property var lijn
    readonly property string initialen: lijn.profiel.initialen

    implicitWidth: 48
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.initialen !== "" ? Rol.oranjeZacht : Rol.bgAccented

        Binnenrand {
            visible: avatar.initialen !== ""
            radius: width / 2
            kleur: Qt.rgba(Rol.tekstOranje.r, Rol.tekstOranje.g, Rol.tekstOranje.b, 0.14)
        }
    }
    Text {
        anchors.centerIn: parent
        visible: avatar.initialen !== ""
        text: avatar.initialen
        font: {
            const f = Geist.font(18, Gewicht.W600)
            f.letterSpacing = -0.3
            return f
        }
        color: Rol.tekstOranje
        textFormat: Text.PlainText
    }
    Symbool {
        anchors.centerIn: parent
        visible: avatar.initialen === ""
        icon: "person"
        grootte: 20
        color: Rol.tekstMuted
    }

    // 14 points on the bottom-right corner, 2 out; its ring lies half
    // outside it.
    Rectangle {
        visible: avatar.lijn.staat === "inGesprek"
        x: 48 + 2 - 14 - 1
        y: 48 + 2 - 14 - 1
        width: 16
        height: 16
        radius: 8
        color: Rol.bgDefault

        Rectangle {
            anchors.centerIn: parent
            width: 12
            height: 12
            radius: 6
            color: Toon.vlak(Toon.Groen, Rol.donker)
        }
        Symbool {
            anchors.centerIn: parent
            icon: "phone.fill"
            grootte: 6.5
            color: Stijl.opVlak
        }
    }
}
