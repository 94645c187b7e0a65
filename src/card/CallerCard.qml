import QtQuick
import VelmorCall.Theme
import VelmorCall.Calls
import VelmorCall.Card

// The caller card: one view for one line. The panel shows it for the line
// the coordinator has chosen (`opPanel`); the onboarding's sample card and
// pictures of the card make it from a line alone, and then nothing it does
// reaches the live app.
Item {
    id: kaart
    // Help texts stay on the card.
    objectName: "hulpgrens"

    required property lijn lijn
    property bool opPanel: false
    // Draws its own ground and outline; a container that scrolls the card
    // draws them itself, fixed, so that they keep their rounded corners.
    property bool eigenGrond: true
    // The services the card reads and acts on; null: the app's own.
    property KaartDiensten diensten: null

    // View state of the sections.
    property alias toonTranscript: inh.toonTranscript
    property alias alleVelden: inh.alleVelden
    property alias alleTips: inh.alleTips

    readonly property KaartBediening bediening: bed
    readonly property KaartInhoud inhoud: inh

    // Shows label + " gekopieerd" for a moment.
    function flash(label) { bed.flash(label) }
    function kopieer(tekst, label) { bed.kopieer(tekst, label) }

    implicitWidth: KaartMaat.breedte
    // While the copy toast shows the card makes room for it at its foot,
    // so that it hides nothing.
    implicitHeight: kolom.implicitHeight + 32 + (toast.visible ? toast.height + kolom.spacing : 0)

    KaartBediening {
        id: bed
        lijn: kaart.lijn
        opPanel: kaart.opPanel
        diensten: kaart.diensten
    }
    KaartInhoud {
        id: inh
        lijn: kaart.lijn
        bediening: bed
    }

    KaartGrond {
        anchors.fill: parent
        visible: kaart.eigenGrond
        radius: KaartMaat.hoek
    }

    // The sections make way for one that comes or grows with the spring of
    // the change (a new profile, the call's state, a tip, a fold-out), and
    // one that comes fades in.
    Column {
        id: kolom
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        move: Transition {
            NumberAnimation {
                property: "y"
                duration: inh.veerDuur
                easing.type: Easing.BezierSpline
                easing.bezierCurve: inh.veerCurve
            }
            // A section that came in and moved in the next layout lost its
            // fade-in to the move: it still ends up whole.
            NumberAnimation {
                property: "opacity"
                to: 1
                duration: inh.veerDuur
            }
        }
        add: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: inh.veerDuur
                easing.type: Easing.BezierSpline
                easing.bezierCurve: inh.veerCurve
            }
        }

        KaartKop {
            width: kolom.width
            lijn: kaart.lijn
            bed: bed
        }
        KaartTips {
            id: tips
            width: kolom.width
            visible: inh.heeftTips
            inhoud: inh
            bed: bed
            // Up to the section under it, wherever that is on its way.
            ruimte: {
                const onder = [laden, ai, gegevens, eerder, transcript, meldingen, voet].find(s => s && s.visible)
                return onder ? onder.y - kolom.spacing - y : implicitHeight
            }
        }
        KaartLaden {
            id: laden
            width: kolom.width
            visible: bed.laden
        }
        KaartAiBlok {
            id: ai
            width: kolom.width
            visible: !bed.laden && inh.laatste !== undefined
            inhoud: inh
        }
        KaartGegevens {
            id: gegevens
            width: kolom.width
            visible: !bed.laden && inh.velden.length > 0
            inhoud: inh
            bed: bed
        }
        KaartEerder {
            id: eerder
            width: kolom.width
            visible: !bed.laden && inh.eerder.length > 0
            inhoud: inh
            bed: bed
        }
        KaartTranscript {
            id: transcript
            width: kolom.width
            visible: !bed.laden && inh.beurten.length > 0
            inhoud: inh
        }
        KaartMeldingen {
            id: meldingen
            width: kolom.width
            visible: !bed.laden && inh.melding !== ""
            inhoud: inh
            bed: bed
        }
        KaartVoet {
            id: voet
            width: kolom.width
            inhoud: inh
            bed: bed
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: kaart.eigenGrond
        radius: KaartMaat.hoek
        color: "transparent"
        border.width: 1
        border.color: Rol.rand
    }

    // The copy toast, in the room under the last section.
    Rectangle {
        id: toast

        readonly property bool aan: bed.gekopieerd !== ""
        property string label
        // It rises a little as it comes in and sinks as it goes.
        property real schuif: aan ? 0 : 12

        anchors.horizontalCenter: parent.horizontalCenter
        y: kolom.y + kolom.height + kolom.spacing + schuif
        width: toastRij.implicitWidth + 24
        height: 32
        radius: 8
        color: Rol.bgDefault
        border.width: 1
        border.color: Rol.rand
        opacity: aan ? 1 : 0
        visible: opacity > 0
        // Keeps the label while the toast fades out.
        Connections {
            target: bed
            function onGekopieerdGewijzigd() { if (bed.gekopieerd !== "") toast.label = bed.gekopieerd }
        }

        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on schuif { NumberAnimation { duration: 200 } }

        Schaduw {
            kleur: Stijl.schaduw(0.14)
            straal: 10
            dy: 6
        }
        Row {
            id: toastRij
            anchors.centerIn: parent
            spacing: 6
            Symbool {
                anchors.verticalCenter: parent.verticalCenter
                icon: "checkmark.circle.fill"
                grootte: 12
                color: Toon.vlak(Toon.Groen, Rol.donker)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toast.label + " gekopieerd"
                font: Geist.font(13, Gewicht.W550)
                color: Rol.tekst
                textFormat: Text.PlainText
            }
        }
    }
}
