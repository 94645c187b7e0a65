import QtQuick
import VelmorCall.Theme

// A text link in the primary colour, underlined under the pointer.
Knop {
    id: link

    property string title

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: title

    Text {
        id: label
        text: link.title
        font: Geist.font(12.5, Gewicht.W550, link.hover)
        color: link.hover ? Rol.primaryHover : Rol.primary
        textFormat: Text.PlainText
    }
}
