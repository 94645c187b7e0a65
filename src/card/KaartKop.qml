import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Calls
import VelmorCall.Card

// The card's header: the status row, who calls (avatar, name, number,
// organisation) with the call buttons, and the access hint.
ColumnLayout {
    id: kop

    required property lijn lijn
    required property KaartBediening bed

    spacing: 12

    // Retry and close keep the trailing edge: when the badges do not fit
    // beside the pill, the widest give way first, ending in "…".
    RowLayout {
        id: statusRij

        readonly property list<real> gewenst: [opname.visible ? opname.implicitWidth : 0,
                                               uitgaand.visible ? uitgaand.implicitWidth : 0,
                                               groep.visible ? groep.implicitWidth : 0,
                                               gekozen.visible ? gekozen.implicitWidth : 0]
        readonly property int badges: (opname.visible ? 1 : 0) + (uitgaand.visible ? 1 : 0) + (groep.visible ? 1 : 0)
                                      + (gekozen.visible ? 1 : 0)
        // Past the pill, the two buttons and the spacing between all items
        // (the flexible space between the badges and the buttons included).
        // Of the header's width, which is known before the row is laid out:
        // a width that changes while the row lays out its items is lost.
        readonly property real ruimte: kop.width - pil.implicitWidth - opnieuw.implicitWidth - sluit.implicitWidth
                                       - spacing * (badges + 3)
        // "Opname" and "Uitgaand" stay whole while the names can give way.
        readonly property list<real> breedtes: KaartRegels.deelRuimte(gewenst, ruimte, 44, 2)

        Layout.fillWidth: true
        spacing: 8

        component KopBadge: Badge {
            // Its share of the row.
            required property real breedte
            Layout.preferredWidth: breedte
            Layout.maximumWidth: implicitWidth
        }

        StatusPil {
            id: pil
            lijn: kop.lijn
            bed: kop.bed
        }
        KopBadge {
            id: opname
            breedte: statusRij.breedtes[0]
            visible: kop.bed.opgenomen
            tekst: "Opname"
            kleur: Toon.Rood
            HoverHandler { id: opnameHover }
            Hulptekst {
                doel: parent
                text: "Dit gesprek wordt opgenomen"
                aan: opnameHover.hovered
            }
        }
        KopBadge {
            id: uitgaand
            breedte: statusRij.breedtes[1]
            visible: kop.lijn.uitgaand
            tekst: "Uitgaand"
            icon: "phone.arrow.up.right"
            kleur: Toon.Neutraal
        }
        KopBadge {
            id: groep
            breedte: statusRij.breedtes[2]
            visible: kop.lijn.groep !== ""
            tekst: KaartRegels.regel(kop.lijn.groep)
            icon: "person.3.fill"
            kleur: Toon.Neutraal
        }
        KopBadge {
            id: gekozen
            breedte: statusRij.breedtes[3]
            visible: kop.lijn.gekozen !== ""
            tekst: KaartRegels.regel(kop.lijn.gekozen)
            icon: "phone.arrow.down.left"
            kleur: Toon.Neutraal
            HoverHandler { id: gekozenHover }
            Hulptekst {
                doel: parent
                text: "Gekozen nummer of menu"
                aan: gekozenHover.hovered
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        // Each help text stands under its own button, clear of the badges.
        IconButton {
            id: opnieuw
            icon: "arrow.clockwise"
            help: "Opnieuw opzoeken"
            hulpKanten: ["onder"]
            onClicked: kop.bed.zoekOpnieuw()
        }
        IconButton {
            id: sluit
            icon: "xmark"
            help: "Sluiten"
            hulpKanten: ["onder"]
            onClicked: kop.bed.sluit()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 14

        Avatar {
            lijn: kop.lijn
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 3

            // Shrinks to 0.6 of its size at most, then ends in "…". The
            // size follows the width the row gives it, never the other way
            // round: its implicit width is that of the full size. Not
            // selectable: the panel never takes the focus, so a copy would
            // go to another window; the number line copies.
            Text {
                id: titel
                objectName: "titel"
                Layout.fillWidth: true
                // The height of the full size, also while shrunk.
                Layout.preferredHeight: volleMaat.height
                text: KaartRegels.regel(kop.bed.titel)
                font: {
                    const f = Geist.font(20, Gewicht.W600)
                    f.letterSpacing = -0.4
                    return f
                }
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: Rol.tekst
                FontMetrics {
                    id: volleMaat
                    font: titel.font
                }
            }
            Knop {
                visible: kop.bed.nummerRegel
                implicitWidth: nummerRij.implicitWidth
                implicitHeight: nummerRij.implicitHeight
                help: "Kopieer nummer"
                onClicked: kop.bed.kopieerNummer()
                Row {
                    id: nummerRij
                    spacing: 5
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: KaartRegels.regel(kop.bed.nummerTekst)
                        font: Geist.cijfers(13, Gewicht.W400)
                        color: Rol.tekstMuted
                        textFormat: Text.PlainText
                    }
                    Symbool {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "doc.on.doc"
                        grootte: 10
                        color: Rol.tekstMuted
                    }
                }
            }
            Text {
                visible: !kop.bed.nummerRegel && kop.bed.subregel !== ""
                Layout.fillWidth: true
                text: kop.bed.subregel
                font: Geist.font(13, Gewicht.W400)
                color: Rol.tekstDimmed
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            RowLayout {
                visible: kop.lijn.profiel.bedrijf !== ""
                Layout.fillWidth: true
                spacing: 5
                Symbool {
                    icon: "building.2"
                    grootte: 11
                    color: Rol.tekstMuted
                }
                Text {
                    Layout.fillWidth: true
                    text: KaartRegels.regel(kop.lijn.profiel.bedrijf)
                    font: Geist.font(13, Gewicht.W400)
                    color: Rol.tekstMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }

        BelKnoppen {
            bed: kop.bed
        }
    }

    // Why a call button did nothing: the app may not drive the softphone.
    RowLayout {
        visible: kop.bed.toegangHint
        Layout.fillWidth: true
        spacing: 6
        Symbool {
            Layout.alignment: Qt.AlignTop
            icon: "hand.raised.fill"
            grootte: 12.5
            color: Toon.kleur(Toon.Geel, Rol.donker)
        }
        Text {
            Layout.fillWidth: true
            text: "Zet de toegankelijkheid van je bureaublad aan bij Instellingen › Toegankelijkheid en klik dan nog een keer. Staat die al aan? Start je softphone opnieuw en klik opnieuw."
            font: Geist.font(12.5, Gewicht.W500)
            color: Toon.kleur(Toon.Geel, Rol.donker)
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }
}
