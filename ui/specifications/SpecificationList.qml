import QtQuick 2.5
import QtQuick.Controls 1.4
import ".."
import "../Format.js" as Format

// "Мои спецификации": every saved specification with its rows, total and last change; open,
// rename, copy or delete one (deleting asks first).
PanelFrame {
    id: root

    // The store object (Specifications) the list reads and changes.
    property var specifications
    property var entries: []
    // The row being renamed, -1 for none.
    property int renaming: -1

    signal openRequested(var id)

    title: "Мои спецификации"
    panelWidth: 900
    panelHeight: 480

    function open() {
        reload();
        visible = true;
        forceActiveFocus();
    }
    function reload() {
        renaming = -1;
        entries = specifications.list();
    }
    function finishRename(index, name) {
        if (specifications.rename(entries[index].id, name))
            reload();
    }

    // Esc ends a renaming first, then closes the list.
    function dismiss() {
        if (renaming >= 0)
            renaming = -1;
        else
            visible = false;
    }

    Item {
        id: header
        width: parent.width
        height: 20
        HeaderText { x: 0; text: "Название" }
        HeaderText { x: nameWidth.width + 5; text: "Заказчик" }
        HeaderText { x: counts.x + 5; width: 45; horizontalAlignment: Text.AlignRight; text: "Строк" }
        HeaderText { x: counts.x + 55; width: 100; horizontalAlignment: Text.AlignRight; text: "Сумма, р" }
        HeaderText { x: counts.x + 165; text: "Изменена" }
        Item { id: nameWidth; width: header.width - 690 }
        // Where the columns after the customer's begin.
        Item { id: counts; x: nameWidth.width + 135 }
    }

    Text {
        objectName: "noSavedText"
        anchors.top: header.bottom
        anchors.topMargin: 10
        visible: root.entries.length === 0
        text: "Сохранённых спецификаций нет"
        font.family: droidSans.name
        font.pixelSize: 13
    }

    ScrollView {
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.bottomMargin: 10
        width: parent.width

        ListView {
            id: list
            objectName: "savedList"
            model: root.entries
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                objectName: "savedRow" + index
                width: list.width
                height: 30
                color: rowMouse.containsMouse ? "#dfe2e9" : "#ffffff"

                MouseArea { id: rowMouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }

                CellText {
                    objectName: "savedName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: nameWidth.width
                    visible: root.renaming !== index
                    text: modelData.name
                    color: modelData.cleared ? "#808080" : "#325A81"

                    TooltipArea {
                        text: (modelData.catalogueDate ? "Цены каталога на " + modelData.catalogueDate : "")
                              + (modelData.note ? (modelData.catalogueDate ? "\n" : "") + modelData.note : "")
                    }
                }
                TextField {
                    id: renameField
                    objectName: "renameField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: nameWidth.width
                    visible: root.renaming === index
                    font.family: droidSans.name
                    font.pixelSize: 12
                    onAccepted: root.finishRename(index, text)
                    onVisibleChanged: {
                        if (visible) {
                            text = modelData.name;
                            forceActiveFocus();
                            selectAll();
                        }
                    }
                }
                CellText {
                    objectName: "savedCustomer"
                    x: nameWidth.width + 5; width: 130
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.customer
                }
                CellText {
                    x: counts.x + 5; width: 45
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: modelData.rows
                }
                CellText {
                    objectName: "savedTotal"
                    x: counts.x + 55; width: 100
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: Format.price(modelData.total, setting.isVat, false)
                }
                CellText {
                    x: counts.x + 165; width: 100
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.changed
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    BasketButton {
                        objectName: "openSavedButton"
                        width: 62
                        text: "Открыть"
                        onClicked: root.openRequested(modelData.id)
                    }
                    BasketButton {
                        objectName: "renameSavedButton"
                        width: 62
                        color: "#325A81"
                        text: root.renaming === index ? "Готово" : "Имя…"
                        onClicked: {
                            if (root.renaming === index)
                                root.finishRename(index, renameField.text);
                            else
                                root.renaming = index;
                        }
                    }
                    BasketButton {
                        objectName: "duplicateSavedButton"
                        width: 50
                        color: "#325A81"
                        text: "Копия"
                        onClicked: {
                            if (root.specifications.duplicate(modelData.id))
                                root.reload();
                        }
                    }
                    BasketButton {
                        objectName: "deleteSavedButton"
                        width: 62
                        color: "red"
                        text: "Удалить"
                        onClicked: {
                            deleteQuestion.target = modelData.id;
                            deleteQuestion.ask("Удаление", "Удалить спецификацию «" + modelData.name + "»?",
                                               ["Удалить", "Отмена"]);
                        }
                    }
                }
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        spacing: 10
        BasketButton {
            objectName: "closeSavedListButton"
            width: 90
            color: "grey"
            text: "Закрыть"
            onClicked: root.visible = false
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.specifications ? root.specifications.status : ""
            color: "#606060"
            font.family: droidSans.name
            font.pixelSize: 12
        }
    }

    QuestionPanel {
        id: deleteQuestion
        objectName: "deleteQuestion"
        property var target
        parent: root
        onAnswered: {
            if (index === 0 && root.specifications.remove(target))
                root.reload();
        }
    }
}
