import QtQuick
import VelmorCall.Theme

// One named symbol from the bundled icon font. Every view names its symbols
// through a property called `icon`; the symbol test reads those names from
// the QML sources and checks that each one has a glyph.
Text {
    id: symbool

    property string icon
    // The design's symbol size in points.
    property real grootte: 12

    text: Symbolen.teken(icon)
    font: Symbolen.font(grootte)
    scale: Symbolen.schaal(icon)
    color: Rol.tekst
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true

    // The badge of a badged symbol, on its lower right.
    Text {
        // Part of the symbol: a reader of the view sees the symbol's name.
        readonly property string icon: ""

        visible: text !== ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: -symbool.grootte * 0.2
        anchors.bottomMargin: -symbool.grootte * 0.1
        text: Symbolen.badge(symbool.icon)
        font: Symbolen.font(symbool.grootte * 0.6)
        color: symbool.color
        style: Text.Outline
        styleColor: Rol.bgDefault
    }
}
