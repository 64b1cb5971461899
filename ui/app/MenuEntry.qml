import QtQuick 2.5
import "../controls"

// One entry of the header's main menu: its text on the header colour, underlined while the
// entry is active and while the pointer is over it.
Rectangle {
    id: root

    property alias text: label.text
    property bool isActive: false
    readonly property bool hovered: area.containsMouse
    readonly property bool underlined: label.font.underline

    signal clicked()

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.onPressAction: clicked()

    width: label.contentWidth + 10
    height: 36
    color: "#F7F7F7"

    Text {
        id: label
        anchors.centerIn: parent
        color: "#325A81"
        font.family: droidSans.name
        font.pointSize: 12
        font.underline: root.isActive || root.hovered
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    FocusFrame {}
}
