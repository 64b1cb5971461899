import QtQuick 2.5
import ".."

// A question with up to three answers; `answered` gives the index of the button pressed
// (the last one is the way out and also answers Escape).
PanelFrame {
    id: root

    property string question
    property var answers: []

    signal answered(int index)

    panelWidth: 440
    panelHeight: 150

    function ask(title, text, answerTexts) {
        root.title = title;
        question = text;
        answers = answerTexts;
        visible = true;
        forceActiveFocus();
    }

    function answer(index) {
        visible = false;
        answered(index);
    }

    function dismiss() {
        answer(answers.length - 1);
    }

    Text {
        objectName: "questionText"
        width: parent.width
        text: root.question
        wrapMode: Text.WordWrap
        font.family: droidSans.name
        font.pixelSize: 13
    }
    Row {
        anchors.bottom: parent.bottom
        spacing: 10
        Repeater {
            model: root.answers
            BasketButton {
                objectName: "questionButton" + index
                width: 130
                color: index === root.answers.length - 1 ? "grey" : "#F86608"
                text: modelData
                onClicked: root.answer(index)
            }
        }
    }
}
