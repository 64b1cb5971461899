import QtQuick 2.5
import QtQuick.Controls 1.4
import "../Format.js" as Format

// The current specification's lines outside the catalogue (work, delivery, other makers' goods),
// below its catalogue lines: each with a free title, unit, quantity and price without VAT, kept
// with the specification by the backend and never in the basket table. A line is stored when its
// editing ends; the last, empty row adds one.
Column {
    id: root

    // The Specifications object of the screen.
    property var specifications
    // Read once per change: every read of the backend's property converts it anew.
    readonly property var lines: specifications ? specifications.freeLines : []
    readonly property real total: {
        var sum = 0;
        for (var i = 0; i < lines.length; ++i)
            sum += Number(lines[i].cost);
        return sum;
    }

    function roubles(kopecks) {
        return (Number(kopecks) / 100).toLocaleString(Qt.locale("ru_RU"), "f", 2).replace(/\s/g, " ");
    }

    // Stores the line at `index` (lines.length: a new one); a refusal is shown under the lines.
    function store(index, title, measure, quantity, price) {
        var line = { title: title, measure: measure, quantity: quantity, price: price };
        var problem = index < lines.length ? specifications.updateFreeLine(index, line)
                                           : specifications.addFreeLine(line);
        problemText.text = problem;
        return problem === "";
    }

    spacing: 2

    Item { width: 1; height: 6 }

    component Cell: TextField {
        font.family: droidSans.name
        font.pixelSize: 12
        height: 24
    }

    Text {
        text: "Строки вне каталога — работы, доставка, товары других производителей"
        font.family: droidSans.name
        font.pixelSize: 12
        font.bold: true
        color: "#325A81"
    }

    Repeater {
        model: root.lines.length + 1
        Row {
            id: line
            objectName: "freeLine" + index
            readonly property bool isNew: index === root.lines.length
            readonly property var entry: isNew ? null : root.lines[index]
            spacing: 5

            function commit() {
                // A new line is stored once it has a title and a price.
                if (line.isNew && (titleCell.text.trim() === "" || priceCell.text.trim() === ""))
                    return;
                if (root.store(index, titleCell.text, measureCell.text, quantityCell.text, priceCell.text)
                        && line.isNew) {
                    titleCell.text = "";
                    measureCell.text = "";
                    quantityCell.text = "1";
                    priceCell.text = "";
                }
            }

            Text {
                width: 25
                anchors.verticalCenter: parent.verticalCenter
                text: line.isNew ? "+" : "в" + (index + 1)
                color: "#808080"
                font.family: droidSans.name
                font.pixelSize: 12
            }
            Cell {
                id: titleCell
                objectName: "freeLineTitle" + index
                width: Math.max(120, root.width - 25 - 60 - 60 - 90 - 90 - 25 - 30)
                placeholderText: line.isNew ? "Наименование новой строки" : ""
                text: line.entry ? line.entry.title : ""
                onEditingFinished: line.commit()
            }
            Cell {
                id: measureCell
                objectName: "freeLineMeasure" + index
                width: 60
                placeholderText: "шт"
                text: line.entry ? line.entry.measure : ""
                onEditingFinished: if (!line.isNew) line.commit()
            }
            Cell {
                id: quantityCell
                objectName: "freeLineQuantity" + index
                width: 60
                horizontalAlignment: TextInput.AlignRight
                validator: RegExpValidator { regExp: /\d{0,5}/ }
                text: line.entry ? String(line.entry.quantity) : "1"
                onEditingFinished: if (!line.isNew) line.commit()
            }
            Cell {
                id: priceCell
                objectName: "freeLinePrice" + index
                width: 90
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "цена без НДС"
                validator: RegExpValidator { regExp: /[\d ]{0,13}([.,]\d{0,2})?/ }
                text: line.entry ? root.roubles(line.entry.price_value).replace(/ /g, "") : ""
                onEditingFinished: line.commit()
            }
            Text {
                objectName: "freeLineCost" + index
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: line.entry ? Format.price(line.entry.cost, setting.isVat, false) : ""
                font.family: droidSans.name
                font.pixelSize: 12
            }
            Text {
                objectName: "freeLineRemove" + index
                width: 25
                anchors.verticalCenter: parent.verticalCenter
                visible: !line.isNew
                text: "✕"
                color: removeMouse.containsMouse ? "#F86608" : "#808080"
                font.pixelSize: 12
                MouseArea {
                    id: removeMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: problemText.text = root.specifications.removeFreeLine(index)
                }
            }
        }
    }

    Text {
        objectName: "freeLinesTotalText"
        visible: root.lines.length > 0
        text: "Вне каталога: " + root.lines.length + " — на " + Format.price(root.total, setting.isVat, false)
              + (setting.isVat ? " р с НДС" : " р без НДС") + "; в итоги коммерческого предложения входят"
        font.family: droidSans.name
        font.pixelSize: 12
    }
    Text {
        id: problemText
        objectName: "freeLinesProblemText"
        visible: text !== ""
        color: "#ff0000"
        font.family: droidSans.name
        font.pixelSize: 12
    }
}
