import QtQuick 2.5

// The rounded text button of the basket screen and its save panel.
Rectangle {
    id: root

    property alias text: label.text

    signal clicked()

    height: 22
    radius: 8
    color: "#F86608"
    opacity: mouseArea.pressed ? 0.8 : 1

    Text {
        id: label
        anchors.centerIn: parent
        color: "#ffffff"
        font.family: droidSans.name
        font.pixelSize: 12
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
