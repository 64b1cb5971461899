import QtQuick 2.5
import ".."

// "Сохранить как…": the name (the date and the first product's title unless the user types
// another), an optional customer and note.
PanelFrame {
    id: root

    signal accepted(string name, string customer, string note)
    signal canceled()

    title: "Сохранить спецификацию как…"
    panelWidth: 460
    panelHeight: 270

    function open(defaultName) {
        nameField.text = defaultName;
        customerField.text = "";
        noteField.text = "";
        visible = true;
        nameField.field.forceActiveFocus();
        nameField.field.selectAll();
    }

    function cancel() {
        visible = false;
        canceled();
    }
    function dismiss() {
        cancel();
    }

    function accept() {
        visible = false;
        accepted(nameField.text, customerField.text, noteField.text);
    }

    Column {
        width: parent.width
        spacing: 8
        LabeledField { id: nameField; objectName: "saveName"; width: parent.width; label: "Название" }
        LabeledField { id: customerField; objectName: "saveCustomer"; width: parent.width; label: "Заказчик" }
        LabeledField { id: noteField; objectName: "saveNote"; width: parent.width; label: "Примечание" }
    }
    Connections {
        target: nameField.field
        function onAccepted() { root.accept(); }
    }
    Row {
        anchors.bottom: parent.bottom
        spacing: 10
        BasketButton {
            objectName: "saveAsConfirmButton"
            width: 110
            text: "Сохранить"
            onClicked: root.accept()
        }
        BasketButton {
            objectName: "saveAsCancelButton"
            width: 90
            color: "grey"
            text: "Отмена"
            onClicked: root.cancel()
        }
    }
}
