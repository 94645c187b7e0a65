import QtQuick
import VelmorCall.Theme

// The root of the onboarding and settings windows: the canvas colour, and
// the light scheme forced on everything inside, so the card's small views
// in a window never follow a dark desktop.
Rectangle {
    color: Merk.canvas
    Rol.weergave: "licht"
}
