import QtQuick
import VelmorCall

// The frosted material under the card. A Linux desktop gives a window no
// blur of what lies behind it, so this is an opaque stand-in in the
// material's average colour: dark for the dark scheme, light otherwise.
Rectangle {
    color: Rol.donker ? "#262626" : "#F2F2F2"
}
