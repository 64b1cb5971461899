import QtQuick 2.5
import QtQuick.Controls 1.4
import ".."
import "../specifications"

// The dealer's customers over the quote form: pick one to edit or start a new one; a customer has
// a name, an ИНН, a contact and discount conditions — a brand and/or a category with a percent —
// that the quote applies line by line. Saving writes the customer with its conditions at once.
Rectangle {
    id: root

    // The Customers backend and the categories a condition can name ([{id, title, depth}]).
    property var customers
    property var categories: []
    // The customer being edited (id 0: a new one) and its conditions as edited.
    property var current: ({ id: 0, name: "", inn: "", contact: "", conditions: [] })
    property var conditions: []

    readonly property var brands: [{ id: 0, text: "Любой бренд" }, { id: 1, text: "НЕВК" }, { id: 3, text: "NEVK Kelvo" }]

    signal closed(var chosenId)

    function edit(customer) {
        current = customer || { id: 0, name: "", inn: "", contact: "", conditions: [] };
        conditions = current.conditions.slice();
        nameField.text = current.name;
        innField.text = current.inn;
        contactField.text = current.contact;
        problemText.text = "";
    }

    function categoryIndex(id) {
        for (var i = 0; i < categories.length; ++i) {
            if (categories[i].id === id)
                return i + 1;
        }
        return 0;
    }

    function setCondition(index, key, value) {
        var copy = conditions.slice();
        copy[index] = Object.assign({}, copy[index]);
        copy[index][key] = value;
        if (key === "categoryId")
            copy[index].categoryTitle = value ? categories[categoryIndex(value) - 1].title : "";
        conditions = copy;
    }

    function save() {
        var result = customers.save({ id: current.id, name: nameField.text, inn: innField.text,
                                      contact: contactField.text, conditions: conditions });
        problemText.text = result.ok ? "" : result.message;
        if (result.ok)
            root.closed(result.id);
    }

    color: "#ffffff"
    border.color: "#c0c0c0"
    width: 640
    height: content.height + 30
    visible: false

    Column {
        id: content
        x: 15
        y: 15
        width: parent.width - 30
        spacing: 8

        Text {
            text: "Заказчики и их условия"
            font.family: droidSans.name
            font.pixelSize: 16
            font.bold: true
        }
        Row {
            spacing: 10
            ComboBox {
                id: picker
                objectName: "customerPicker"
                width: 300
                model: ["Новый заказчик"].concat(root.customers ? root.customers.list.map(function (c) { return c.name; }) : [])
                onActivated: root.edit(index === 0 ? null : root.customers.list[index - 1])
            }
            BasketButton {
                objectName: "customerDeleteButton"
                width: 90
                color: "grey"
                text: "Удалить"
                visible: root.current.id > 0
                onClicked: {
                    if (root.customers.remove(root.current.id))
                        root.edit(null);
                    picker.currentIndex = 0;
                }
            }
        }
        LabeledField { id: nameField; objectName: "customerNameField"; width: parent.width; label: "Название" }
        Row {
            spacing: 10
            LabeledField { id: innField; objectName: "customerInnField"; width: 200; label: "ИНН" }
            LabeledField { id: contactField; objectName: "customerContactField"; width: content.width - 210; label: "Контакт" }
        }
        Text {
            text: "Условия: скидка на бренд и/или категорию (ближайшая к товару категория важнее; своя скидка строки — важнее всех)"
            width: parent.width
            wrapMode: Text.WordWrap
            color: "#606060"
            font.family: droidSans.name
            font.pixelSize: 12
        }
        Repeater {
            model: root.conditions.length
            Row {
                objectName: "customerCondition" + index
                spacing: 8
                // The row, apart from the combo boxes' own "index" argument.
                readonly property int row: index
                readonly property var condition: root.conditions[index]
                ComboBox {
                    objectName: "conditionBrand" + index
                    width: 130
                    model: root.brands.map(function (b) { return b.text; })
                    currentIndex: Math.max(0, root.brands.map(function (b) { return b.id; }).indexOf(condition.brand))
                    onActivated: root.setCondition(row, "brand", root.brands[index].id)
                }
                ComboBox {
                    objectName: "conditionCategory" + index
                    width: 300
                    model: ["Любая категория"].concat(root.categories.map(function (c) {
                        return (c.depth > 0 ? "    " : "") + c.title;
                    }))
                    currentIndex: root.categoryIndex(condition.categoryId)
                    onActivated: root.setCondition(row, "categoryId", index === 0 ? 0 : root.categories[index - 1].id)
                }
                TextField {
                    objectName: "conditionPercent" + index
                    width: 60
                    font.family: droidSans.name
                    text: String(condition.percent).replace(".", ",")
                    validator: RegExpValidator { regExp: /[-−]?\d{0,3}([.,]\d{0,2})?/ }
                    onEditingFinished: root.setCondition(row, "percent", text)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%   ✕"
                    font.family: droidSans.name
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            var copy = root.conditions.slice();
                            copy.splice(row, 1);
                            root.conditions = copy;
                        }
                    }
                }
            }
        }
        BasketButton {
            objectName: "conditionAddButton"
            width: 150
            color: "grey"
            text: "Добавить условие"
            onClicked: root.conditions = root.conditions.concat([{ brand: 0, categoryId: 0, categoryTitle: "", percent: 0 }])
        }
        Text {
            id: problemText
            objectName: "customerProblemText"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.WordWrap
            color: "#ff0000"
            font.family: droidSans.name
            font.pixelSize: 13
        }
        Row {
            spacing: 10
            BasketButton {
                objectName: "customerSaveButton"
                width: 160
                text: "Сохранить и выбрать"
                onClicked: root.save()
            }
            BasketButton {
                objectName: "customerCloseButton"
                width: 79
                color: "grey"
                text: "Закрыть"
                onClicked: root.closed(-1)
            }
        }
    }
}
