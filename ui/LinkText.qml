import QtQuick 2.5

// A clickable text link: link colour, accent colour while hovered, pointing hand, and an
// optional tooltip after a second's rest.
Text {
    id: root

    // Tooltip shown after the pointer rests on the link; empty for none.
    property string tooltip: ""
    // Colour at rest and while hovered.
    property color linkColor: "#325A81"
    property color hoverColor: "#F86608"
    readonly property bool hovered: linkArea.containsMouse

    signal clicked()

    color: hovered ? hoverColor : linkColor
    font.family: droidSans.name
    font.pixelSize: 14
    wrapMode: Text.WordWrap

    TooltipArea {
        id: linkArea
        text: root.tooltip
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
