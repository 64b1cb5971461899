import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2

// A message whose answers are the program's own words ("Да" and "Позже", "Открыть настройки"),
// which the standard buttons of a message dialog cannot say. The last answer is the way out:
// Esc and closing the window give it too.
Dialog {
    id: root

    property string text
    // The buttons' texts, left to right.
    property var answers: []

    // Set once a button has answered, so that the closing is not taken for a second answer.
    property bool chosen: false

    signal answered(int index)

    function answer(index) {
        chosen = true;
        close();
        answered(index);
    }

    modality: Qt.WindowModal
    onVisibleChanged: {
        if (visible)
            chosen = false;
    }
    onRejected: {
        if (!chosen)
            answer(answers.length - 1);
    }

    contentItem: Rectangle {
        implicitWidth: 480
        implicitHeight: column.implicitHeight + 30
        color: "#ffffff"
        focus: true
        Keys.onEscapePressed: root.answer(root.answers.length - 1)

        Column {
            id: column
            x: 15
            y: 15
            width: parent.width - 30
            spacing: 15

            Text {
                objectName: "choiceText"
                width: parent.width
                wrapMode: Text.WordWrap
                text: root.text
                font.family: droidSans.name
                font.pixelSize: 13
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                Repeater {
                    model: root.answers
                    Button {
                        objectName: "choiceButton" + index
                        text: modelData
                        onClicked: root.answer(index)
                    }
                }
            }
        }
    }
}
