import QtQuick 2.5
import QtQuick.Controls 1.4
import "../controls"

// Progress panel: an optional title, a "please wait" line and a progress bar whose maximum and
// value the embedder sets.
Item {
    id: root

    property string title: ""
    // The bar's range and value, set by the embedder.
    readonly property QtObject progressBar: QtObject {
        id: progressBar
        property real minimumValue: 0
        property real maximumValue: 1
        property real value: 0
    }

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
        // The bar is made when the panel is first shown (a panel may never be); until then
        // and after, it shows what `progressBar` holds.
        DeferredItem {
            width: 470
            height: item ? item.implicitHeight : 0
            component: Component {
                ProgressBar {
                    objectName: "progressBar"
                    minimumValue: progressBar.minimumValue
                    maximumValue: progressBar.maximumValue
                    value: progressBar.value
                }
            }
        }
    }
}
