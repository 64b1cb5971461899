import QtQuick 2.5
import ".."

// A white panel over the specification screen with a title and a grey shade behind it that keeps
// the screen's own input away while it is up. Put it over the screen with `parent`.
Item {
    id: root

    // The panel's heading.
    property string title
    // The panel's size; the shade fills whatever `parent` is.
    property int panelWidth: 420
    property int panelHeight: 240
    default property alias content: body.data

    anchors.fill: parent
    visible: false
    z: 100

    // What Esc does while the panel is up, wherever the keyboard focus is: it closes the panel.
    function dismiss() {
        visible = false;
    }

    EscapeCloses {
        panel: root
        onCloseRequested: root.dismiss()
    }

    Rectangle {
        anchors.fill: parent
        color: "grey"
        opacity: 0.5
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel.accepted = true
        }
    }

    Rectangle {
        id: frame
        anchors.centerIn: parent
        width: Math.min(root.panelWidth, root.width - 20)
        height: Math.min(root.panelHeight, root.height - 20)
        color: "#ffffff"

        Text {
            id: heading
            x: 15
            y: 15
            text: root.title
            font.family: droidSans.name
            font.pixelSize: 16
        }

        Item {
            id: body
            anchors.top: heading.bottom
            anchors.topMargin: 15
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 15
        }
    }
}
