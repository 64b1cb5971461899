import QtQuick 2.5
import QtQuick.Controls 1.4

// The quote's lines and totals as they will be written (QuoteMaker.preview()): each line with its
// price, its discount (its own, the customer's condition or the general one) and its sum; the
// discount of a line can be typed here, which makes it the line's own.
Column {
    id: root

    // The preview map: {ok, message, number, lines, totals}.
    property var preview: ({})
    // The lines' own discounts typed here, by line key.
    property var lineDiscounts: ({})
    readonly property var lines: preview.lines || []

    signal discountEdited(string key, string text)

    spacing: 4

    component Head: Text {
        font.family: droidSans.name
        font.pixelSize: 11
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    component Cell: Text {
        font.family: droidSans.name
        font.pixelSize: 11
        elide: Text.ElideRight
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    // Column widths: №, article, title (the rest), unit, quantity, price, discount, discounted, sum.
    readonly property var widths: [24, 70, 0, 40, 45, 75, 55, 75, 85]
    function columnWidth(column) {
        if (column !== 2)
            return widths[column];
        var fixed = 0;
        for (var i = 0; i < widths.length; ++i)
            fixed += widths[i];
        return Math.max(100, root.width - fixed - 8 * 4);
    }

    Row {
        spacing: 4
        Repeater {
            model: ["№", "Артикул", "Наименование", "Ед.", "Кол-во", "Цена", "Скидка %", "Со скидкой", "Сумма"]
            Head { width: root.columnWidth(index); text: modelData }
        }
    }
    ListView {
        id: list
        objectName: "quotePreviewList"
        width: root.width
        height: Math.min(contentHeight, 260)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.lines
        delegate: Row {
            objectName: "quotePreviewRow" + index
            height: 26
            spacing: 4
            readonly property var line: modelData
            Cell { width: root.columnWidth(0); text: line.number; horizontalAlignment: Text.AlignRight }
            Cell {
                width: root.columnWidth(1)
                text: line.article
                color: line.outside ? "#F86608" : "black"
                horizontalAlignment: Text.AlignRight
            }
            Cell { width: root.columnWidth(2); text: line.title; color: "#325A81" }
            Cell { width: root.columnWidth(3); text: line.measure }
            Cell { width: root.columnWidth(4); text: line.quantity; horizontalAlignment: Text.AlignRight }
            Cell { width: root.columnWidth(5); text: line.price; horizontalAlignment: Text.AlignRight }
            TextField {
                objectName: "quoteLineDiscountField" + index
                width: root.columnWidth(6)
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                enabled: line.hasPrice
                horizontalAlignment: TextInput.AlignRight
                font.family: droidSans.name
                font.pixelSize: 11
                // The line's own discount, or the one it gets shown in grey as the hint.
                text: root.lineDiscounts[line.key] !== undefined ? root.lineDiscounts[line.key] : ""
                placeholderText: line.hasPrice ? line.discount : ""
                validator: RegExpValidator { regExp: /[-−]?\d{0,3}([.,]\d{0,2})?/ }
                onEditingFinished: root.discountEdited(line.key, text)
            }
            Cell {
                width: root.columnWidth(7)
                text: line.discounted || ""
                horizontalAlignment: Text.AlignRight
            }
            Cell {
                objectName: "quotePreviewSum" + index
                width: root.columnWidth(8)
                text: line.sum || ""
                horizontalAlignment: Text.AlignRight
            }
        }
    }
    Text {
        width: root.width
        visible: root.lines.length > 0
        text: "Скидка строки: пусто — по условиям заказчика или общая (серым), число — своя для этой строки"
        color: "#808080"
        font.family: droidSans.name
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "quotePreviewTotals"
        width: root.width
        visible: root.preview.ok === true
        horizontalAlignment: Text.AlignRight
        font.family: droidSans.name
        font.pixelSize: 12
        font.bold: true
        text: root.preview.totals ? "Итого без НДС: " + root.preview.totals.withoutVat + "   НДС 20 %: "
                                    + root.preview.totals.vat + "   Итого с НДС: " + root.preview.totals.withVat : ""
    }
    Text {
        objectName: "quotePreviewWords"
        width: root.width
        visible: text !== ""
        wrapMode: Text.WordWrap
        font.family: droidSans.name
        font.pixelSize: 12
        text: root.preview.totals ? root.preview.totals.words : ""
    }
    Text {
        width: root.width
        visible: text !== ""
        wrapMode: Text.WordWrap
        font.family: droidSans.name
        font.pixelSize: 11
        text: root.preview.totals ? root.preview.totals.note : ""
    }
}
