pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The column of one step: eyebrow, title, intro, the step itself and the
// bottom bar. It shows while its step is current and fades in 0.2 s.
Item {
    id: kolom

    required property int stap
    required property OnboardingStaat staat
    // The step's view; it gets the width and the height left to it.
    default property alias inhoud: vak.data
    readonly property bool huidig: staat.stap === stap

    // What the chrome shows, held while the column fades out after its step.
    property var chrome: ({})
    Binding on chrome {
        when: kolom.huidig
        restoreMode: Binding.RestoreNone
        value: ({
                "eyebrow": kolom.staat.eyebrow,
                "titel": kolom.staat.titel,
                "intro": kolom.staat.intro,
                "terug": kolom.staat.terug,
                "secundair": kolom.staat.secundair,
                "primairRand": kolom.staat.primairRand,
                "primairUit": kolom.staat.primairUit,
                "primairLabel": kolom.staat.primairLabel
            })
    }

    opacity: huidig ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    Column {
        id: kop
        x: 40
        y: 36
        width: kolom.width - 80
        spacing: 8

        Text {
            text: kolom.chrome.eyebrow ?? ""
            textFormat: Text.PlainText
            font: Geist.font(13, Gewicht.W550)
            color: Merk.oranjeTekst
        }
        Text {
            width: parent.width
            text: kolom.chrome.titel ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: {
                const f = Geist.font(26, Gewicht.W600)
                f.letterSpacing = -0.65
                return f
            }
            color: Merk.carbon
        }
        Text {
            width: parent.width
            bottomPadding: 14
            text: kolom.chrome.intro ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(14, Gewicht.W400)
            color: Merk.muted
        }
    }

    // The step itself, from under the intro down to 12 above the bottom bar.
    Item {
        id: vak
        x: kop.x
        anchors.top: kop.bottom
        anchors.topMargin: 8
        anchors.bottom: balk.top
        anchors.bottomMargin: 12
        width: kop.width
    }

    // The bottom bar.
    Item {
        id: balk
        x: kop.x
        width: kop.width
        height: 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24

        TekstKnop {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: kolom.chrome.terug ?? false
            tekst: "Terug"
            kleur: Merk.muted
            onClicked: kolom.staat.vorige()
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18

            TekstKnop {
                anchors.verticalCenter: parent.verticalCenter
                visible: (kolom.chrome.secundair ?? "") !== ""
                tekst: kolom.chrome.secundair ?? ""
                kleur: kolom.stap === OnboardingStap.Klaar ? Merk.cayenne : Merk.muted
                onClicked: kolom.staat.doeSecundair()
            }
            RandKnop {
                anchors.verticalCenter: parent.verticalCenter
                visible: kolom.chrome.primairRand ?? false
                tekst: "Later inloggen"
                onClicked: kolom.staat.primair()
            }
            PilKnop {
                anchors.verticalCenter: parent.verticalCenter
                visible: !(kolom.chrome.primairRand ?? false)
                enabled: !(kolom.chrome.primairUit ?? false)
                tekst: kolom.chrome.primairLabel ?? ""
                onClicked: kolom.staat.primair()
            }
        }
    }
}
