pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Settings

// The popup section: for which calls the card shows, its look, when it
// closes, the answer sound, and three demo calls. What it shows and stores
// is the section's model.
Column {
    id: deel

    required property InstellingStaat staat

    spacing: 10

    KaartKeuzes {
        id: keuzes
        staat: deel.staat
    }

    Row {
        id: kaarten
        width: deel.width
        spacing: 10

        readonly property real hoogte: Math.max(inkomend.implicitHeight, uitgaand.implicitHeight)

        KeuzeBlok {
            id: inkomend
            width: (kaarten.width - kaarten.spacing) / 2
            height: kaarten.hoogte
            aan: keuzes.toonInkomend
            onOmgezet: (nieuw) => keuzes.toonInkomend = nieuw
            icoon: "phone.arrow.down.left"
            titel: "Inkomend"
            sub: "Als iemand jou belt."

            Vinkje {
                enabled: keuzes.bijOvergaanBruikbaar
                aan: keuzes.toonBijOvergaan
                tekst: "Al tonen als de telefoon overgaat"
                onOmgezet: (nieuw) => keuzes.toonBijOvergaan = nieuw
            }
        }
        KeuzeBlok {
            id: uitgaand
            width: (kaarten.width - kaarten.spacing) / 2
            height: kaarten.hoogte
            aan: keuzes.toonUitgaand
            onOmgezet: (nieuw) => keuzes.toonUitgaand = nieuw
            icoon: "phone.arrow.up.right"
            titel: "Uitgaand"
            sub: "Als jij iemand belt. Zo lees je je in voor er wordt opgenomen."
        }
    }
    Text {
        visible: keuzes.menuRegel !== ""
        width: deel.width
        text: keuzes.menuRegel
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12, Gewicht.W400)
        color: Merk.oranje
    }
    // 14 below what stands above, where the column puts 10.
    Column {
        width: deel.width
        topPadding: 4
        spacing: 14

        Regel {
            titel: "Thema"
            ThemaKeuze {
                weergave: keuzes.weergave
                onGekozen: (w) => keuzes.weergave = w
            }
        }
        Regel {
            titel: "Na ophangen"
            Kiezer {
                width: 230
                items: keuzes.sluitItems
                gekozen: keuzes.sluitIndex
                onKies: (index) => keuzes.kiesSluiten(index)
            }
        }
        Regel {
            titel: "Zacht geluid bij opnemen"
            Schakelaar {
                aan: keuzes.geluid
                onOmgezet: (nieuw) => keuzes.geluid = nieuw
            }
        }
        Row {
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Bekijk de popup"
                textFormat: Text.PlainText
                font: Geist.font(12, Gewicht.W400)
                color: Merk.dust
            }
            Repeater {
                model: keuzes.demoKnoppen
                delegate: ChipButton {
                    required property string modelData
                    required property int index

                    activeFocusOnTab: true
                    anchors.verticalCenter: parent.verticalCenter
                    title: modelData
                    onClicked: keuzes.demo(index)
                }
            }
        }
    }
}
