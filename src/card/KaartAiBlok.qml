import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import VelmorCall.Theme
import VelmorCall.Card

// The caller's last conversation with the AI agent: with whom and how long
// ago, what it was about, the summary (or, while it is being written, the
// caller's last words), how it went as badges, and its outcome.
Item {
    id: blok

    required property KaartInhoud inhoud
    readonly property var gesprek: inhoud.laatste
    readonly property string samenvatting: gesprek ? KaartRegels.alinea(gesprek.samenvatting) : ""
    readonly property string intentie: gesprek ? KaartRegels.alinea(gesprek.intentie) : ""
    readonly property string uitkomst: gesprek ? KaartRegels.alinea(gesprek.uitkomst) : ""

    implicitHeight: kader.implicitHeight

    // A small spinner: an arc going round.
    component Draaier: Item {
        id: draaier
        implicitWidth: 12
        implicitHeight: 12
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: 1.6
                strokeColor: Rol.tekstMuted
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: draaier.width / 2
                    centerY: draaier.height / 2
                    radiusX: draaier.width / 2 - 1
                    radiusY: draaier.height / 2 - 1
                    startAngle: 0
                    sweepAngle: 270
                }
            }
        }
        RotationAnimation on rotation {
            running: Beweging.opScherm(draaier)
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }

    KaartBlok {
        id: kader
        width: blok.width
        padding: 14

        ColumnLayout {
            width: parent.width
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Symbool {
                    icon: "sparkles"
                    grootte: 11
                    color: Rol.tekstOranje
                }
                Text {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: KaartRegels.regel(blok.inhoud.aiKop)
                    font: Geist.font(13, Gewicht.W550)
                    color: Rol.tekstMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    text: blok.inhoud.aiTijd
                    font: Geist.font(12, Gewicht.W400)
                    color: Rol.tekstDimmed
                    textFormat: Text.PlainText
                }
            }

            Text {
                visible: blok.intentie !== ""
                Layout.fillWidth: true
                text: blok.intentie
                font: {
                    const f = Geist.font(15, Gewicht.W600)
                    f.letterSpacing = -0.18
                    return f
                }
                color: Rol.tekst
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            KiesbareTekst {
                visible: blok.samenvatting !== ""
                Layout.fillWidth: true
                text: blok.samenvatting
                font: Geist.font(13, Gewicht.W400)
                regelafstand: 3
            }

            // The summary is being written: what the caller said last meanwhile.
            ColumnLayout {
                visible: blok.samenvatting === "" && blok.inhoud.samenvattingWachten
                Layout.fillWidth: true
                spacing: 8

                RowLayout {
                    spacing: 6
                    Draaier {}
                    Text {
                        text: "Velmor maakt de samenvatting…"
                        font: Geist.font(13, Gewicht.W400)
                        color: Rol.tekstMuted
                        textFormat: Text.PlainText
                    }
                }
                Skelet {
                    Layout.fillWidth: true
                    hoogte: 8
                }
                Skelet {
                    breedte: 260
                    hoogte: 8
                }
                Repeater {
                    model: blok.inhoud.citaten
                    Text {
                        required property string modelData
                        Layout.fillWidth: true
                        text: "\u201C" + KaartRegels.alinea(modelData) + "\u201D"
                        font: Geist.font(13, Gewicht.W400)
                        color: Rol.tekstMuted
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: blok.inhoud.badges
                    Badge {
                        required property kaartBadge modelData
                        tekst: KaartRegels.regel(modelData.tekst)
                        icon: modelData.icon
                        kleur: modelData.toon
                    }
                }
            }

            RowLayout {
                visible: blok.uitkomst !== ""
                Layout.fillWidth: true
                spacing: 5
                Symbool {
                    Layout.alignment: Qt.AlignTop
                    icon: "arrow.turn.down.right"
                    grootte: 11
                    color: Rol.tekstMuted
                }
                Text {
                    Layout.fillWidth: true
                    text: blok.uitkomst
                    font: Geist.font(13, Gewicht.W400)
                    color: Rol.tekstMuted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
