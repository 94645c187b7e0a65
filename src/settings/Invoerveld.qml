import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme

// A one-line input of the settings sections: white, rounded, a hairline
// border that turns orange while it has the focus. `geheim` hides what is
// typed.
//
//     Invoerveld { placeholderText: "…"; onAccepted: … }
TextField {
    id: veld

    property bool geheim: false

    implicitHeight: 32
    leftPadding: 10
    rightPadding: 10
    font: Geist.font(13, Gewicht.W400)
    color: Merk.carbon
    placeholderTextColor: Merk.dust
    selectByMouse: true
    echoMode: geheim ? TextInput.Password : TextInput.Normal
    background: Rectangle {
        radius: 6
        color: "#FFFFFF"
        border.width: 1
        border.color: veld.activeFocus ? Merk.cayenne : Merk.veldRand
    }
}
