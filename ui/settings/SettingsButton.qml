import QtQuick 2.5
import "../controls"

// A grey rounded button of the settings page. With `labelOnly` only its label takes clicks.
Rectangle {
    id: root

    property alias text: label.text
    property bool labelOnly: false

    signal clicked()

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()

    height: 30
    radius: 10
    color: area.pressed ? "#6f6f6f" : "gray"
    border.color: "#888"

    Text {
        id: label
        anchors.centerIn: parent
        color: "#ffffff"
        font.family: droidSans.name
        font.pixelSize: 13
    }

    MouseArea {
        id: area
        x: root.labelOnly ? label.x : 0
        y: root.labelOnly ? label.y : 0
        width: root.labelOnly ? label.width : root.width
        height: root.labelOnly ? label.height : root.height
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    FocusFrame {}
}
