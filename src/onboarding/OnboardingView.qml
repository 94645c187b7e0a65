pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The onboarding window's root view. For now it shows where the steps will
// go: the step list beside a pane with the first step, and "Klaar", which
// finishes the onboarding.
//
//     OnboardingView { voorbeeld: false; start: OnboardingStap.Welkom; onKlaar: … }
VensterGrond {
    id: venster

    // A side-effect-free preview (the snapshots) instead of a live onboarding.
    property bool voorbeeld: false
    // The step shown first (an OnboardingStap).
    property int start: OnboardingStap.Welkom
    // The user finished the onboarding.
    signal klaar

    implicitWidth: 820
    implicitHeight: 580

    Column {
        id: zijbalk
        x: 16
        y: 58
        width: 232 - 32
        spacing: 6

        VelmorMerk {
            width: 20 * 230 / 66
            height: 20
            kleur: Merk.carbon
        }
        Item {
            width: 1
            height: 26
        }
        Text {
            text: "Instellen"
            font: Geist.font(12, Gewicht.W550)
            color: Merk.muted
        }
        Repeater {
            model: OnboardingStap.zijbalk()
            delegate: Rectangle {
                required property int modelData
                readonly property bool huidig: modelData === venster.start

                width: zijbalk.width
                height: 34
                radius: 6
                color: huidig ? Qt.rgba(Merk.cayenne.r, Merk.cayenne.g, Merk.cayenne.b, 0.1) : "transparent"

                Text {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: OnboardingStap.naam(parent.modelData)
                    textFormat: Text.PlainText
                    font: Geist.font(13.5, parent.huidig ? Gewicht.W550 : Gewicht.W450)
                    color: parent.huidig ? Merk.oranjeTekst : Merk.carbon
                }
            }
        }
    }

    Rectangle {
        id: vel
        x: 232
        y: 8
        width: venster.width - x - 8
        height: venster.height - 16
        radius: 12
        color: "#FFFFFF"
        border.width: 1
        border.color: Merk.hairline

        Column {
            x: 40
            y: 44
            width: vel.width - 80
            spacing: 8

            Text {
                text: "Velmor Call instellen"
                font: Geist.font(13, Gewicht.W550)
                color: Merk.oranjeTekst
            }
            Text {
                width: parent.width
                text: OnboardingStap.titel(venster.start) || OnboardingStap.naam(venster.start)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: {
                    const f = Geist.font(26, Gewicht.W600)
                    f.letterSpacing = -0.65
                    return f
                }
                color: Merk.carbon
            }
        }

        PilKnop {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            tekst: "Klaar"
            onClicked: venster.klaar()
        }
    }

    Trapje {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
    }
}
