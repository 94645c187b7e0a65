import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Service
import VelmorCall.Card

// An earlier conversation as a row: a dot for how it went, what it was
// about, the agent and the outcome, and its date. A click opens it on the
// dashboard. In a rounded list the first and the last row round their
// highlight with it.
Knop {
    id: rij

    required property gesprek gesprek
    property bool rondBoven: false
    property bool rondOnder: false

    help: KaartRegels.regel(KaartRegels.historieHulp(gesprek))
    implicitHeight: inhoud.implicitHeight + 16
    Accessible.name: titel.text

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: rij.hover ? Rol.bgMuted : "transparent"
        Behavior on color { HoverAnimatie {} }
        // Square where the list goes on.
        Rectangle {
            visible: !rij.rondBoven
            width: parent.width
            height: parent.height / 2
            color: parent.color
        }
        Rectangle {
            visible: !rij.rondOnder
            y: parent.height / 2
            width: parent.width
            height: parent.height / 2
            color: parent.color
        }
    }

    RowLayout {
        id: inhoud
        x: 12
        y: 8
        width: rij.width - 24
        spacing: 10

        Rectangle {
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: Toon.vlak(KaartRegels.historieToon(rij.gesprek), Rol.donker)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 1
            Text {
                id: titel
                Layout.fillWidth: true
                text: KaartRegels.regel(KaartRegels.historieTitel(rij.gesprek))
                font: Geist.font(13, Gewicht.W500)
                color: Rol.tekst
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: KaartRegels.regel(KaartRegels.historieSub(rij.gesprek))
                font: Geist.font(12, Gewicht.W400)
                color: Rol.tekstDimmed
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }
        Text {
            Layout.leftMargin: 4 - parent.spacing
            text: KaartRegels.korteDatum(rij.gesprek.begin)
            font: Geist.font(12, Gewicht.W400)
            color: Rol.tekstDimmed
            textFormat: Text.PlainText
        }
        Symbool {
            icon: "chevron.right"
            grootte: 9
            color: rij.hover ? Rol.tekstMuted : Rol.tekstDimmed
            transform: Translate {
                x: rij.hover ? 2 : 0
                Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.BezierSpline; easing.bezierCurve: Beweging.easeOut } }
            }
            Behavior on color { HoverAnimatie {} }
        }
    }
}
