import QtQuick 2.5

// A rounded navigation button of the catalogue's navigation bar: an icon and a label that turn
// orange while hovered, with a tooltip.
Rectangle {
    id: root

    property string text
    property string icon
    property string hoverIcon
    property string tooltip

    signal clicked()

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text !== "" ? text : tooltip
    Accessible.onPressAction: clicked()

    height: 22
    radius: 8
    color: "#dfe2e9"

    Row {
        anchors.centerIn: parent
        spacing: 5

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            source: area.containsMouse ? root.hoverIcon : root.icon
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: area.containsMouse ? "#F86608" : "#6d6d6d"
            font.family: droidSans.name
            font.pixelSize: 12
        }
    }

    TooltipArea {
        id: area
        text: root.tooltip
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    FocusFrame {}
}
