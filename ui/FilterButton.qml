import QtQuick 2.5

// A flat button of the filter panel: a brand choice or one of "Сбросить" and "Показать".
Rectangle {
    id: root

    property string text
    property color textColor: "black"
    property int pixelSize: 12

    signal clicked()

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
}
