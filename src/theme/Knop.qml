import QtQuick
import VelmorCall.Theme

// What the buttons of the card and the windows share: a plain clickable
// area that tracks the pointer (`hover`) and the press (`down`), shows
// `help` as its help text and is pressable through accessibility and, in
// the windows, from the keyboard. Pressing it emits clicked(); a disabled
// one is faded and ignores the pointer.
Item {
    id: knop

    signal clicked()

    property string help
    property bool hover: muis.containsMouse
    property bool down: muis.pressed
    // Where the help text goes: beside `hulpAnker`, on the first of
    // `hulpKanten` where it fits (see Hulptekst); a row of buttons names
    // itself as the anker so that no button's text covers its neighbour.
    property Item hulpAnker: knop
    property var hulpKanten: ["onder", "rechts", "boven"]
    // A press puts the help text away until the pointer comes back.
    property bool gedrukt: false

    // The keyboard: a button of the windows is reached with Tab (the kit's
    // buttons say so themselves; the card's never take the focus), shows
    // the focus ring (`ring`, the corners of `ringStraal`) and is pressed
    // with Space or Return.
    property bool ring: activeFocus
    property real ringStraal: 6
    property bool ringBinnen: false

    onHoverChanged: {
        if (!hover)
            gedrukt = false
        else if (help !== "")
            hulp.active = true
    }
    onDownChanged: if (down) gedrukt = true

    activeFocusOnTab: false
    Keys.onPressed: event => {
        if (!Toetsenbord.drukt(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat && knop.enabled)
            knop.clicked()
    }

    opacity: !enabled ? 0.45 : (down ? 0.75 : 1)

    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: if (knop.enabled) knop.clicked()

    // Shown at once, without fading in: for a picture of the help text.
    property bool hulpDirect: false

    // The help text is a popup of its own: it is made when the pointer
    // first rests on the button, so that a card of many buttons costs none
    // of them until then.
    Loader {
        id: hulp
        active: false
        // A popup is no item: it stands in one, at the button's corner.
        // Qt Quick sees this file's ids inside the component; the linter of
        // Qt 6.4 does not.
        // qmllint disable unqualified
        sourceComponent: Item {
            Hulptekst {
                doel: knop
                anker: knop.hulpAnker
                kanten: knop.hulpKanten
                text: knop.help
                // Placed once it stands in the button.
                aan: knop.hover && !knop.gedrukt && hulp.status === Loader.Ready
                delay: knop.hulpDirect ? 0 : 600
                Binding on enter {
                    when: knop.hulpDirect
                    value: null
                }
            }
        }
        // qmllint enable unqualified
    }

    MouseArea {
        id: muis
        anchors.fill: parent
        hoverEnabled: true
        onClicked: knop.clicked()
    }

    Focusring {
        aan: knop.ring
        straal: knop.ringStraal
        binnen: knop.ringBinnen
    }
}
