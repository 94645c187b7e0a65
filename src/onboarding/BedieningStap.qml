pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The call-control step: the three keys the card presses, whether the
// softphone's hotkeys are on and whether the desktop lets the app press
// them, and a footnote.
Column {
    id: stap

    required property OnboardingStaat staat

    spacing: 10

    Row {
        spacing: 6
        bottomPadding: 6
        Repeater {
            model: stap.staat.bediening.toetsen
            Toets {
                required property var modelData
                label: modelData.label
                toets: modelData.toets
            }
        }
    }

    Blok {
        width: stap.width

        Column {
            width: parent.width
            spacing: 16

            SysteemRegel {
                width: parent.width
                regel: stap.staat.bediening.regels[0]
                onActie: naam => stap.staat.doe(naam)
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Merk.hairline
            }
            SysteemRegel {
                width: parent.width
                regel: stap.staat.bediening.regels[1]
                onActie: naam => stap.staat.doe(naam)
            }
            Text {
                visible: stap.staat.bediening.hint !== ""
                x: 40
                width: parent.width - 40
                text: stap.staat.bediening.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Geist.font(12, Gewicht.W400)
                color: Merk.muted
            }
        }
    }

    Text {
        width: stap.width
        topPadding: 4
        text: stap.staat.bediening.voetnoot
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Geist.font(12.5, Gewicht.W400)
        color: Merk.muted
    }
}
