import QtQuick
import VelmorCall.Theme

// A card that is one on/off choice: symbol, title, subtitle and optional
// `extra` content under them, orange while on. A tap anywhere on the card
// (outside a control in `extra`) asks for the opposite; the card never
// changes `aan` itself, so the caller's binding to its setting stays:
//
//     KeuzeBlok {
//         aan: Instellingen.toonInkomend
//         onOmgezet: (nieuw) => Instellingen.toonInkomend = nieuw
//         icoon: "phone.arrow.down.left"
//         titel: "Inkomend"
//         sub: "Als iemand jou belt."
//     }
Rectangle {
    id: blok

    property bool aan: false
    property string icoon
    property string titel
    property string sub
    default property alias extra: extraVak.data
    // The focus ring shows (the keyboard's focus, or a picture of it).
    property bool ring: activeFocus

    signal omgezet(bool nieuw)

    implicitWidth: 240
    implicitHeight: 16 + kolom.implicitHeight + 16
    radius: 8
    color: aan ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.05) : "#FFFFFF"
    border.width: 1
    border.color: aan ? Merk.cayenne : Merk.hairline
    Behavior on color { HoverAnimatie {} }
    Behavior on border.color { HoverAnimatie {} }

    Accessible.role: Accessible.CheckBox
    Accessible.name: titel
    Accessible.description: sub
    Accessible.checkable: true
    Accessible.checked: aan
    Accessible.onPressAction: blok.omgezet(!blok.aan)
    Accessible.onToggleAction: blok.omgezet(!blok.aan)

    // Reached with Tab, turned with Space or Return, like a button.
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (!Toetsenbord.drukt(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            blok.omgezet(!blok.aan)
    }

    // Under the content, so that a control in `extra` takes its own clicks;
    // one that is disabled swallows them, so aiming at a greyed-out control
    // never flips the card.
    MouseArea {
        anchors.fill: parent
        onClicked: (muis) => {
            const inExtra = mapToItem(extraVak, muis.x, muis.y)
            if (!extraVak.childAt(inExtra.x, inExtra.y))
                blok.omgezet(!blok.aan)
        }
    }

    Column {
        id: kolom
        x: 16
        y: 16
        width: blok.width - 32
        spacing: 10

        Item {
            width: parent.width
            height: 32
            IcoonChip {
                icoon: blok.icoon
            }
            Symbool {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: blok.aan ? "checkmark.circle.fill" : "circle"
                grootte: 18
                color: blok.aan ? Merk.cayenne : Merk.veldRand
            }
        }
        Text {
            width: parent.width
            text: blok.titel
            textFormat: Text.PlainText
            font: {
                const f = Geist.font(15, Gewicht.W600)
                f.letterSpacing = -0.18
                return f
            }
            color: Merk.carbon
        }
        Text {
            width: parent.width
            text: blok.sub
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(13, Gewicht.W400)
            color: Merk.muted
        }
        Item {
            id: extraVak
            visible: children.length > 0
            width: parent.width
            height: childrenRect.height
        }
    }

    Focusring {
        aan: blok.ring
        straal: 8
    }
}
