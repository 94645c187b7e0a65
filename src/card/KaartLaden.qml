import QtQuick
import VelmorCall.Theme

// Grey bars where the caller's conversation and fields will come, while
// the lookup has found nothing yet.
Rectangle {
    id: laden

    implicitHeight: kolom.implicitHeight + 28
    radius: 8
    color: Qt.rgba(Rol.bgDefault.r, Rol.bgDefault.g, Rol.bgDefault.b, 0.45)
    border.width: 1
    border.color: Rol.rand

    Column {
        id: kolom
        x: 14
        y: 14
        width: laden.width - 28
        spacing: 10

        Skelet { breedte: 180; hoogte: 12 }
        Skelet { width: kolom.width; hoogte: 9 }
        Skelet { width: kolom.width; hoogte: 9 }
        Skelet { breedte: 250; hoogte: 9 }
        Row {
            spacing: 8
            Skelet { width: (kolom.width - 8) / 2; hoogte: 40 }
            Skelet { width: (kolom.width - 8) / 2; hoogte: 40 }
        }
    }
}
