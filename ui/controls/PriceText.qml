import QtQuick 2.5
import "../Format.js" as Format

// A stored price shown with or without VAT as the user has chosen, in the Russian number format.
Text {
    // Hundredths of a rouble without VAT; empty or 0 for no price.
    property var priceValue
    // Whether a missing price reads " - " (tables) or 0,00 (the product card).
    property bool dashWhenEmpty: true

    text: Format.price(priceValue, setting.isVat, dashWhenEmpty)
    font.family: droidSans.name
}
