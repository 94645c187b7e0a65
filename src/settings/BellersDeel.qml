pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme
import VelmorCall.Settings

// The caller-sources section: the stored sources with their trash buttons,
// the agent picker under its button, a pasted token and the note. The logic
// is BellersStaat's (the client's list); names are plain text.
Column {
    id: deel

    required property InstellingStaat staat
    readonly property BellersStaat bellers: bellers
    readonly property alias kiezer: kiezer

    objectName: "bellersDeel"
    spacing: 10

    BellersStaat {
        id: bellers
        diensten: deel.staat.diensten
    }

    Notitie {
        visible: bellers.bronnen.length === 0
        width: deel.width
        tekst: "Nog geen agent gekozen. De kaart toont dan wat de AI-agent van de beller opving, zonder CRM-gegevens."
    }
    Blok {
        visible: bellers.bronnen.length > 0
        width: deel.width

        Column {
            width: parent.width
            spacing: 10

            Repeater {
                model: bellers.bronnen
                delegate: Column {
                    id: bron

                    required property var modelData
                    required property int index

                    width: parent.width
                    spacing: 10

                    Rectangle {
                        visible: bron.index > 0
                        width: parent.width
                        height: 1
                        color: Merk.hairline
                    }
                    Item {
                        width: parent.width
                        height: Math.max(chip.height, weg.height)

                        IcoonChip {
                            id: chip
                            anchors.verticalCenter: parent.verticalCenter
                            icoon: bron.modelData.icoon
                        }
                        Text {
                            id: label
                            readonly property bool genoemd: bron.modelData.naam !== ""
                            anchors.left: chip.right
                            anchors.leftMargin: 12
                            anchors.right: weg.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: genoemd ? bron.modelData.naam : bron.modelData.kort
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: genoemd ? Geist.font(14, Gewicht.W600).family : deel.bellers.vasteLetter
                            font.pixelSize: genoemd ? 14 : 13
                            font.weight: genoemd ? Geist.font(14, Gewicht.W600).weight : Font.Normal
                            color: Merk.carbon
                        }
                        IconButton {
                            id: weg
                            activeFocusOnTab: true
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "trash"
                            help: "Haal deze agent weg"
                            onClicked: deel.bellers.verwijder(bron.index)
                        }
                    }
                }
            }
        }
    }

    // The picker under its button, in the window.
    Row {
        spacing: 12
        topPadding: 4

        PilKnop {
            id: kiesKnop
            tekst: "Agent kiezen…"
            enabled: bellers.gekoppeld
            onClicked: kiezer.openVanuit(kiesKnop)

            KiezerPopup {
                id: kiezer
                y: kiesKnop.height + 6
                diensten: deel.staat.diensten
            }
        }
        Text {
            visible: !bellers.gekoppeld
            anchors.verticalCenter: kiesKnop.verticalCenter
            text: "Koppel eerst met Velmor."
            textFormat: Text.PlainText
            font: Geist.font(13, Gewicht.W400)
            color: Merk.dust
        }
    }

    Column {
        width: deel.width
        spacing: 8

        Text {
            text: "Of plak een token"
            textFormat: Text.PlainText
            font: Geist.font(13.5, Gewicht.W500)
            color: Merk.carbon
        }
        Row {
            width: parent.width
            spacing: 8

            Invoerveld {
                width: parent.width - voegToe.width - parent.spacing
                placeholderText: "Token van de caller lookup"
                text: bellers.nieuwToken
                onTextEdited: bellers.nieuwToken = text
                onAccepted: bellers.voegToe()
            }
            ChipButton {
                id: voegToe
                activeFocusOnTab: true
                title: "Voeg toe"
                enabled: bellers.kanToevoegen
                onClicked: bellers.voegToe()
            }
        }
    }
    Text {
        width: deel.width
        text: "De caller lookup moet in Velmor aan staan bij de agent › Instellingen, met velden gekozen."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.dust
    }
}
