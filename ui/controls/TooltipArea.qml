import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Private 1.0

// A mouse area that shows `text` as a tooltip once the pointer has rested on it for a second.
// Embedders add their own click, enter and exit handlers and cursor shape.
MouseArea {
    id: root

    // The tooltip text; an empty text shows no tooltip.
    property string text: ""

    anchors.fill: parent
    hoverEnabled: enabled

    onExited: Tooltip.hideText()
    onCanceled: Tooltip.hideText()
    onTextChanged: {
        if (text === "" && containsMouse)
            Tooltip.hideText()
    }

    Timer {
        id: tooltipTimer
        objectName: "tooltipTimer"
        interval: 1000
        repeat: false
        running: root.enabled && root.containsMouse && root.text !== ""
        onTriggered: Tooltip.showText(root, Qt.point(root.mouseX, root.mouseY), root.text)
    }
}
