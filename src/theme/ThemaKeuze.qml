import QtQuick
import VelmorCall.Theme

// The card's appearance as a segmented control of 230 wide: "Systeem",
// "Licht", "Donker". It shows the stored `weergave`, where any other value
// counts as systeem as it does for the card, and hands the word of a
// clicked segment to the caller:
//
//     ThemaKeuze { weergave: Instellingen.weergave; onGekozen: (w) => Instellingen.weergave = w }
Item {
    id: keuze

    property string weergave

    signal gekozen(string weergave)

    readonly property string getoond: Weergave.geldend(weergave)
    readonly property real segmentBreedte: (width - 4) / 3

    component Segment: Knop {
        id: segment

        property string tekst
        property bool actief

        height: parent.height
        opacity: 1
        activeFocusOnTab: true
        ringStraal: 5
        ringBinnen: true
        Accessible.role: Accessible.PageTab
        Accessible.name: tekst
        Accessible.checkable: true
        Accessible.checked: actief

        Rectangle {
            anchors.fill: parent
            radius: 5
            visible: segment.actief
            color: "#FFFFFF"
            Schaduw {
                kleur: Stijl.schaduw(0.12)
                straal: 1
                dy: 1
            }
        }
        Text {
            anchors.centerIn: parent
            text: segment.tekst
            font: Geist.font(13, segment.actief ? Gewicht.W550 : Gewicht.W400)
            color: segment.actief || segment.hover ? Merk.carbon : Merk.muted
        }
    }

    implicitWidth: 230
    implicitHeight: 28
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Merk.parchment
    }
    Row {
        x: 2
        y: 2
        height: keuze.height - 4

        Segment {
            width: keuze.segmentBreedte
            tekst: "Systeem"
            actief: keuze.getoond === "systeem"
            onClicked: keuze.gekozen("systeem")
        }
        Segment {
            width: keuze.segmentBreedte
            tekst: "Licht"
            actief: keuze.getoond === "licht"
            onClicked: keuze.gekozen("licht")
        }
        Segment {
            width: keuze.segmentBreedte
            tekst: "Donker"
            actief: keuze.getoond === "donker"
            onClicked: keuze.gekozen("donker")
        }
    }
}
