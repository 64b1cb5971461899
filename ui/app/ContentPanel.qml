import QtQuick 2.5

// Background of the main form's content panels (description, characteristics, designations,
// specifications). It takes the pointer, so the screen it covers gets no clicks or hovers.
Rectangle {
    color: "#E6F2FF"
    enabled: visible

    MouseArea {
        anchors.fill: parent
        // only keeps the pointer from the screens below
        Accessible.ignored: true
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = false
    }
}
