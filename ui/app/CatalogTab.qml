import QtQuick 2.5
import "../controls"

// One tab of the catalogue tab bar. Inactive tabs are grey with a thin border; the active one
// loses its border and gets a dark bar along its top edge. A tab tied to a `panel` is active
// exactly while that panel is shown: making the tab inactive hides the panel and hiding the
// panel makes the tab inactive.
Rectangle {
    id: root

    property alias text: label.text
    property bool isActive: false
    // The colour the tab takes when it becomes active (the first tab is white).
    property color activeColor: "#E5F2FF"
    readonly property color inactiveColor: "#F0F0F0"
    // The content panel this tab shows, or null for the "view" tab.
    property Item panel: null

    signal clicked()

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.onPressAction: clicked()

    width: label.contentWidth + 22
    height: 36
    color: inactiveColor
    border.width: isActive ? 0 : 1
    border.color: "#DFDFDF"

    property bool completed: false

    Component.onCompleted: {
        color = isActive ? activeColor : inactiveColor
        completed = true
    }
    onIsActiveChanged: {
        if (!completed)
            return
        color = isActive ? activeColor : inactiveColor
        if (panel && panel.visible !== isActive)
            panel.visible = isActive
    }

    Connections {
        target: root.panel
        ignoreUnknownSignals: true
        function onVisibleChanged() {
            if (root.isActive !== root.panel.visible)
                root.isActive = root.panel.visible
        }
    }

    Rectangle {
        objectName: "activeBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 3
        color: "#173B77"
        visible: root.isActive
    }

    Text {
        id: label
        anchors.centerIn: parent
        color: "#424243"
        font.family: droidSans.name
        font.pointSize: 10
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    FocusFrame {}
}
