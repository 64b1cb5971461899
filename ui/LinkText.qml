import QtQuick 2.5

// A clickable text in the catalogue's link colour that turns orange while the pointer is over it.
Text {
    id: root

    // Colour at rest and while hovered.
    property color linkColor: "#325A81"
    property color hoverColor: "#F86608"
    readonly property alias hovered: area.containsMouse

    signal clicked()

    color: area.containsMouse ? hoverColor : linkColor
    font.family: droidSans.name
    font.pixelSize: 14
    wrapMode: Text.WordWrap

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
