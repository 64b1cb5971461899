import QtQuick 2.5
import QtQuick.Controls 1.4

// A caption with a one-line text field under it.
Column {
    id: root

    property string label
    property alias text: field.text
    property alias field: field

    spacing: 3

    Text {
        text: root.label
        color: "#606060"
        font.family: droidSans.name
        font.pixelSize: 12
    }
    TextField {
        id: field
        objectName: root.objectName + "Input"
        width: root.width
        Accessible.name: root.label
        font.family: droidSans.name
        font.pixelSize: 13
    }
}
