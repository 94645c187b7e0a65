pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The onboarding window's root view: the welcome page, then the sidebar
// beside the step column with its heading, the step and the bottom bar.
// Return presses the default button. All state is in `staat`.
//
//     OnboardingView { voorbeeld: false; start: OnboardingStap.Welkom; onKlaar: … }
VensterGrond {
    id: venster

    // A side-effect-free preview (the snapshots) instead of a live onboarding.
    property bool voorbeeld: false
    // The step shown first (an OnboardingStap).
    property int start: OnboardingStap.Welkom
    // The services read and acted on; null: the app's own.
    property OnboardingDiensten diensten: null
    // The user finished the onboarding.
    signal klaar

    readonly property OnboardingStaat staat: OnboardingStaat {
        voorbeeld: venster.voorbeeld
        start: venster.start
        diensten: venster.diensten
        onKlaar: venster.klaar()
    }

    // A step that is left gives up the keyboard focus at once, not when it
    // has faded: a field of it would take the next step's Return.
    readonly property int stap: staat.stap

    implicitWidth: 820
    implicitHeight: 580
    onStapChanged: venster.laatFocusLos(vel)
    Keys.onReturnPressed: event => event.accepted = venster.staat.standaard()
    Keys.onEnterPressed: event => event.accepted = venster.staat.standaard()

    OnboardingWelkom {
        anchors.fill: parent
        visible: venster.staat.stap === OnboardingStap.Welkom
        staat: venster.staat
    }

    Item {
        anchors.fill: parent
        visible: venster.staat.stap !== OnboardingStap.Welkom

        Column {
            id: zijbalk
            x: 16
            y: 58
            width: 232 - 32
            spacing: 4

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
                leftPadding: 10
                bottomPadding: 4
                text: "Instellen"
                textFormat: Text.PlainText
                font: Geist.font(12, Gewicht.W550)
                color: Merk.muted
            }
            // The rows stay; what they show follows the state, so that
            // the highlight moves with the step.
            Repeater {
                model: OnboardingStap.zijbalk()
                StapRegel {
                    required property int index
                    readonly property var rij: venster.staat.zijbalk[index]
                    width: zijbalk.width
                    stap: rij.stap
                    naam: rij.naam
                    nummer: rij.nummer
                    huidig: rij.huidig
                    gedaan: rij.gedaan
                    onGa: venster.staat.ga(stap)
                }
            }
        }
        Text {
            x: 26
            width: 232 - 42
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 36 + 24
            text: "Alles wat je hier kiest, pas je later aan bij Instellingen in het systeemvak."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Geist.font(12, Gewicht.W400)
            color: Merk.muted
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

            // One column per step; the old one fades out while the new one
            // fades in.
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Telefonie
                staat: venster.staat

                TelefonieStap {
                    width: parent.width
                    ruimte: parent.height
                    staat: venster.staat
                }
            }
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Velmor
                staat: venster.staat
                VelmorStap {
                    width: parent.width
                    staat: venster.staat
                }
            }
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Agent
                staat: venster.staat
                AgentStap {
                    width: parent.width
                    staat: venster.staat
                }
            }
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Tonen
                staat: venster.staat
                TonenStap {
                    width: parent.width
                    staat: venster.staat
                }
            }
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Bediening
                staat: venster.staat
                BedieningStap {
                    width: parent.width
                    staat: venster.staat
                }
            }
            StapKolom {
                anchors.fill: parent
                anchors.margins: 1
                stap: OnboardingStap.Klaar
                staat: venster.staat
                AfgerondStap {
                    width: parent.width
                    staat: venster.staat
                }
            }
        }
    }

    Trapje {
        visible: venster.staat.stap !== OnboardingStap.Welkom
        anchors.left: parent.left
        anchors.bottom: parent.bottom
    }
}
