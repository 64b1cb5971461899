import QtQuick 2.5
import QtQuick.Controls 1.4

// Progress panel: an optional title, a "please wait" line and a progress bar whose maximum and
// value the embedder sets.
Item {
    id: root

    property string title: ""
    property alias progressBar: progressBar

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
        border.color: "#000000"
        border.width: 1
    }

    Item {
        id: titleStrip
        objectName: "progressTitleStrip"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        height: 20
        visible: root.title !== ""

        Text {
            objectName: "progressTitleText"
            anchors.centerIn: parent
            text: root.title
            font.family: droidSans.name
            font.pixelSize: 20
        }
    }

    Column {
        anchors.top: titleStrip.visible ? titleStrip.bottom : parent.top
        anchors.topMargin: 15
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        spacing: 10

        Text {
            text: "Подождите, пожалуйста..."
            font.family: droidSans.name
            font.pixelSize: 12
        }
        ProgressBar {
            id: progressBar
            objectName: "progressBar"
            width: 470
            minimumValue: 0
        }
    }
}
