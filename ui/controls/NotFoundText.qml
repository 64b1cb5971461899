import QtQuick 2.5

// The two lines a screen shows instead of an empty list: a bold heading and a word-wrapped hint.
Column {
    id: root

    property string heading
    property string hint

    spacing: 5

    Text {
        width: root.width
        text: root.heading
        font.family: droidSans.name
        font.pixelSize: 16
        font.bold: true
        wrapMode: Text.WordWrap
        color: "#303030"
    }
    Text {
        width: root.width
        text: root.hint
        font.family: droidSans.name
        font.pixelSize: 14
        wrapMode: Text.WordWrap
        color: "#303030"
    }
}
