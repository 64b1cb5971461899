import QtQuick 2.5

// A search line: text with a placeholder and, while it holds text, a close icon that empties it.
Rectangle {
    id: root

    property alias text: input.text
    property string placeholder: "Наименование или артикул"
    property int closeWidth: 20
    property int closeHeight: 20
    readonly property alias input: input

    signal accepted()

    color: "white"
    border.color: input.activeFocus ? "#F86608" : "#c9cfd6"
    radius: 2

    TextInput {
        id: input
        objectName: "searchInput"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        clip: true
        font.family: droidSans.name
        font.pixelSize: 16
        color: "#303030"
        onAccepted: root.accepted()
    }

    Text {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text.length === 0
        text: root.placeholder
        color: "#9aa3ad"
        font: input.font
        elide: Text.ElideRight
    }

    Image {
        objectName: "searchClearIcon"
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: root.closeWidth
        height: root.closeHeight
        visible: input.text.length > 0
        source: "qrc:/content/close.png"

        Accessible.role: Accessible.Button
        Accessible.name: "Очистить поле"
        Accessible.onPressAction: input.text = ""

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: input.text = ""
        }
    }
}
