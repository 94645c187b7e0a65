pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import VelmorCall.Theme
import VelmorCall.Onboarding

// The telephony step: the search, then a block per softphone found (at most
// 300 high, scrolling beyond that) and a footnote.
Column {
    id: stap

    required property OnboardingStaat staat
    // The height the step may take; the list scrolls within what is left.
    property real ruimte: 10000

    spacing: 14

    Blok {
        width: stap.width
        visible: stap.staat.telefonie.zoekt

        Row {
            spacing: 14
            Draaier {
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "We zoeken je telefoonsysteem…"
                textFormat: Text.PlainText
                font: Geist.font(14, Gewicht.W400)
                color: Merk.muted
            }
        }
    }

    ScrollView {
        id: lijst
        visible: !stap.staat.telefonie.zoekt
        width: stap.width
        height: Math.min(blokken.implicitHeight + 2, 300, stap.ruimte - voetnoot.height - stap.spacing)
        contentWidth: availableWidth
        ScrollBar.vertical.policy: blokken.implicitHeight + 2 > height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

        Column {
            id: blokken
            x: 1
            y: 1
            width: lijst.availableWidth - 2
            spacing: 10

            Repeater {
                model: stap.staat.telefonie.blokken
                Blok {
                    id: blok
                    required property var modelData
                    width: blokken.width

                    Column {
                        width: parent.width
                        spacing: 14

                        SysteemRegel {
                            width: parent.width
                            regel: blok.modelData.regel
                            onActie: naam => stap.staat.doe(naam)
                        }
                        Notitie {
                            visible: blok.modelData.notitie !== undefined
                            width: parent.width
                            tekst: blok.modelData.notitie ? blok.modelData.notitie.tekst : ""
                            TekstKnop {
                                tekst: blok.modelData.notitie ? blok.modelData.notitie.knop : ""
                                kleur: Merk.cayenne
                                onClicked: stap.staat.doe(blok.modelData.notitie.actie)
                            }
                        }
                        Text {
                            visible: blok.modelData.hint !== ""
                            x: 40
                            width: parent.width - 40
                            text: blok.modelData.hint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Geist.font(12, Gewicht.W400)
                            color: Merk.muted
                        }
                    }
                }
            }
        }
    }

    Text {
        id: voetnoot
        width: stap.width
        text: stap.staat.telefonie.voetnoot
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.muted
    }
}
