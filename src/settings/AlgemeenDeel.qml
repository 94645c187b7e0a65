pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme
import VelmorCall.Settings

// The general section: launch at login, the version, the service's address,
// the introduction again, the log, and stopping the app. Opening the
// introduction and stopping are the window's to hand to the app.
Column {
    id: deel

    required property InstellingStaat staat

    signal openOnboarding
    signal stop

    spacing: 14

    AlgemeenKeuzes {
        id: keuzes
        staat: deel.staat
    }

    Regel {
        titel: "Start Velmor Call als je computer opstart"
        Schakelaar {
            aan: deel.staat.opstarten ? deel.staat.opstarten.aan : false
            onOmgezet: (nieuw) => deel.staat.opstarten.kies(nieuw)
        }
    }
    Regel {
        titel: "Versie"
        Row {
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: keuzes.versie
                textFormat: Text.PlainText
                font: Geist.font(12, Gewicht.W400)
                color: Merk.muted
            }
            PilKnop {
                anchors.verticalCenter: parent.verticalCenter
                visible: keuzes.downloadTekst !== ""
                tekst: keuzes.downloadTekst
                onClicked: keuzes.openDownload()
            }
        }
    }
    Column {
        width: deel.width
        spacing: 6

        Regel {
            titel: "API-adres"
            TextField {
                id: adres
                width: 260
                implicitHeight: 28
                // Not bound: a refused address stays to be mended. A valid one
                // is stored as it is typed; a refusal shows once the field is
                // confirmed or left.
                Component.onCompleted: text = keuzes.adres
                font: Geist.font(13, Gewicht.W400)
                color: Merk.carbon
                leftPadding: 8
                rightPadding: 8
                selectByMouse: true
                Accessible.name: "API-adres"
                background: Rectangle {
                    radius: 6
                    color: "#FFFFFF"
                    border.width: keuzes.adresOngeldig ? 1.5 : 1
                    border.color: keuzes.adresOngeldig ? Merk.oranje
                                                       : adres.activeFocus ? Merk.cayenne : Merk.veldRand
                }
                onTextEdited: keuzes.typAdres(text)
                onEditingFinished: {
                    if (keuzes.bewaarAdres(text))
                        text = keuzes.adres
                }

                Connections {
                    target: keuzes
                    function onAdresGewijzigd() {
                        if (!adres.activeFocus)
                            adres.text = keuzes.adres
                    }
                }
            }
        }
        Text {
            visible: keuzes.adresMelding !== ""
            width: deel.width
            text: keuzes.adresMelding
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            font: Geist.font(12, Gewicht.W400)
            color: Merk.oranje
        }
    }
    // 6 more below the rows than the column puts.
    Item {
        width: deel.width
        height: knoppen.height + 6

        Item {
            id: knoppen
            y: 6
            width: parent.width
            height: Math.max(intro.height, stopKnop.height)

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                ChipButton {
                    id: intro
                    activeFocusOnTab: true
                    title: "Introductie opnieuw doorlopen"
                    onClicked: deel.openOnboarding()
                }
                ChipButton {
                    activeFocusOnTab: true
                    title: "Logboek"
                    onClicked: keuzes.openLogboek()
                }
            }
            TekstKnop {
                id: stopKnop
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                tekst: "Stop Velmor Call"
                kleur: Merk.muted
                onClicked: deel.stop()
            }
        }
    }
    // 4 more above the note than the column puts.
    Item {
        width: deel.width
        height: notitie.height + 4

        Notitie {
            id: notitie
            y: 4
            width: parent.width
            tekst: "Zie je het icoontje niet in het systeemvak? Niet elk bureaublad toont er een. Open Velmor Call "
                   + "opnieuw vanuit je apps: dan gaan de instellingen open."
        }
    }
}
