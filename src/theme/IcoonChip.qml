import QtQuick
import VelmorCall.Theme

// A symbol on a small parchment disc.
Rectangle {
    property string icoon

    implicitWidth: 32
    implicitHeight: 32
    radius: 16
    color: Merk.parchment

    Symbool {
        anchors.centerIn: parent
        icon: parent.icoon
        grootte: 13
        color: Merk.carbon
    }
}
