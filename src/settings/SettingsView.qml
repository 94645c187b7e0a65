pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Settings

// The settings window's root view: the sections in a sidebar and the chosen
// one in the pane. For now each section shows its header; the general one
// also re-runs the introduction and quits the app.
//
//     SettingsView { deel: InstellingDeel.Telefonie; onOpenOnboarding: … }
VensterGrond {
    id: venster

    // The section shown (an InstellingDeel).
    property int deel: InstellingDeel.Telefonie
    // Asks the app to open the onboarding window.
    signal openOnboarding

    implicitWidth: 820
    implicitHeight: 600

    Column {
        id: zijbalk
        x: 16
        y: 58
        width: 232 - 32
        spacing: 2

        VelmorMerk {
            width: 20 * 230 / 66
            height: 20
            kleur: Merk.carbon
        }
        Item {
            width: 1
            height: 32
        }
        Text {
            text: "Instellingen"
            font: Geist.font(12, Gewicht.W550)
            color: Merk.muted
            bottomPadding: 4
        }
        Repeater {
            model: InstellingDeel.alleDelen()
            delegate: Rectangle {
                id: regel
                required property int modelData
                readonly property bool huidig: modelData === venster.deel

                width: zijbalk.width
                height: 34
                radius: 6
                color: huidig ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.1)
                              : muis.containsMouse ? Qt.rgba(Merk.carbon.r, Merk.carbon.g, Merk.carbon.b, 0.05)
                                                   : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: InstellingDeel.label(modelData)

                Row {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    Symbool {
                        width: 18
                        height: 18
                        icon: InstellingDeel.symbool(regel.modelData)
                        grootte: 12
                        color: regel.huidig ? Merk.oranjeTekst : Merk.muted
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: InstellingDeel.label(regel.modelData)
                        font: Geist.font(13.5, regel.huidig ? Gewicht.W550 : Gewicht.W450)
                        color: regel.huidig ? Merk.oranjeTekst : Merk.carbon
                    }
                }
                MouseArea {
                    id: muis
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: venster.deel = regel.modelData
                }
            }
        }
    }

    Column {
        x: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 52
        spacing: 4

        TekstKnop {
            visible: UpdateControle.nieuweVersie !== ""
            tekst: "Nieuwe versie " + UpdateControle.nieuweVersie + " downloaden"
            kleur: Merk.oranjeTekst
            onClicked: UpdateControle.openDownload()
        }
        Text {
            text: "Versie " + UpdateControle.huidige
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

        Column {
            x: 40
            y: 44
            width: vel.width - 80
            spacing: 8

            Text {
                text: "Instellingen"
                font: Geist.font(13, Gewicht.W550)
                color: Merk.oranjeTekst
            }
            Text {
                width: parent.width
                text: InstellingDeel.titel(venster.deel)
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
                text: InstellingDeel.subtitel(venster.deel)
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font: Geist.font(14, Gewicht.W400)
                color: Merk.muted
            }
            Item {
                width: 1
                height: 16
            }
            Row {
                visible: venster.deel === InstellingDeel.Algemeen
                width: parent.width
                spacing: 8

                ChipButton {
                    title: "Introductie opnieuw doorlopen"
                    onClicked: venster.openOnboarding()
                }
                Item {
                    width: parent.width - x - stop.width - 8
                    height: 1
                }
                TekstKnop {
                    id: stop
                    tekst: "Stop Velmor Call"
                    kleur: Merk.muted
                    onClicked: Qt.quit()
                }
            }
        }
    }

    Trapje {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
    }
}
