import QtQuick
import QtQuick.Controls.Basic
import VelmorCall.Theme
import VelmorCall.Settings

// The agent picker as a popup of 340 × 380 inside the window. Each opening
// makes a new picker, which loads the agents afresh; a choice or Escape
// closes it. It takes the keyboard while open (the search first) and hands
// it back to the button it was opened from with the keyboard.
Popup {
    id: popup

    property InstellingDiensten diensten: null
    property Item terugNaar: null

    width: 340
    height: 380
    margins: 8
    padding: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Opens it from `knop`, which gets the focus back afterwards when it had
    // it now. (By aboutToShow the popup has already taken the focus.)
    function openVanuit(knop: Item) {
        terugNaar = knop && knop.activeFocus ? knop : null
        open()
    }

    onClosed: {
        if (terugNaar)
            terugNaar.forceActiveFocus()
        terugNaar = null
    }
    background: Rectangle {
        radius: 10
        color: "#FFFFFF"
        border.width: 1
        border.color: Merk.hairline
    }
    Loader {
        id: laden
        anchors.fill: parent
        // The search inside asks for the focus; a loader hands it on only
        // when it has the focus itself.
        focus: true
        active: popup.visible
        sourceComponent: AgentKiezer {}
        onLoaded: (item as AgentKiezer).diensten = popup.diensten

        Connections {
            target: laden.item
            ignoreUnknownSignals: true

            function onGekozen() {
                popup.close();
            }
        }
    }
}
