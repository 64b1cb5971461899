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

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: clicked()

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

    FocusFrame {}
}
