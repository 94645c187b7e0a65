import QtQuick
import VelmorCall.Theme
import VelmorCall.Card
import VelmorCall.Onboarding

// The welcome page over the whole window: the field of squares, a sample
// caller card that fades out at its foot and takes no input, the two-line
// headline and the start button.
Rectangle {
    id: pagina

    required property OnboardingStaat staat

    color: "#FFFFFF"
    clip: true

    Blokjesveld {
        id: veld
        anchors.fill: parent
        enabled: false
    }

    // The sample card, 440 wide with its shadow, scaled to 0.6 from its top
    // left, in a frame of 304 × 490 whose lower 28 % fades into the page.
    Item {
        id: kader
        x: 540
        y: 90
        width: 304
        height: 490
        clip: true

        Item {
            width: 440
            height: kaart.implicitHeight
            scale: 0.6
            transformOrigin: Item.TopLeft

            Item {
                anchors.fill: parent
                Schaduw {
                    kleur: Qt.rgba(26 / 255, 26 / 255, 26 / 255, 0.16)
                    straal: 16
                    dy: 12
                    hoek: KaartMaat.hoek
                }
            }
            CallerCard {
                id: kaart
                width: 440
                lijn: pagina.staat.voorbeeldLijn
                diensten: pagina.staat.kaartDiensten
                Rol.weergave: "licht"
            }
        }
        Uitvloei {
            anchors.fill: parent
            veld: Qt.size(pagina.width, pagina.height)
            plek: Qt.point(kader.x, kader.y)
            vanaf: 0.72
        }
        // Nothing on the card reaches the pointer: no press, no hover. (A
        // disabled card would look faded, and Qt 6.4 still shows hover on it.)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }

    Column {
        x: 56
        y: 52
        width: pagina.width - 112
        height: pagina.height - 52 - 60

        VelmorMerk {
            width: 24 * 230 / 66
            height: 24
            kleur: Merk.carbon
        }
        Item {
            width: 1
            height: parent.height - 24 - onder.height
        }
        Column {
            id: onder
            width: parent.width

            Text {
                text: "Velmor Call instellen"
                textFormat: Text.PlainText
                font: Geist.font(13, Gewicht.W550)
                color: Merk.oranjeTekst
            }
            Item {
                width: 1
                height: 14
            }
            Text {
                text: "Weet wie er belt."
                textFormat: Text.PlainText
                font: {
                    const f = Geist.font(48, Gewicht.W600)
                    f.letterSpacing = -1.7
                    return f
                }
                color: Merk.carbon
            }
            Text {
                text: "Voor je opneemt."
                textFormat: Text.PlainText
                font: {
                    const f = Geist.font(48, Gewicht.W600)
                    f.letterSpacing = -1.7
                    return f
                }
                color: Merk.cayenne
            }
            Item {
                width: 1
                height: 18
            }
            Text {
                id: intro
                width: 420
                text: "In een paar stappen koppel je Velmor Call aan je telefoon en aan Velmor. Daarna verschijnt bij elk gesprek een kaart met alles wat je over de beller wilt weten."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Geist.font(15, Gewicht.W400)
                color: Merk.muted

                // Four points between the lines.
                lineHeightMode: Text.FixedHeight
                lineHeight: regelMaat.height + 4

                FontMetrics {
                    id: regelMaat
                    font: intro.font
                }
            }
            Item {
                width: 1
                height: 32
            }
            Row {
                spacing: 16

                PilKnop {
                    anchors.verticalCenter: parent.verticalCenter
                    tekst: "Aan de slag"
                    groot: true
                    pijl: true
                    onClicked: pagina.staat.ga(OnboardingStap.Telefonie)

                    Rectangle {
                        width: 24
                        height: 24
                        radius: 12
                        color: Qt.rgba(1, 1, 1, 0.2)
                        Symbool {
                            anchors.centerIn: parent
                            icon: "arrow.up.right"
                            grootte: 10
                            font.weight: Font.DemiBold
                            color: "#FFFFFF"
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Duurt ongeveer twee minuten"
                    textFormat: Text.PlainText
                    font: Geist.font(13, Gewicht.W400)
                    color: Merk.dust
                }
            }
        }
    }

    Trapje {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
    }
}
