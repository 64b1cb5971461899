import QtQuick 2.5

// A column heading of the product table.
Text {
    font.family: droidSans.name
    font.pixelSize: 12
    font.bold: true
    color: "#303030"
}
