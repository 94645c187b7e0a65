pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Settings

// The service-link section: linked (by login or by key) with the way back,
// or the browser sign-in and a pasted key; the sign-in's error line and the
// note. The logic is KoppelStaat's; every text from outside is plain text.
Column {
    id: deel

    required property InstellingStaat staat
    readonly property KoppelStaat koppeling: koppeling

    objectName: "velmorDeel"
    spacing: 10

    KoppelStaat {
        id: koppeling
        diensten: deel.staat.diensten
    }

    // Linked: how, and the button that undoes it.
    Column {
        visible: koppeling.stand !== KoppelStaat.Los
        width: deel.width
        spacing: 6

        Blok {
            width: deel.width

            Systeem {
                icoon: "checkmark.shield"
                titel: koppeling.titel
                sub: koppeling.sub
                Badge {
                    tekst: "Verbonden"
                    kleur: Toon.Groen
                }
            }
        }
        TekstKnop {
            anchors.right: parent.right
            tekst: koppeling.knop
            kleur: Merk.muted
            onClicked: koppeling.ontkoppel()
        }
    }

    // Not linked: the browser sign-in.
    Blok {
        visible: koppeling.stand === KoppelStaat.Los
        width: deel.width

        Column {
            width: parent.width
            spacing: 14

            Systeem {
                icoon: "person.badge.key"
                titel: "Log in met je Velmor-account"
                sub: "Je logt in op de site van Velmor zelf. Je wachtwoord komt nooit in de app."
            }
            Row {
                spacing: 14

                PilKnop {
                    tekst: koppeling.aanmeldBezig ? "Wachten op je browser…" : "Koppel met Velmor"
                    enabled: !koppeling.aanmeldBezig
                    onClicked: koppeling.koppel()
                }
                TekstKnop {
                    visible: koppeling.aanmeldBezig
                    anchors.verticalCenter: parent.verticalCenter
                    tekst: "Annuleer"
                    kleur: Merk.muted
                    onClicked: koppeling.annuleer()
                }
            }
        }
    }

    // Not linked: a pasted key.
    Blok {
        visible: koppeling.stand === KoppelStaat.Los
        width: deel.width

        Column {
            width: parent.width
            spacing: 8

            Text {
                text: "Of plak een MCP-sleutel"
                textFormat: Text.PlainText
                font: Geist.font(13.5, Gewicht.W500)
                color: Merk.carbon
            }
            Row {
                width: parent.width
                spacing: 8

                Invoerveld {
                    id: sleutelVeld
                    width: parent.width - bewaar.width - parent.spacing
                    geheim: true
                    placeholderText: koppeling.voorbeeld
                    text: koppeling.sleutel
                    onTextEdited: koppeling.sleutel = text
                    onAccepted: koppeling.bewaar()
                }
                ChipButton {
                    id: bewaar
                    activeFocusOnTab: true
                    title: "Bewaar"
                    enabled: koppeling.kanBewaren
                    onClicked: koppeling.bewaar()
                }
            }
            Text {
                visible: koppeling.uitslag !== ""
                width: parent.width
                text: koppeling.uitslag
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Geist.font(12.5, Gewicht.W400)
                color: koppeling.uitslagGoed ? Merk.groen : Merk.oranje
            }
        }
    }

    Text {
        visible: koppeling.aanmeldFout !== ""
        width: deel.width
        text: koppeling.aanmeldFout
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.oranje
    }
    Notitie {
        width: deel.width
        tekst: "Met de koppeling ziet de app samenvatting, intentie, eigen velden, transcript en eerder contact (laatste 30 dagen)."
    }
}
