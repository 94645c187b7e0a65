import QtQuick
import VelmorCall.Theme

// Text the user can select with the mouse; whatever it holds shows as
// plain text.
TextEdit {
    id: tekst

    // Extra room between its lines.
    property real regelafstand: 0

    readOnly: true
    selectByMouse: true
    // The panel takes no keyboard focus: a selection stays without it.
    persistentSelection: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Rol.tekst
    selectionColor: Toon.vlak(Toon.Oranje, Rol.donker)
    selectedTextColor: "white"

    Regelafstand {
        document: tekst.textDocument
        afstand: tekst.regelafstand
    }
}
