pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The when-to-show step: a card for incoming and one for outgoing calls,
// the warning while both are off, the card's theme and launch at login.
Column {
    id: stap

    required property OnboardingStaat staat

    spacing: 16

    Row {
        id: kaarten
        width: stap.width
        spacing: 12
        readonly property real breedte: (width - spacing) / 2
        readonly property real hoogte: Math.max(inkomend.implicitHeight, uitgaand.implicitHeight)

        KeuzeBlok {
            id: inkomend
            width: kaarten.breedte
            height: kaarten.hoogte
            aan: stap.staat.tonen.toonInkomend
            onOmgezet: nieuw => stap.staat.tonen.zetToon("toonInkomend", nieuw)
            icoon: "phone.arrow.down.left"
            titel: "Inkomend"
            sub: "Als iemand jou belt."

            Vinkje {
                enabled: stap.staat.tonen.toonInkomend
                aan: stap.staat.tonen.toonBijOvergaan
                tekst: "Al tonen als de telefoon overgaat"
                onOmgezet: nieuw => stap.staat.tonen.zetToon("toonBijOvergaan", nieuw)
            }
        }
        KeuzeBlok {
            id: uitgaand
            width: kaarten.breedte
            height: kaarten.hoogte
            aan: stap.staat.tonen.toonUitgaand
            onOmgezet: nieuw => stap.staat.tonen.zetToon("toonUitgaand", nieuw)
            icoon: "phone.arrow.up.right"
            titel: "Uitgaand"
            sub: "Als jij iemand belt. Zo lees je je in voor er wordt opgenomen."
        }
    }

    Text {
        visible: !stap.staat.tonen.toonInkomend && !stap.staat.tonen.toonUitgaand
        width: stap.width
        text: "Met beide uit verschijnt de kaart niet vanzelf. Je vindt de laatste beller dan in het systeemvak."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12, Gewicht.W400)
        color: Merk.oranje
    }

    Item {
        width: stap.width
        height: thema.implicitHeight

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Thema van de kaart"
            textFormat: Text.PlainText
            font: Geist.font(14, Gewicht.W400)
            color: Merk.carbon
        }
        ThemaKeuze {
            id: thema
            anchors.right: parent.right
            width: 230
            weergave: stap.staat.tonen.weergave
            onGekozen: weergave => stap.staat.tonen.kiesWeergave(weergave)
        }
    }

    Item {
        width: stap.width
        height: schakelaar.implicitHeight

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Start Velmor Call als je computer opstart"
            textFormat: Text.PlainText
            font: Geist.font(14, Gewicht.W400)
            color: Merk.carbon
        }
        Schakelaar {
            id: schakelaar
            anchors.right: parent.right
            aan: stap.staat.tonen.opstarten
            onOmgezet: nieuw => stap.staat.tonen.kiesOpstarten(nieuw)
        }
    }
}
