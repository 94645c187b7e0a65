pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme
import VelmorCall.Settings

// The settings window's root view: the six sections in a sidebar and the
// chosen one in the pane, which cross-fades to another section in 0.15 s and
// shows it from the top. The logic is the window's state (InstellingStaat).
// A section's body is its own view, given the state; a section without one
// shows its header only.
//
//     SettingsView { deel: InstellingDeel.Telefonie; onOpenOnboarding: … }
VensterGrond {
    id: venster

    // The services the window reads; null: the app's own.
    property InstellingDiensten diensten: null
    // The section shown (an InstellingDeel).
    property alias deel: instellingStaat.deel
    readonly property InstellingStaat staat: instellingStaat
    // Asks the app to open the onboarding window.
    signal openOnboarding
    // Asks the app to stop, in its orderly way.
    signal stopGevraagd

    implicitWidth: 820
    implicitHeight: 600
    // A section that is left gives up the keyboard focus: what is typed
    // next must not go to a field out of sight.
    onDeelChanged: venster.laatFocusLos(vel)

    InstellingStaat {
        id: instellingStaat
        diensten: venster.diensten
        zichtbaar: venster.visible && venster.Window.visibility !== Window.Hidden
    }

    // One row of the sidebar.
    component DeelRegel: Rectangle {
        id: regel

        required property int deel
        property bool huidig: false
        property bool aandacht: false
        property bool ring: activeFocus
        signal ga

        height: 34
        radius: 6
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (!Toetsenbord.drukt(event))
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                regel.ga()
        }
        color: huidig ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.1)
                      : muis.containsMouse ? Qt.rgba(Merk.carbon.r, Merk.carbon.g, Merk.carbon.b, 0.05)
                                           : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: InstellingDeel.label(deel)
        Accessible.onPressAction: regel.ga()

        Symbool {
            id: symbool
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            icon: InstellingDeel.symbool(regel.deel)
            grootte: 12
            color: regel.huidig ? Merk.oranjeTekst : Merk.muted
        }
        Text {
            x: symbool.x + symbool.width + 10
            anchors.verticalCenter: parent.verticalCenter
            width: regel.width - x - 10 - (stip.visible ? stip.width + 10 : 0)
            text: InstellingDeel.label(regel.deel)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Geist.font(13.5, regel.huidig ? Gewicht.W550 : Gewicht.W450)
            color: regel.huidig ? Merk.oranjeTekst : Merk.carbon
        }
        // The attention dot.
        Rectangle {
            id: stip
            visible: regel.aandacht
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: Merk.cayenne
        }
        MouseArea {
            id: muis
            anchors.fill: parent
            hoverEnabled: true
            onClicked: regel.ga()
        }
        Focusring {
            aan: regel.ring
            straal: 6
            binnen: true
        }
    }

    // The pane of one section: the eyebrow, the title and the subtitle over
    // the body, which alone scrolls and shows from the top whenever the
    // section is chosen again.
    component Paneel: Item {
        id: paneel

        required property int deel
        required property InstellingStaat staat
        default property alias lijf: lijfVak.data
        readonly property bool huidig: deel === staat.deel

        anchors.fill: parent
        opacity: huidig ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
        onHuidigChanged: {
            if (huidig)
                lijst.contentY = 0
        }

        Column {
            id: kop
            x: 40
            y: 44
            width: paneel.width - 80
            spacing: 8

            Text {
                text: "Instellingen"
                textFormat: Text.PlainText
                font: Geist.font(13, Gewicht.W550)
                color: Merk.oranjeTekst
            }
            Text {
                width: parent.width
                text: InstellingDeel.titel(paneel.deel)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: {
                    const f = Geist.font(26, Gewicht.W600)
                    f.letterSpacing = -0.65
                    return f
                }
                color: Merk.carbon
            }
            Text {
                width: parent.width
                text: InstellingDeel.subtitel(paneel.deel)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(regelMaat.height) + 3
                font: Geist.font(14, Gewicht.W400)
                color: Merk.muted

                FontMetrics {
                    id: regelMaat
                    font: Geist.font(14, Gewicht.W400)
                }
            }
        }

        // The clip is wider than the body by `rand` at the sides and the top:
        // what a section draws past its edge there (the shadow of a button at
        // the start or end of a row, a control's focus ring) is not cut off.
        Flickable {
            id: lijst

            readonly property real rand: 8

            x: 40 - rand
            y: kop.y + kop.height + 24 - rand
            width: paneel.width - 80 + 2 * rand
            height: paneel.height - y - 16
            contentWidth: width
            contentHeight: rand + lijfVak.height + 8
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {
                parent: lijst.parent
                x: lijst.x + lijst.width - lijst.rand + 4
                y: lijst.y + lijst.rand
                height: lijst.height - lijst.rand
                policy: ScrollBar.AsNeeded
            }

            Item {
                id: lijfVak
                x: lijst.rand
                y: lijst.rand
                width: lijst.width - 2 * lijst.rand
                height: childrenRect.height
            }
        }
    }

    Column {
        id: zijbalk
        x: 8
        y: 58
        width: 232 - 16
        spacing: 2

        VelmorMerk {
            x: 10
            width: 20 * 230 / 66
            height: 20
            kleur: Merk.carbon
        }
        Item {
            width: 1
            height: 32 - 2 * zijbalk.spacing
        }
        Text {
            x: 10
            text: "Instellingen"
            textFormat: Text.PlainText
            font: Geist.font(12, Gewicht.W550)
            color: Merk.muted
            bottomPadding: 6 - zijbalk.spacing
        }
        Repeater {
            model: InstellingDeel.alleDelen()
            delegate: DeelRegel {
                required property int modelData

                deel: modelData
                width: zijbalk.width
                huidig: modelData === instellingStaat.deel
                aandacht: instellingStaat.aandachten[modelData] === true
                onGa: instellingStaat.deel = modelData
            }
        }
    }

    // The footer: the download button while a newer version is known, above
    // the version line.
    Column {
        x: 18
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 52
        spacing: 4

        Knop {
            visible: instellingStaat.downloadTekst !== ""
            implicitWidth: download.implicitWidth
            implicitHeight: download.implicitHeight
            opacity: 1
            activeFocusOnTab: true
            ringStraal: 4
            Accessible.name: instellingStaat.downloadTekst
            onClicked: instellingStaat.openDownload()

            Text {
                id: download
                text: instellingStaat.downloadTekst
                textFormat: Text.PlainText
                font: Geist.font(12, Gewicht.W550)
                color: Merk.oranjeTekst
                opacity: parent.down ? 0.7 : 1
            }
        }
        Text {
            text: instellingStaat.versieRegel
            textFormat: Text.PlainText
            font: Geist.font(12, Gewicht.W400)
            color: Merk.muted
        }
    }

    Rectangle {
        id: vel
        x: 232
        y: 8
        width: venster.width - x - 8
        height: venster.height - 16
        radius: 12
        color: "#FFFFFF"
        border.width: 1
        border.color: Merk.hairline
        clip: true

        // One pane per section, kept, so what was typed in one stays; the
        // chosen one fades in over the one it replaces. A section's body is
        // the pane's content; a section without one shows its header only.
        Paneel {
            deel: InstellingDeel.Telefonie
            staat: instellingStaat

            TelefonieDeel {
                width: parent.width
                staat: instellingStaat
            }
        }
        Paneel {
            deel: InstellingDeel.Velmor
            staat: instellingStaat

            VelmorDeel {
                width: parent.width
                staat: instellingStaat
            }
        }
        Paneel {
            deel: InstellingDeel.Bellers
            staat: instellingStaat

            BellersDeel {
                width: parent.width
                staat: instellingStaat
            }
        }
        Paneel {
            deel: InstellingDeel.Kaart
            staat: instellingStaat

            PopupDeel {
                width: parent.width
                staat: instellingStaat
            }
        }
        Paneel {
            deel: InstellingDeel.Opnemen
            staat: instellingStaat

            OpnameDeel {
                width: parent.width
                staat: instellingStaat
            }
        }
        Paneel {
            deel: InstellingDeel.Algemeen
            staat: instellingStaat

            AlgemeenDeel {
                width: parent.width
                staat: instellingStaat
                onOpenOnboarding: venster.openOnboarding()
                onStop: venster.stopGevraagd()
            }
        }
    }

    Trapje {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
    }
}
