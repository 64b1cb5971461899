import QtQuick 2.5

// A flat button of the filter panel: a brand choice or one of "Сбросить" and "Показать".
Rectangle {
    id: root

    property string text
    property color textColor: "black"
    property int pixelSize: 12

    signal clicked()

    // Reached by Tab, pressed by Enter or Space, read by a screen reader as what it shows.
    activeFocusOnTab: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()

    implicitWidth: label.implicitWidth

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.textColor
        font.family: droidSans.name
        font.pixelSize: root.pixelSize
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    FocusFrame {}
}
