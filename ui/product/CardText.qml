import QtQuick 2.5

// A line of the product card's right-hand column: 14 px, or 12 px for the detail lines.
Text {
    property bool small: false

    width: 280
    font.family: droidSans.name
    font.pixelSize: small ? 12 : 14
    wrapMode: Text.WordWrap
    color: "#303030"
}
