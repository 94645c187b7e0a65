import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme

// A pop-up menu of texts without a visible label. It shows the item the
// caller names (-1: none) and hands a chosen item's index to the caller.
//
//     Kiezer { width: 230; items: keuzes.sluitItems; gekozen: keuzes.sluitIndex; onKies: (i) => keuzes.kiesSluiten(i) }
ComboBox {
    id: kiezer

    property var items: []
    property int gekozen: -1

    signal kies(int index)

    implicitHeight: 28
    model: items
    currentIndex: gekozen
    font: Geist.font(13, Gewicht.W400)
    onActivated: (index) => {
        kiezer.kies(index)
        // The caller decides; the menu shows what it stored.
        kiezer.currentIndex = Qt.binding(() => kiezer.gekozen)
    }

    background: Rectangle {
        radius: 6
        color: "#FFFFFF"
        border.width: 1
        border.color: kiezer.hovered ? Merk.veldRand : Merk.hairline

        // Reached with Tab; Space opens the list, Escape closes it.
        Focusring {
            aan: kiezer.visualFocus
            straal: 6
        }
    }
    contentItem: Text {
        leftPadding: 10
        rightPadding: kiezer.indicator.width + 6
        verticalAlignment: Text.AlignVCenter
        text: kiezer.displayText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: kiezer.font
        color: Merk.carbon
    }
    indicator: Symbool {
        x: kiezer.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        icon: "chevron.down"
        grootte: 12
        color: Merk.muted
    }
}
