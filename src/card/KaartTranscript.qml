import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// The transcript of the last conversation, folded away under a button that
// says how many turns it has; unfolded, the turns as chat bubbles in a
// scrolling area of at most 260.
Column {
    id: blok

    required property KaartInhoud inhoud

    spacing: 8

    Knop {
        width: blok.width
        implicitHeight: kop.implicitHeight
        Accessible.name: "Transcript van het AI-gesprek"
        onClicked: blok.inhoud.toonTranscript = !blok.inhoud.toonTranscript

        RowLayout {
            id: kop
            width: parent.width
            spacing: 6

            Symbool {
                icon: "text.bubble"
                grootte: 11
                color: Rol.tekstMuted
            }
            Text {
                text: "Transcript van het AI-gesprek"
                font: Geist.font(13, Gewicht.W550)
                color: Rol.tekstMuted
                textFormat: Text.PlainText
            }
            Rectangle {
                implicitWidth: Math.max(18, aantal.implicitWidth + 10)
                implicitHeight: 18
                radius: height / 2
                color: Rol.bgAccented
                Text {
                    id: aantal
                    anchors.centerIn: parent
                    text: blok.inhoud.beurten.length
                    font: Geist.cijfers(11, Gewicht.W500)
                    color: Rol.tekstMuted
                    textFormat: Text.PlainText
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Symbool {
                icon: "chevron.down"
                grootte: 10
                color: Rol.tekstMuted
                rotation: blok.inhoud.toonTranscript ? 180 : 0
                Behavior on rotation {
                    NumberAnimation {
                        duration: blok.inhoud.veerDuur
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: blok.inhoud.veerCurve
                    }
                }
            }
        }
    }

    Flickable {
        id: rol

        visible: blok.inhoud.toonTranscript
        width: blok.width
        height: blok.inhoud.transcriptHoogte
        contentWidth: width
        contentHeight: beurten.height + 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: beurten
            y: 2
            width: rol.width - 8
            spacing: 6

            Repeater {
                // Bubbles are made when the transcript opens, not before.
                model: blok.inhoud.toonTranscript ? blok.inhoud.beurten : []
                BeurtBubbel {
                    required property beurt modelData
                    width: parent ? parent.width : 0
                    beurt: modelData
                }
            }
        }

        // Where in the transcript the view is, always shown.
        Rectangle {
            parent: rol
            visible: rol.contentHeight > rol.height
            x: rol.width - 4
            y: rol.visibleArea.yPosition * rol.height
            width: 3
            height: rol.visibleArea.heightRatio * rol.height
            radius: 1.5
            color: Rol.tekstDimmed
            opacity: 0.5
        }
    }
}
