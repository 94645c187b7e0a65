import QtQuick
import VelmorCall.Theme

// A white card with a hairline border. Its content stacks from the top left,
// 16 in from every side; an item that should span the card binds its width
// to its parent's. Give the card its width (it spans what it is put in).
//
//     Blok { width: parent.width; Notitie { width: parent.width; tekst: "…" } }
Rectangle {
    id: blok

    default property alias inhoud: vak.data

    implicitWidth: vak.implicitWidth + 32
    implicitHeight: vak.implicitHeight + 32
    radius: 8
    color: "#FFFFFF"
    border.width: 1
    border.color: Merk.hairline

    Column {
        id: vak
        x: 16
        y: 16
        width: blok.width - 32
    }
}
