pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The sign-in step: linked, or the browser sign-in with its waiting state
// and error line, and under it a key to paste instead.
Column {
    id: stap

    required property OnboardingStaat staat

    spacing: 16

    Blok {
        visible: stap.staat.gekoppeld
        width: stap.width

        SysteemRegel {
            width: parent.width
            regel: ({
                    "icoon": "person.crop.circle.badge.checkmark",
                    "titel": "Je bent ingelogd",
                    "sub": "Velmor Call kan nu de gesprekken van je AI-agents lezen.",
                    "status": {
                        "soort": "ok",
                        "tekst": "Gekoppeld"
                    }
                })
        }
    }

    Column {
        visible: !stap.staat.gekoppeld
        width: stap.width
        spacing: 8

        Row {
            spacing: 14
            PilKnop {
                anchors.verticalCenter: parent.verticalCenter
                groot: true
                icon: "arrow.up.forward.app"
                enabled: !stap.staat.koppeling.aanmeldBezig
                tekst: stap.staat.koppeling.aanmeldBezig ? "Wachten op je browser…" : "Inloggen bij Velmor"
                onClicked: stap.staat.koppeling.koppel()
            }
            Draaier {
                anchors.verticalCenter: parent.verticalCenter
                visible: stap.staat.koppeling.aanmeldBezig
            }
            TekstKnop {
                anchors.verticalCenter: parent.verticalCenter
                visible: stap.staat.koppeling.aanmeldBezig
                tekst: "Annuleer"
                kleur: Merk.muted
                onClicked: stap.staat.koppeling.annuleer()
            }
        }
        Text {
            width: parent.width
            text: stap.staat.koppeling.aanmeldBezig ? "Log in in het browservenster dat net openging en kom daarna hier terug."
                                        : "Je browser opent. Log in zoals je gewend bent."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(13, Gewicht.W400)
            color: Merk.muted
        }
        Text {
            visible: text !== ""
            width: parent.width
            text: stap.staat.koppeling.aanmeldFout
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(13, Gewicht.W400)
            color: Merk.oranje
        }

        // The key disclosure.
        Knop {
            id: openen
            width: label.implicitWidth + 18
            height: 24
            opacity: 1
            activeFocusOnTab: true
            ringStraal: 4
            Accessible.role: Accessible.Button
            Accessible.name: label.text
            onClicked: stap.staat.sleutelOpen = !stap.staat.sleutelOpen

            Symbool {
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron.right"
                grootte: 10
                rotation: stap.staat.sleutelOpen ? 90 : 0
                color: Merk.muted
            }
            Text {
                id: label
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Liever met een MCP-sleutel?"
                textFormat: Text.PlainText
                font: Geist.font(13, Gewicht.W400)
                color: Merk.muted
            }
        }
        Row {
            visible: stap.staat.sleutelOpen
            spacing: 10

            Rectangle {
                width: 300
                height: 30
                radius: 6
                color: "#FFFFFF"
                border.width: 1
                border.color: veld.activeFocus ? Merk.cayenne : Merk.veldRand

                TextInput {
                    id: veld
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    verticalAlignment: TextInput.AlignVCenter
                    echoMode: TextInput.Password
                    activeFocusOnTab: true
                    clip: true
                    font: Geist.font(13, Gewicht.W400)
                    color: Merk.carbon
                    text: stap.staat.koppeling.sleutel
                    onTextEdited: stap.staat.koppeling.sleutel = text
                    onAccepted: stap.staat.koppeling.bewaar()
                    Accessible.role: Accessible.EditableText
                    Accessible.passwordEdit: true
                    Accessible.name: "MCP-sleutel"

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: veld.text === ""
                        text: stap.staat.koppeling.voorbeeld
                        textFormat: Text.PlainText
                        font: veld.font
                        color: Merk.dust
                    }
                }
            }
            PilKnop {
                anchors.verticalCenter: parent.verticalCenter
                tekst: "Bewaar"
                enabled: stap.staat.koppeling.kanBewaren
                onClicked: stap.staat.koppeling.bewaar()
            }
        }
        Text {
            visible: stap.staat.sleutelOpen && text !== ""
            width: parent.width
            text: stap.staat.koppeling.sleutelFout
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(13, Gewicht.W400)
            color: Merk.oranje
        }
    }

    Row {
        spacing: 8
        Symbool {
            anchors.verticalCenter: parent.verticalCenter
            icon: "lock"
            grootte: 13
            color: Merk.groen
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Alleen lezen. Velmor Call kijkt mee in Velmor, maar verandert er niets."
            textFormat: Text.PlainText
            font: Geist.font(13, Gewicht.W400)
            color: Merk.muted
        }
    }
    Text {
        visible: !stap.staat.gekoppeld
        width: stap.width
        text: "Nu geen tijd? Sla het over met Later inloggen. Zonder inloggen toont de popup alleen het nummer; inloggen kan altijd bij Instellingen › Velmor."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.dust
    }
}
