import QtQuick
import VelmorCall.Base
import VelmorCall.Theme
import VelmorCall.Card
import VelmorCall.Panel

// The panel's content: the card of the line the coordinator has chosen, in
// a scroll area with a rounded outline and shadows, slid in from the right.
// It reports the card's height, the pointer over the card, the card's place
// (for the window's shape) and drags of the card to its window, `panel`.
Item {
    id: houder

    required property CallerPanel panel
    required property PanelState panelState

    readonly property int kaartBreedte: KaartMaat.breedte
    readonly property int rand: CallerPanelController.rand
    readonly property bool ingeschoven: panelState.ingeschoven

    anchors.fill: parent
    Rol.weergave: Instellingen.weergave

    Component.onCompleted: {
        panel.kaartHoogte(inhoud.implicitHeight)
        panel.meldKaart(kaartVlak)
    }
    onIngeschovenChanged: {
        // A pointer already resting where the card slides in is over it.
        if (ingeschoven)
            panel.kaartHover(zweven.hovered)
    }

    readonly property rect kaartVlak: Qt.rect(vlak.x, vlak.y, vlak.width, vlak.height)
    onKaartVlakChanged: panel.meldKaart(kaartVlak)

    Item {
        id: vlak

        // Slid out: wholly past the window's right edge.
        x: houder.rand + (houder.ingeschoven ? 0 : houder.kaartBreedte + houder.rand)
        y: houder.panelState.boven
        width: houder.kaartBreedte
        height: Math.max(0, Math.min(inhoud.implicitHeight,
                                     houder.height - houder.panelState.boven - houder.panelState.onder))
        opacity: houder.ingeschoven ? 1 : 0

        // In with a soft spring, out with a quick ease-in.
        Behavior on x {
            NumberAnimation {
                duration: houder.ingeschoven ? 420 : 220
                easing.type: houder.ingeschoven ? Easing.OutBack : Easing.InQuad
                easing.overshoot: 0.6
            }
        }
        Behavior on opacity {
            NumberAnimation { duration: houder.ingeschoven ? 420 : 220 }
        }

        // The card's outline casts the shadows.
        Rectangle {
            anchors.fill: parent
            radius: KaartMaat.hoek
            color: "transparent"

            Schaduw {
                kleur: Stijl.schaduw(Rol.donker ? 0.5 : 0.16)
                straal: 14
                dy: 10
            }
            Schaduw {
                kleur: Stijl.schaduw(Rol.donker ? 0.3 : 0.08)
                straal: 3
                dy: 2
            }
        }

        // The card's ground and outline stand still while the card scrolls:
        // its rounded top corners and top edge stay (the rectangular clip
        // below cuts only the card's inner part, which keeps clear of the
        // corners by its padding).
        KaartGrond {
            anchors.fill: parent
            visible: plaats.item !== null
            radius: KaartMaat.hoek
        }

        Flickable {
            id: rol
            anchors.fill: parent
            clip: true
            interactive: false
            contentWidth: width
            contentHeight: inhoud.implicitHeight

            Item {
                id: inhoud
                width: houder.kaartBreedte
                // Without a line: a clear strip of 20.
                implicitHeight: plaats.item ? plaats.implicitHeight : 20

                // Each line gets the card afresh, at its top.
                KaartPlaats {
                    id: plaats
                    width: houder.kaartBreedte
                    bron: HuidigeLijn
                    onAndereLijn: rol.contentY = 0
                    kaart: Component {
                        CallerCard {
                            opPanel: true
                            eigenGrond: false
                        }
                    }
                }
                onImplicitHeightChanged: houder.panel.kaartHoogte(implicitHeight)
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: plaats.item !== null
            radius: KaartMaat.hoek
            color: "transparent"
            border.width: 1
            border.color: Rol.rand
        }

        WheelHandler {
            target: null
            onWheel: (wiel) => {
                const stap = wiel.pixelDelta.y !== 0 ? wiel.pixelDelta.y : wiel.angleDelta.y / 120 * 48
                rol.contentY = Math.max(0, Math.min(rol.contentHeight - rol.height, rol.contentY - stap))
            }
        }
        HoverHandler {
            id: zweven
            onHoveredChanged: houder.panel.kaartHover(hovered)
        }
        // Dragging the card's background moves the panel; buttons and the
        // selectable title keep their presses.
        DragHandler {
            target: null
            grabPermissions: PointerHandler.TakeOverForbidden
            onActiveChanged: if (active) houder.panel.beginSlepen()
        }
    }
}
