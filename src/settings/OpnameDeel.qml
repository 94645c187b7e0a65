pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Dialogs
import VelmorCall.Theme
import VelmorCall.Settings

// The recording section: the switch, and while it is on the folder, how long
// recordings stay, the microphone when there is none, and the last error;
// always the note. What it shows and does is the section's model.
Column {
    id: deel

    required property InstellingStaat staat

    spacing: 10

    OpnameKeuzes {
        id: keuzes
        staat: deel.staat
    }

    KeuzeBlok {
        width: deel.width
        aan: keuzes.aan
        onOmgezet: (nieuw) => keuzes.zetAan(nieuw)
        icoon: "record.circle"
        titel: "Teams-gesprekken opnemen"
        sub: keuzes.sub
    }
    Column {
        visible: keuzes.aan
        width: deel.width
        topPadding: 8
        spacing: 14

        Regel {
            titel: "Map"
            Row {
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    // What is left of the row beside the label and the buttons.
                    width: Math.min(implicitWidth, deel.width - 120 - kies.width - open.width - 16)
                    text: keuzes.map
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Geist.font(12.5, Gewicht.W400)
                    color: Merk.muted
                }
                ChipButton {
                    id: kies
                    activeFocusOnTab: true
                    title: "Kies…"
                    onClicked: mapKiezer.open()
                }
                ChipButton {
                    id: open
                    activeFocusOnTab: true
                    title: "Open"
                    onClicked: keuzes.toonMap()
                }
            }
        }
        Regel {
            titel: "Bewaren"
            Kiezer {
                width: 160
                items: keuzes.bewaarItems
                gekozen: keuzes.bewaarIndex
                onKies: (index) => keuzes.kiesBewaren(index)
            }
        }
        Regel {
            visible: keuzes.microfoonRij
            titel: "Microfoon"
            // The button to the sound settings, or where none opens the hint.
            Item {
                width: knop.visible ? knop.implicitWidth : hint.width
                height: knop.visible ? knop.implicitHeight : hint.height

                PilKnop {
                    id: knop
                    visible: keuzes.microfoonHint === ""
                    tekst: "Open geluidsinstellingen"
                    onClicked: keuzes.openGeluid()
                }
                Text {
                    id: hint
                    visible: !knop.visible
                    width: Math.min(implicitWidth, deel.width - 120)
                    text: keuzes.microfoonHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font: Geist.font(12.5, Gewicht.W400)
                    color: Merk.muted
                }
            }
        }
    }
    Text {
        visible: keuzes.fout !== ""
        width: deel.width
        text: keuzes.fout
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.oranje
    }
    // 6 more above the note than the column puts.
    Item {
        width: deel.width
        height: notitie.height + 6

        Notitie {
            id: notitie
            y: 6
            width: parent.width
            tekst: "Laat bellers weten dat je opneemt, bijvoorbeeld in de welkomsttekst. Opnames blijven op deze "
                   + "computer; oudere haalt de app zelf weg."
        }
    }

    FolderDialog {
        id: mapKiezer
        title: "Kies de map voor opnames"
        onAccepted: keuzes.kiesMap(selectedFolder)
    }
}
