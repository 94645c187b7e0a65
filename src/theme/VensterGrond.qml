import QtQuick
import VelmorCall.Theme

// The root of the onboarding and settings windows: the canvas colour, and
// the light scheme forced on everything inside, so the card's small views
// in a window never follow a dark desktop. It holds the keyboard focus when
// no control does: a control that goes out of sight or is disabled gives it
// back, and a control reached with Tab inside a scrolling list is scrolled
// into view.
Rectangle {
    id: grond

    // Gives the focus back to the window's view when a control inside
    // `deel` (a step or section that was left) holds it.
    function laatFocusLos(deel: Item) {
        for (let i = grond.Window.activeFocusItem; i; i = i.parent) {
            if (i === deel) {
                grond.forceActiveFocus()
                return
            }
        }
    }

    color: Merk.canvas
    Rol.weergave: "licht"
    focus: true

    Connections {
        target: grond.Window.activeFocusItem
        ignoreUnknownSignals: true

        function onVisibleChanged() {
            if (!grond.Window.activeFocusItem.visible)
                grond.forceActiveFocus()
        }
    }
    Connections {
        target: grond.Window.window
        ignoreUnknownSignals: true

        function onActiveFocusItemChanged() {
            const item = grond.Window.activeFocusItem
            if (!item || item === grond)
                return
            // A control disabled or a popup closed leaves the focus with the
            // window itself, where the view's keys (Return) would not see it.
            if (item === grond.Window.contentItem) {
                grond.forceActiveFocus()
                return
            }
            for (let p = item.parent; p; p = p.parent) {
                if (p.contentItem !== undefined && p.contentY !== undefined && p.flicking !== undefined) {
                    const plek = item.mapToItem(p.contentItem, 0, 0)
                    const rand = 6
                    if (plek.y - rand < p.contentY)
                        p.contentY = Math.max(p.originY, plek.y - rand)
                    else if (plek.y + item.height + rand > p.contentY + p.height)
                        p.contentY = Math.min(p.originY + p.contentHeight - p.height, plek.y + item.height + rand - p.height)
                    return
                }
            }
        }
    }
}
