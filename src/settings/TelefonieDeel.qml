pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Settings

// The telephony section: which softphones the app follows, whether the
// card's call buttons are ready, what to do next and when a call was last
// seen. Everything it says comes from the window's state.
Column {
    id: deel

    required property InstellingStaat staat

    spacing: 10

    // One status as the state gives it: a badge, a quiet text or the access button.
    component Status: Item {
        id: status

        required property var waarde
        readonly property Item getoond: waarde.soort === "badge" ? badge : waarde.soort === "toegang" ? knop : stil

        width: getoond.implicitWidth
        height: getoond.implicitHeight

        Badge {
            id: badge
            visible: status.waarde.soort === "badge"
            tekst: status.waarde.tekst
            kleur: status.waarde.toon
        }
        Stil {
            id: stil
            visible: status.waarde.soort === "stil"
            tekst: status.waarde.tekst
        }
        PilKnop {
            id: knop
            visible: status.waarde.soort === "toegang"
            tekst: status.waarde.tekst
            onClicked: deel.staat.vraagToegang()
        }
    }

    Blok {
        width: deel.width

        Column {
            width: parent.width
            spacing: 14

            Repeater {
                model: deel.staat.bronRijen
                delegate: Column {
                    id: bron

                    required property var modelData
                    required property int index

                    width: parent.width
                    spacing: 14

                    Rectangle {
                        visible: bron.index > 0
                        width: parent.width
                        height: 1
                        color: Merk.hairline
                    }
                    Systeem {
                        icoon: bron.modelData.icoon
                        titel: bron.modelData.titel
                        sub: bron.modelData.sub
                        Status {
                            waarde: bron.modelData.status
                        }
                    }
                }
            }
        }
    }
    Blok {
        width: deel.width

        Systeem {
            icoon: "hand.tap"
            titel: "Opnemen vanaf de kaart"
            sub: "Opnemen, weigeren en ophangen met de knoppen op de kaart"
            Status {
                waarde: deel.staat.bediening
            }
        }
    }
    Notitie {
        visible: deel.staat.notitie !== ""
        width: deel.width
        tekst: deel.staat.notitie
    }
    // 2 below what stands above it, where the column puts 10.
    Item {
        visible: deel.staat.laatsteGesprek !== ""
        width: deel.width
        height: voet.height - 8

        Text {
            id: voet
            y: -8
            width: parent.width
            text: deel.staat.laatsteGesprek
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(12.5, Gewicht.W400)
            color: Merk.dust
        }
    }
}
