pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme
import VelmorCall.Settings

// The agent picker: a search field, the account's agents (a spinner while
// they load, the error when that failed) and the message of a failed fetch.
// Made anew on every opening, so it loads afresh each time.
Item {
    id: kiezer

    property InstellingDiensten diensten: null
    readonly property AgentKiezerStaat staat: staat
    signal gekozen

    implicitWidth: 340
    implicitHeight: 380

    AgentKiezerStaat {
        id: staat
        diensten: kiezer.diensten
        onGekozen: kiezer.gekozen()
    }

    Invoerveld {
        id: zoek
        focus: true
        x: 12
        y: 12
        width: kiezer.width - 24
        placeholderText: "Zoek een agent"
        text: staat.zoek
        onTextEdited: staat.zoek = text
    }

    Item {
        id: lijf
        x: 12
        y: zoek.y + zoek.height + 8
        width: kiezer.width - 24
        height: kiezer.height - y - 12 - (melding.visible ? melding.height + 8 : 0)

        Text {
            visible: staat.laadFout !== ""
            width: parent.width
            text: staat.laadFout
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(12.5, Gewicht.W400)
            color: Merk.oranje
        }
        Draaier {
            visible: staat.laadt
            anchors.centerIn: parent
            width: 18
            height: 18
        }
        // One stop for Tab: the arrows move through the agents, Space or
        // Return chooses the one shown with the focus ring.
        ListView {
            id: lijst
            visible: !staat.laadt && staat.laadFout === ""
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            keyNavigationEnabled: true
            currentIndex: -1
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Keys.onPressed: event => {
                if (!Toetsenbord.drukt(event))
                    return
                event.accepted = true
                const rij = lijst.currentItem as Knop
                if (!event.isAutoRepeat && rij && rij.enabled)
                    rij.clicked()
            }
            model: staat.agents
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            delegate: Knop {
                id: rij

                required property var modelData

                width: lijst.width
                height: 34
                enabled: !staat.bezig
                ring: lijst.activeFocus && ListView.isCurrentItem
                ringBinnen: true
                Accessible.name: rij.modelData.naam
                onClicked: staat.kies(rij.modelData.id)

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: rij.hover ? Qt.rgba(Merk.carbon.r, Merk.carbon.g, Merk.carbon.b, 0.05) : "transparent"
                }
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.right: teken.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: rij.modelData.naam
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Geist.font(13.5, Gewicht.W450)
                    color: Merk.carbon
                }
                Item {
                    id: teken
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14

                    Draaier {
                        visible: rij.modelData.bezig
                        anchors.fill: parent
                    }
                    Symbool {
                        visible: !rij.modelData.bezig && rij.modelData.gekozen
                        anchors.centerIn: parent
                        icon: "checkmark"
                        grootte: 14
                        color: Merk.groen
                    }
                }
            }
        }
        Text {
            visible: staat.niemand
            anchors.centerIn: parent
            text: "Geen agent gevonden"
            textFormat: Text.PlainText
            font: Geist.font(13, Gewicht.W400)
            color: Merk.dust
        }
    }

    Text {
        id: melding
        visible: staat.melding !== ""
        x: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: kiezer.width - 24
        text: staat.melding
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.oranje
    }
}
