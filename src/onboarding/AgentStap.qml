pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import VelmorCall.Theme
import VelmorCall.Onboarding

// The caller-source step: one of five faces (not linked, load failed,
// loading, no agents, the agents), with a search once there are five or
// more. A row's click chooses or drops its agent.
Column {
    id: stap

    required property OnboardingStaat staat
    readonly property AgentStaat agent: staat.agent
    readonly property string gezicht: agent.gezicht
    // Read once per change, for all rows.
    readonly property var rijLijst: agent.rijen
    // The agent whose row was chosen from the keyboard: its row keeps the
    // focus wherever it moves in the list.
    property string focusID

    function volgFocus() {
        for (let i = 0; i < rijRepeater.count; ++i) {
            const item = rijRepeater.itemAt(i)
            if (item && item.modelData.id === stap.focusID) {
                if (!item.activeFocus)
                    item.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    spacing: 12

    // Once the rows have all taken their new values.
    Timer {
        id: volgen
        interval: 0
        onTriggered: stap.volgFocus()
    }

    Blok {
        visible: stap.gezicht === "nietGekoppeld" || stap.gezicht === "fout"
        width: stap.width

        Notitie {
            width: parent.width
            tekst: stap.gezicht === "fout" ? stap.agent.fout
                                           : "Log eerst in bij Velmor, dan zie je hier je agents."
            TekstKnop {
                tekst: stap.gezicht === "fout" ? "Opnieuw" : "Naar inloggen"
                kleur: Merk.cayenne
                onClicked: stap.gezicht === "fout" ? stap.agent.opnieuw() : stap.staat.ga(OnboardingStap.Velmor)
            }
        }
    }

    Blok {
        visible: stap.gezicht === "laden"
        width: stap.width

        Row {
            spacing: 14
            Draaier {
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Je agents ophalen…"
                textFormat: Text.PlainText
                font: Geist.font(14, Gewicht.W400)
                color: Merk.muted
            }
        }
    }

    Blok {
        visible: stap.gezicht === "geen"
        width: stap.width

        Text {
            width: parent.width
            text: "Er staan geen telefoon-agents in je Velmor-omgeving."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(14, Gewicht.W400)
            color: Merk.muted
        }
    }

    // The search.
    Rectangle {
        visible: stap.gezicht === "lijst" && stap.agent.zoekveld
        width: stap.width
        height: 36
        radius: 8
        color: "#FFFFFF"
        border.width: 1
        border.color: zoek.activeFocus ? Merk.cayenne : Merk.veldRand

        Symbool {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            icon: "magnifyingglass"
            grootte: 14
            color: Merk.muted
        }
        TextInput {
            id: zoek
            x: 34
            width: parent.width - x - 36
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            activeFocusOnTab: true
            font: Geist.font(14, Gewicht.W400)
            color: Merk.carbon
            text: stap.agent.zoek
            onTextEdited: stap.agent.zoek = text
            Accessible.role: Accessible.EditableText
            Accessible.name: "Zoek een agent"

            Text {
                visible: zoek.text === ""
                text: "Zoek een agent"
                textFormat: Text.PlainText
                font: zoek.font
                color: Merk.dust
            }
        }
        Knop {
            visible: stap.agent.zoek !== ""
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            activeFocusOnTab: true
            ringStraal: 9
            help: "Wis"
            onClicked: stap.agent.zoek = ""

            Symbool {
                anchors.centerIn: parent
                icon: "xmark.circle.fill"
                grootte: 15
                color: Merk.dust
            }
        }
    }

    ScrollView {
        id: lijst
        visible: stap.gezicht === "lijst" && stap.agent.rijen.length > 0
        width: stap.width
        height: Math.min(rijen.implicitHeight + 2, stap.agent.lijstMax)
        contentWidth: availableWidth

        Column {
            id: rijen
            x: 1
            y: 1
            width: lijst.availableWidth - 2
            spacing: 8

            // The rows stay while their number does, so that the one with
            // the keyboard focus keeps it when what they show changes.
            Repeater {
                id: rijRepeater
                model: stap.rijLijst.length

                Knop {
                    id: rij
                    required property int index
                    // A row about to go reads as an empty one.
                    readonly property var modelData: stap.rijLijst[index] ?? {
                        "id": "",
                        "naam": "",
                        "gekozen": false,
                        "bezig": false,
                        "melding": ""
                    }
                    width: rijen.width
                    height: 12 + inhoud.implicitHeight + 12
                    // While a choice runs the rows wait, but the one with the
                    // focus keeps it (a disabled one would lose it).
                    enabled: !stap.agent.bezig || activeFocus
                    opacity: 1
                    activeFocusOnTab: true
                    ringStraal: 8
                    ringBinnen: true
                    Accessible.name: modelData.naam
                    onClicked: {
                        stap.focusID = rij.activeFocus ? rij.modelData.id : ""
                        stap.agent.wissel(rij.modelData.id)
                    }
                    // A chosen agent moves to the top: the focus goes with it.
                    onModelDataChanged: if (rij.activeFocus && stap.focusID !== "") volgen.restart()

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: rij.modelData.gekozen ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.05)
                                                     : "#FFFFFF"
                        border.width: rij.modelData.gekozen ? 1.5 : 1
                        border.color: rij.modelData.gekozen ? Merk.cayenne : Merk.hairline
                    }
                    Column {
                        id: inhoud
                        x: 12
                        y: 12
                        width: rij.width - 24
                        spacing: 6

                        Item {
                            width: parent.width
                            height: chip.height
                            IcoonChip {
                                id: chip
                                icoon: "person.wave.2"
                            }
                            Text {
                                anchors.left: chip.right
                                anchors.leftMargin: 12
                                anchors.right: merk.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: rij.modelData.naam
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: {
                                    const f = Geist.font(14, Gewicht.W600)
                                    f.letterSpacing = -0.1
                                    return f
                                }
                                color: Merk.carbon
                            }
                            Item {
                                id: merk
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                Draaier {
                                    anchors.centerIn: parent
                                    visible: rij.modelData.bezig
                                }
                                Symbool {
                                    anchors.centerIn: parent
                                    visible: !rij.modelData.bezig
                                    icon: rij.modelData.gekozen ? "checkmark.circle.fill" : "circle"
                                    grootte: 18
                                    color: rij.modelData.gekozen ? Merk.cayenne : Merk.veldRand
                                }
                            }
                        }
                        Text {
                            visible: rij.modelData.melding !== ""
                            width: parent.width
                            text: rij.modelData.melding
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Geist.font(13, Gewicht.W400)
                            color: Merk.oranje
                        }
                    }
                }
            }
        }
    }

    Text {
        visible: stap.gezicht === "lijst" && stap.agent.rijen.length === 0
        width: stap.width
        text: stap.agent.geenTreffer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(13, Gewicht.W400)
        color: Merk.muted
    }

    Text {
        visible: stap.gezicht === "geen" || stap.gezicht === "lijst"
        width: stap.width
        text: "Het AI-gesprek met de beller zie je altijd. De agent zorgt voor de CRM-gegevens erbij."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.muted
    }
}
