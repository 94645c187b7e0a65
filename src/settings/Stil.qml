import QtQuick
import VelmorCall.Theme

// The quiet status text of a settings row.
//
//     Stil { tekst: "Niet gevonden" }
Text {
    property string tekst

    text: tekst
    textFormat: Text.PlainText
    font: Geist.font(13, Gewicht.W400)
    color: Merk.dust
}
