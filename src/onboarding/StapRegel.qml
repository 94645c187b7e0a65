import QtQuick
import VelmorCall.Theme

// One row of the onboarding's sidebar. Only a done row takes the pointer
// and the keyboard (Tab, then Space or Return): it jumps back to its step;
// the current row and later ones do nothing.
Item {
    id: regel

    required property int stap
    required property string naam
    // 0 for the last step, which has no number.
    required property int nummer
    required property bool huidig
    required property bool gedaan
    signal ga

    readonly property bool hover: muis.containsMouse
    property bool ring: activeFocus

    implicitHeight: 34
    // Set by hand, not bound: a row that stops being a Tab stop (its step
    // shows again) first gives the focus back to the window, where Return
    // presses the step's default button; Qt keeps a Tab stop that holds
    // the focus.
    activeFocusOnTab: false
    Component.onCompleted: activeFocusOnTab = gedaan
    onGedaanChanged: {
        if (!gedaan && activeFocus)
            focus = false
        activeFocusOnTab = gedaan
    }
    Accessible.role: Accessible.Button
    Accessible.name: naam
    Accessible.onPressAction: if (regel.gedaan) regel.ga()
    Keys.onPressed: event => {
        if (!Toetsenbord.drukt(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat && regel.gedaan)
            regel.ga()
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: regel.huidig ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.1)
             : regel.gedaan && regel.hover ? Qt.rgba(Merk.carbon.r, Merk.carbon.g, Merk.carbon.b, 0.05)
             : "transparent"
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    Item {
        id: merker
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18

        Rectangle {
            anchors.fill: parent
            radius: 9
            visible: regel.gedaan
            color: "#15803D"
            Symbool {
                anchors.centerIn: parent
                icon: "checkmark"
                grootte: 11
                font.weight: Font.Bold
                color: "#FFFFFF"
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            visible: !regel.gedaan && regel.nummer > 0
            color: "transparent"
            border.width: 1
            border.color: regel.huidig ? Qt.rgba(Merk.oranjeTekst.r, Merk.oranjeTekst.g, Merk.oranjeTekst.b, 0.5)
                                       : Merk.veldRand
            Text {
                anchors.centerIn: parent
                text: regel.nummer
                font: Geist.cijfers(10.5, Gewicht.W500)
                color: regel.huidig ? Merk.oranjeTekst : Merk.muted
            }
        }
        Symbool {
            anchors.centerIn: parent
            visible: !regel.gedaan && regel.nummer === 0
            icon: "flag.checkered"
            grootte: 14
            color: regel.huidig ? Merk.oranjeTekst : Merk.muted
        }
    }
    Text {
        anchors.left: merker.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: regel.naam
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Geist.font(13.5, regel.huidig ? Gewicht.W550 : Gewicht.W450)
        color: regel.huidig ? Merk.oranjeTekst : Merk.carbon
    }

    MouseArea {
        id: muis
        anchors.fill: parent
        enabled: regel.gedaan
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: regel.ga()
    }

    Focusring {
        aan: regel.ring
        straal: 6
        binnen: true
    }
}
