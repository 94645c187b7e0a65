import QtQuick
import VelmorCall.Theme

// A section heading with an optional quieter text at the right, both on one baseline.
Item {
    id: kop

    property string titel
    property string rechts

    implicitWidth: titelTekst.implicitWidth + (rechts !== "" ? 8 + rechtsTekst.implicitWidth : 0)
    implicitHeight: Math.max(titelTekst.implicitHeight, rechtsTekst.implicitHeight)

    Text {
        id: titelTekst
        anchors.left: parent.left
        anchors.top: parent.top
        text: kop.titel
        font: Geist.font(13, Gewicht.W550)
        color: Rol.tekstMuted
        textFormat: Text.PlainText
    }
    Text {
        id: rechtsTekst
        visible: kop.rechts !== ""
        anchors.right: parent.right
        anchors.baseline: titelTekst.baseline
        text: kop.rechts
        font: Geist.font(12, Gewicht.W400)
        color: Rol.tekstDimmed
        textFormat: Text.PlainText
    }
}
