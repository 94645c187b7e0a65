import QtQuick
import QtQuick.Templates as T
import VelmorCall.Theme

// The help text of a control, in the card's style. It shows a moment after
// `aan` turns true and goes at once when it turns false. It stands beside
// `anker`, never over it, on the first side of `kanten` where it fits inside
// the nearest surrounding item named "hulpgrens" (the card), else inside the
// window: "onder", "boven", "rechts" (each centred on the anker) or "links"
// (level with the anker's lower edge, away from a title at the top of a
// row).
T.ToolTip {
    id: hulp

    // The item the text is about; also where its colour scheme comes from.
    required property Item doel
    property Item anker: doel
    property var kanten: ["onder", "rechts", "boven"]
    property bool aan: false

    readonly property bool donker: doel.Rol.donker // qmllint disable
    readonly property real afstand: 6

    visible: aan && text !== ""
    delay: 600
    margins: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    closePolicy: T.Popup.NoAutoClose
    implicitWidth: Math.min(260, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    onAboutToShow: plaats()

    function grens() {
        for (let item = doel.parent; item; item = item.parent) {
            if (item.objectName === "hulpgrens") {
                const p = item.mapToItem(hulp.parent, 0, 0)
                return Qt.rect(p.x, p.y, item.width, item.height)
            }
        }
        const venster = doel.Window.contentItem // qmllint disable
        const p = venster.mapToItem(hulp.parent, 0, 0)
        return Qt.rect(p.x, p.y, venster.width, venster.height)
    }

    function plaats() {
        const g = grens()
        const a = anker.mapToItem(hulp.parent, 0, 0)
        const w = implicitWidth
        const h = implicitHeight
        const plekken = {
            "onder": Qt.point(a.x + (anker.width - w) / 2, a.y + anker.height + afstand),
            "boven": Qt.point(a.x + (anker.width - w) / 2, a.y - afstand - h),
            "rechts": Qt.point(a.x + anker.width + afstand, a.y + (anker.height - h) / 2),
            "links": Qt.point(a.x - afstand - w, a.y + anker.height - h)
        }
        // Along the anker's edge it may shift to stay inside; across it, it
        // must fit.
        const past = function(kant, p) {
            if (kant === "onder" || kant === "boven")
                return p.y >= g.y && p.y + h <= g.y + g.height
            return p.x >= g.x && p.x + w <= g.x + g.width
        }
        let keuze = plekken[kanten[kanten.length - 1]]
        for (let i = 0; i < kanten.length; ++i) {
            if (past(kanten[i], plekken[kanten[i]])) {
                keuze = plekken[kanten[i]]
                break
            }
        }
        x = Math.max(g.x, Math.min(keuze.x, g.x + g.width - w))
        y = Math.max(g.y, Math.min(keuze.y, g.y + g.height - h))
    }

    contentItem: Text {
        Rol.weergave: hulp.donker ? "donker" : "licht"
        text: hulp.text
        font: Geist.font(12, Gewicht.W500)
        color: Rol.tekst
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        Rol.weergave: hulp.donker ? "donker" : "licht"
        radius: 6
        color: Rol.bgDefault
        border.width: 1
        border.color: Rol.rand

        Schaduw {
            kleur: Stijl.schaduw(hulp.donker ? 0.4 : 0.12)
            straal: 4
            dy: 2
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 80 }
    }
}
