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
    // The slide in starts once the window is up: a window that waits for
    // its first card to be made shows it from the start of its slide.
    readonly property bool inBeeld: ingeschoven && panel.visible

    anchors.fill: parent
    Rol.weergave: Instellingen.weergave

    Component.onCompleted: {
        if (ingeschoven) {
            vlak.x = binnenX
            vlak.opacity = 1
        }
        panel.kaartHoogte(inhoud.implicitHeight)
        panel.meldKaart(kaartVlak)
    }
    onIngeschovenChanged: {
        if (!ingeschoven)
            schuifUit()
    }
    onInBeeldChanged: {
        if (!inBeeld)
            return
        schuifIn()
        // A pointer already resting where the card slides in is over it.
        panel.kaartHover(zweven.hovered)
    }

    // Slid out: wholly past the window's right edge.
    readonly property real binnenX: rand
    readonly property real buitenX: rand + kaartBreedte + rand

    // In with a soft spring (420 ms, overshoot 0.6), out with a quick
    // ease-in (220 ms), each from where the card is. A card that comes in
    // unseen starts one frame into its slide: a first frame with nothing
    // of the card is a frame nobody sees, and so the window's first frame
    // already shows the card. The rest of the slide keeps its path and time.
    readonly property int inDuur: 420
    readonly property int uitDuur: 220
    readonly property real veer: 0.6
    readonly property int eenFrame: 16

    function schuifIn() {
        uitschuiven.stop()
        const t0 = vlak.opacity === 0 ? eenFrame / inDuur : 0
        const x0 = vlak.x + (binnenX - vlak.x) * inVeer(t0)
        const o0 = vlak.opacity + (1 - vlak.opacity) * t0
        inX.from = x0
        inX.duration = inDuur - t0 * inDuur
        inX.easing.bezierCurve = veerVanaf(t0)
        inZicht.from = o0
        inZicht.duration = inX.duration
        inschuiven.restart()
    }
    function schuifUit() {
        inschuiven.stop()
        uitschuiven.restart()
    }
    // The spring's curve (Easing.OutBack) at time t of 1.
    function inVeer(t) {
        const u = t - 1
        return u * u * ((veer + 1) * u + veer) + 1
    }
    // The rest of the spring from time t0 on, as a curve of its own from 0
    // to 1: the spring is a cubic, so a Bézier with its time handles at a
    // third and two thirds gives it exactly.
    function veerVanaf(t0) {
        const d = 1 - t0
        const y1 = (3 * (veer + 1) * d - 2 * veer) / (3 * ((veer + 1) * d - veer))
        return [1 / 3, y1, 2 / 3, 1, 1, 1]
    }

    ParallelAnimation {
        id: inschuiven
        NumberAnimation {
            id: inX
            target: vlak
            property: "x"
            to: houder.binnenX
            easing.type: Easing.BezierSpline
        }
        NumberAnimation {
            id: inZicht
            target: vlak
            property: "opacity"
            to: 1
        }
    }
    ParallelAnimation {
        id: uitschuiven
        NumberAnimation {
            target: vlak
            property: "x"
            to: houder.buitenX
            duration: houder.uitDuur
            easing.type: Easing.InQuad
        }
        NumberAnimation {
            target: vlak
            property: "opacity"
            to: 0
            duration: houder.uitDuur
        }
    }

    readonly property rect kaartVlak: Qt.rect(vlak.x, vlak.y, vlak.width, vlak.height)
    onKaartVlakChanged: panel.meldKaart(kaartVlak)

    Item {
        id: vlak

        x: houder.buitenX
        y: houder.panelState.boven
        width: houder.kaartBreedte
        height: Math.max(0, Math.min(inhoud.implicitHeight,
                                     houder.height - houder.panelState.boven - houder.panelState.onder))
        opacity: 0

        // The card's outline casts the shadows, where a compositing
        // manager shows them: an opaque window is cut to the card's shape.
        Rectangle {
            anchors.fill: parent
            visible: houder.panel.samengesteld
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
                    vasthouden: !houder.ingeschoven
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
