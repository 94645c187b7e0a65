import QtQuick
import QtQuick.Layouts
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
    // The services the card reads and acts on; null: the app's own.
    property KaartDiensten diensten: null

    // View state of the sections.
    property bool toonTranscript: false
    property bool alleVelden: false
    property bool alleTips: false

    readonly property KaartBediening bediening: bed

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

    KaartGrond {
        anchors.fill: parent
        radius: KaartMaat.hoek
    }

    ColumnLayout {
        id: kolom
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        KaartKop {
            Layout.fillWidth: true
            lijn: kaart.lijn
            bed: bed
        }
        // A section with nothing to draw takes no room.
        KaartTips {
            Layout.fillWidth: true
            kaart: kaart
            visible: kaart.lijn.tips.length > 0 && implicitHeight > 0
        }
        KaartLaden {
            Layout.fillWidth: true
            kaart: kaart
            visible: bed.laden && implicitHeight > 0
        }
        KaartAiBlok {
            Layout.fillWidth: true
            kaart: kaart
            visible: !bed.laden && kaart.lijn.profiel.laatste !== undefined && implicitHeight > 0
        }
        KaartGegevens {
            Layout.fillWidth: true
            kaart: kaart
            visible: !bed.laden && implicitHeight > 0
        }
        KaartEerder {
            Layout.fillWidth: true
            kaart: kaart
            visible: !bed.laden && kaart.lijn.profiel.eerder.length > 0 && implicitHeight > 0
        }
        KaartTranscript {
            Layout.fillWidth: true
            kaart: kaart
            visible: !bed.laden && kaart.lijn.profiel.details !== undefined
                     && kaart.lijn.profiel.details.transcript.length > 0 && implicitHeight > 0
        }
        KaartMeldingen {
            Layout.fillWidth: true
            kaart: kaart
            visible: !bed.laden && implicitHeight > 0
        }
        KaartVoet {
            Layout.fillWidth: true
            kaart: kaart
            visible: implicitHeight > 0
        }
    }

    Rectangle {
        anchors.fill: parent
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
            }
        }
    }
}
