import QtQuick
import QtQuick.Layouts
import VelmorCall.Theme
import VelmorCall.Card

// The card's foot: the last conversation (or the dashboard) in Velmor, the
// caller in the CRM, copying the summary, putting a dragged panel back, and
// the word mark. Where the row does not fit, the copy button says less, and
// where that is not enough either the word mark gives way.
Item {
    id: voet

    required property KaartInhoud inhoud
    required property KaartBediening bed

    // The first row that fits; the last one when none does.
    readonly property int keuze: lang.implicitWidth <= width ? 0 : kort.implicitWidth <= width ? 1 : 2

    implicitHeight: lang.implicitHeight

    component VoetRij: RowLayout {
        id: rij
        required property KaartInhoud inhoud
        required property KaartBediening bed
        required property bool kort
        required property bool merk
        spacing: 6

        ChipButton {
            title: rij.inhoud.openGesprek ? "Open in Velmor" : "Velmor dashboard"
            icon: "arrow.up.right.square"
            prominent: rij.inhoud.openGesprek
            onClicked: rij.bed.openLaatste()
        }
        ChipButton {
            visible: rij.inhoud.crmHulp !== ""
            title: "Bekijk in CRM"
            icon: "person.text.rectangle"
            help: rij.inhoud.crmHulp
            onClicked: rij.bed.openCrm()
        }
        ChipButton {
            visible: rij.inhoud.kopieerbaar
            title: rij.kort ? "Kopieer" : "Kopieer samenvatting"
            icon: "doc.on.doc"
            help: "Kopieer samenvatting"
            onClicked: rij.bed.kopieerSamenvatting()
        }
        Item {
            Layout.fillWidth: true
        }
        IconButton {
            visible: rij.bed.eigenPlek
            icon: "arrow.up.right.and.arrow.down.left"
            help: "Zet terug rechtsboven"
            hulpKanten: ["boven", "links"]
            onClicked: rij.bed.herstelPlek()
        }
        VelmorMerk {
            visible: rij.merk
            implicitHeight: 11
            implicitWidth: 11 * 230 / 66
            kleur: Rol.tekstDimmed
            opacity: 0.7
            Accessible.ignored: true
        }
    }

    // A hidden row still knows how wide it would be.
    VoetRij {
        id: lang
        inhoud: voet.inhoud
        bed: voet.bed
        kort: false
        merk: true
        visible: voet.keuze === 0
        width: voet.width
    }
    VoetRij {
        id: kort
        inhoud: voet.inhoud
        bed: voet.bed
        kort: true
        merk: true
        visible: voet.keuze === 1
        width: voet.width
    }
    VoetRij {
        inhoud: voet.inhoud
        bed: voet.bed
        kort: true
        merk: false
        visible: voet.keuze === 2
        width: voet.width
    }
}
