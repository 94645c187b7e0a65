pragma ComponentBehavior: Bound

import QtQuick
import VelmorCall.Theme
import VelmorCall.Onboarding

// The done step: what was set up, a row per topic with a tick or a dash.
Blok {
    id: stap

    required property OnboardingStaat staat

    Column {
        width: parent.width
        spacing: 12

        Repeater {
            model: stap.staat.samenvatting

            Row {
                id: rij
                required property var modelData
                width: parent.width
                spacing: 12

                Item {
                    width: 18
                    height: 20
                    Symbool {
                        anchors.centerIn: parent
                        icon: rij.modelData.icoon
                        grootte: 12
                        color: Merk.muted
                    }
                }
                Text {
                    width: 160
                    anchors.verticalCenter: parent.verticalCenter
                    text: rij.modelData.label
                    textFormat: Text.PlainText
                    font: Geist.font(13.5, Gewicht.W400)
                    color: Merk.muted
                }
                Text {
                    width: rij.width - 18 - 160 - 18 - 3 * 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: rij.modelData.waarde
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Geist.font(13.5, Gewicht.W500)
                    color: Merk.carbon
                }
                Symbool {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: rij.modelData.ok ? "checkmark.circle.fill" : "minus.circle"
                    grootte: 16
                    color: rij.modelData.ok ? "#15803D" : Merk.dust
                }
            }
        }
    }
}
