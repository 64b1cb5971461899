import QtQuick 2.9

// The quantity of a basket line: whole numbers from 0 up, at most five digits. `edited` reports
// only the user's own changes, never a text set by the program.
TextInput {
    id: root

    signal edited(string text)

    maximumLength: 5
    validator: RegExpValidator { regExp: /[0-9]{0,5}/ }
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: "Количество"
    verticalAlignment: TextInput.AlignVCenter
    font.family: droidSans.name
    onTextEdited: root.edited(text)
}
