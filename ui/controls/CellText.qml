import QtQuick 2.5

// A plain cell of the product table.
Text {
    font.family: droidSans.name
    font.pixelSize: 12
    color: "#303030"
    elide: Text.ElideRight
}
