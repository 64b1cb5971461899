import QtQuick 2.5

// A price bound of the filter panel: whole roubles, at most 8 digits.
Rectangle {
    id: root

    property alias text: input.text
    readonly property alias input: input
    // What a screen reader says for the field ("Цена от", "Цена до").
    property string accessibleName: "Цена"

    signal accepted()

    width: 70
    height: 24
    color: "white"
    border.color: input.activeFocus ? "#F86608" : "#c9cfd6"

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        verticalAlignment: TextInput.AlignVCenter
        maximumLength: 8
        validator: RegExpValidator { regExp: /[0-9]{0,8}/ }
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName
        clip: true
        font.family: droidSans.name
        font.pixelSize: 12
        onAccepted: root.accepted()
    }
}
