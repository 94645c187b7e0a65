import QtQuick

// The placeholder while the caller is looked up. Its views come with the card's sections; until then it
// adds nothing to the card.
Item {
    // The card it belongs to: its line, its fold-out flags and flash().
    required property Item kaart
}
