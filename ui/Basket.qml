import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import "DbConnect.js" as DbConnect
import "Basket.js" as Store
import "Format.js" as Format
import "specifications"
import "choosing"

// The specification screen: the basket's rows with article, unit, quantity, price and cost, the
// totals with and without VAT, volume, weight and units, deletion of the ticked rows, clearing,
// and the export to a workbook. Every show and hide rebuilds the list from the basket store.
Item {
    id: root

    // The rows shown: every column of the basket table, plus whether the row is ticked
    // (isChecked) and whether its price, weight and volume are set (hasPrice, hasWeight, hasVolume).
    property ListModel productListModel: ListModel {}
    // Product ids of the ticked rows.
    property var deleteProduct: []
    // Number of ticked rows.
    property int countCheck: 0

    // Set once the document is complete: the initial visibility is not a show or a hide.
    property bool completed: false

    // Column titles are centred over their cells; the cells of a row are centred in its height.
    component ColumnTitle: HeaderText {
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideNone
    }
    component RowCell: CellText {
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
    }
    component PanelText: Text {
        font.family: droidSans.name
        font.pixelSize: 14
    }

    function isSet(value) {
        return value !== undefined && value !== null && value !== "";
    }

    // The store hands over rows with NULLs, which a list model cannot hold: keep them as flags.
    function listRow(row) {
        return {
            basket_id: row.basket_id,
            product_id: row.product_id,
            quantity: row.quantity,
            title: String(row.title),
            measure: String(row.measure),
            price_value: isSet(row.price_value) ? Number(row.price_value) : 0,
            weight: isSet(row.weight) ? Number(row.weight) : 0,
            volume: isSet(row.volume) ? Number(row.volume) : 0,
            hasPrice: isSet(row.price_value),
            hasWeight: isSet(row.weight),
            hasVolume: isSet(row.volume),
            isChecked: false,
            package_quantity: 0
        };
    }

    // The catalogue's package quantities of the rows, read in one query, for the rounding notes;
    // set on the rows before they go into the model.
    function readPackages(rows) {
        var ids = rows.map(function (row) { return row.product_id; });
        if (ids.length === 0 || typeof fileManager === "undefined" || !fileManager)
            return;
        DbConnect.getDatabase(fileManager.dbName);
        var packages = DbConnect.getPackageQuantities(ids);
        for (var j = 0; j < rows.length; ++j) {
            var pack = packages[rows[j].product_id];
            if (pack)
                rows[j].package_quantity = Number(pack);
        }
    }

    // The product as the store takes it, NULLs restored.
    function productOf(row) {
        return {
            product_id: row.product_id,
            title: row.title,
            measure: row.measure,
            price_value: row.hasPrice ? row.price_value : null,
            weight: row.hasWeight ? row.weight : null,
            volume: row.hasVolume ? row.volume : null
        };
    }

    function updateTable() {
        productListModel.clear();
        if (typeof fileManager !== "undefined" && fileManager) {
            // Handed to the model at once: one insertion for the list instead of one per row.
            var rows = [];
            Store.getProductsFrombasket({ append: function (row) { rows.push(listRow(row)); } });
            readPackages(rows);
            productListModel.append(rows);
        }
        deleteProduct = [];
        countCheck = 0;
        selectAllCheck.checked = false;
        updateBasket();
    }

    function updateBasket() {
        var data = Store.getBasketData();
        var total = isSet(data.sum) ? Number(data.sum) : 0;
        totalVatText.text = "Итого с НДС = " + Format.price(total, true, false) + " р";
        totalText.text = "Без учета НДС = " + Format.price(total, false, false) + " р";
        var volume = isSet(data.volume) ? Number(data.volume) : 0;
        volumeText.text = volume !== 0 ? volume.toFixed(4) : "0";
        var weight = isSet(data.weight) ? Number(data.weight) : 0;
        weightText.text = weight !== 0 ? weight.toFixed(2) : "0";
        var quantity = Store.getBasketQuantity();
        mainFrom.bQuantity = "(" + quantity + ")";
        countText.text = quantity;
    }

    function setRowChecked(index, checked) {
        var row = productListModel.get(index);
        if (row.isChecked === checked)
            return;
        productListModel.setProperty(index, "isChecked", checked);
        if (checked) {
            deleteProduct = deleteProduct.concat([row.product_id]);
            countCheck += 1;
        } else {
            var ids = deleteProduct.slice();
            var at = ids.indexOf(row.product_id);
            if (at >= 0)
                ids.splice(at, 1);
            deleteProduct = ids;
            countCheck -= 1;
        }
    }

    function setAllChecked(checked) {
        for (var i = 0; i < productListModel.count; ++i)
            setRowChecked(i, checked);
    }

    function deleteChecked() {
        for (var i = 0; i < deleteProduct.length; ++i)
            Store.deleteFromBasket(deleteProduct[i]);
        updateTable();
    }

    function clearAll() {
        // Kept for undo first; when the copy cannot be written the rows stay where they are.
        if (!specificationTools.keepCleared())
            return;
        Store.clearBasket();
        updateTable();
    }

    // "Очистить" asks first: the specification may be a whole job's bill of materials.
    function askToClear() {
        clearQuestion.open();
    }

    MessageDialog {
        id: clearQuestion
        objectName: "clearBasketDialog"
        title: "Спецификация"
        text: "Очистить спецификацию?"
        icon: StandardIcon.Question
        standardButtons: StandardButton.Yes | StandardButton.Cancel
        onYes: root.clearAll()
    }

    // A quantity typed into a row: the row is stored again and the totals follow; the list keeps
    // its order until the next rebuild.
    function changeQuantity(index, text) {
        if (!Store.addToBasket(productOf(productListModel.get(index)), text)) {
            updateTable();  // the write failed: the rows show what the basket still holds
            return;
        }
        productListModel.setProperty(index, "quantity", parseInt(text, 10));
        updateBasket();
    }

    // Leaves the basket for the product card, in the catalogue.
    function openProduct(productId) {
        root.visible = false;
        rec1.isActive = true;
        catalogTab.isActive = true;
        catalogTab.color = "#ffffff";
        filter.selectedSpec = [];
        productPage.visible = true;
        productPage.setup(productId);
    }

    function updateDate() {
        DbConnect.getDatabase(fileManager.dbName);
        dateText.text = "Цены актуальны на " + DbConnect.getDbVersion();
    }

    onVisibleChanged: {
        if (completed)
            updateTable();
    }
    Component.onCompleted: {
        updateDate();
        completed = true;
    }

    Connections {
        target: fileManager
        function onDbChanged() { root.updateDate(); }
    }

    Rectangle {
        id: content
        anchors.left: parent.left
        anchors.right: rightPanel.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: "#ffffff"

        Text {
            id: title
            x: 15
            y: 15
            text: "Спецификация"
            font.family: droidSans.name
            font.pixelSize: 20
        }
        SpecificationTitle {
            anchors.left: title.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.baseline: title.baseline
            text: specificationTools.titleText
        }

        FilterButton {
            objectName: "deleteButton"
            x: 15
            y: 44
            width: 60
            height: 20
            color: "red"
            textColor: "#ffffff"
            text: "Удалить"
            visible: root.countCheck !== 0
            onClicked: root.deleteChecked()
        }

        VatCheckBox {
            objectName: "vatCheckBox"
            anchors.right: parent.right
            anchors.rightMargin: 15
            y: 44
            visible: root.productListModel.count > 0
        }

        Text {
            objectName: "emptyHintText"
            anchors.top: title.bottom
            anchors.topMargin: 25
            x: 15
            visible: root.productListModel.count === 0
            text: "Добавьте товары в спецификацию из каталога"
            font.family: droidSans.name
            font.pixelSize: 18
        }

        Item {
            id: header
            objectName: "tableHeader"
            anchors.top: title.bottom
            anchors.topMargin: 25
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.right: parent.right
            anchors.rightMargin: 15
            height: 20
            visible: root.productListModel.count > 0

            CheckBox {
                id: selectAllCheck
                objectName: "selectAllCheckBox"
                width: 10
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.setAllChecked(checked)
            }
            ColumnTitle { id: numberHeader; x: 20; width: 25; text: "#"; horizontalAlignment: Text.AlignLeft }
            ColumnTitle {
                anchors.left: numberHeader.right
                anchors.leftMargin: 5
                anchors.right: articleHeader.left
                anchors.rightMargin: 5
                text: "Наименование"
                horizontalAlignment: Text.AlignLeft
            }
            ColumnTitle { id: articleHeader; anchors.right: measureHeader.left; anchors.rightMargin: 5; width: 50; text: "Артикул" }
            ColumnTitle { id: measureHeader; anchors.right: quantityHeader.left; anchors.rightMargin: 5; width: 50; text: "Ед. изм." }
            ColumnTitle { id: quantityHeader; anchors.right: priceHeader.left; anchors.rightMargin: 5; width: 50; text: "Кол-во" }
            ColumnTitle { id: priceHeader; anchors.right: costHeader.left; anchors.rightMargin: 5; width: 80; text: "Цена" }
            ColumnTitle { id: costHeader; anchors.right: parent.right; width: 80; text: "Стоимость" }
        }

        ScrollView {
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: root.productListModel.count > 0

            ListView {
                id: list
                objectName: "basketList"
                model: root.productListModel
                boundsBehavior: Flickable.StopAtBounds
                // The lines outside the catalogue follow the catalogue's.
                footer: FreeLines {
                    objectName: "freeLines"
                    x: 15
                    width: list.width - 30
                    specifications: specificationTools.backend
                }

                delegate: Rectangle {
                    id: row
                    objectName: "basketRow" + index
                    width: list.width
                    // Taller for a name on two lines, so that it keeps clear of the next row.
                    height: Math.max(30, nameCell.implicitHeight + 8)
                    color: rowMouse.containsMouse || nameMouse.containsMouse ? "#dfe2e9" : "#ffffff"

                    // The row's cost follows the quantity it shows and the VAT choice.
                    readonly property string priceText: model.hasPrice
                        ? Format.price(model.price_value, setting.isVat, false) : " - "
                    readonly property string costText: model.hasPrice
                        ? Format.price(model.price_value * model.quantity, setting.isVat, false) : " - "

                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                    }

                    CheckBox {
                        objectName: "rowCheckBox"
                        x: 15
                        width: 10
                        anchors.verticalCenter: parent.verticalCenter
                        checked: model.isChecked
                        onClicked: {
                            root.setRowChecked(index, checked);
                            checked = Qt.binding(function () { return model.isChecked; });
                        }
                    }
                    RowCell { id: numberCell; x: 35; width: 25; text: index + 1; horizontalAlignment: Text.AlignLeft }
                    RowCell {
                        id: nameCell
                        objectName: "nameText"
                        anchors.left: numberCell.right
                        anchors.leftMargin: 5
                        anchors.right: packageNote.visible ? packageNote.left : articleCell.left
                        anchors.rightMargin: 5
                        text: model.title
                        color: nameMouse.containsMouse ? "#F86608" : "#325A81"
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft

                        MouseArea {
                            id: nameMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.openProduct(model.product_id)
                        }
                    }
                    // Beside the quantity, but in the name's room, so the columns stay in place.
                    PackageNote {
                        id: packageNote
                        anchors.right: articleCell.left
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        packageQuantity: model.package_quantity
                        quantity: quantityField.text
                        onRoundUp: {
                            quantityField.text = String(quantity);
                            root.changeQuantity(index, String(quantity));
                        }
                    }
                    RowCell {
                        id: articleCell
                        objectName: "articleText"
                        anchors.right: measureCell.left
                        anchors.rightMargin: 5
                        width: 50
                        text: model.product_id
                    }
                    RowCell {
                        id: measureCell
                        anchors.right: quantityBox.left
                        anchors.rightMargin: 5
                        width: 50
                        text: model.measure
                    }
                    Rectangle {
                        id: quantityBox
                        anchors.right: priceCell.left
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        width: 50
                        height: 20
                        border.width: 1
                        border.color: quantityField.activeFocus ? "#F86608" : "#b0b0b0"

                        QuantityField {
                            id: quantityField
                            objectName: "quantityField"
                            anchors.fill: parent
                            anchors.leftMargin: 3
                            anchors.rightMargin: 3
                            horizontalAlignment: TextInput.AlignRight
                            font.pixelSize: 12
                            text: model.quantity
                            onEdited: {
                                if (text !== "")
                                    root.changeQuantity(index, text);
                            }
                        }
                    }
                    RowCell {
                        id: priceCell
                        objectName: "priceText"
                        anchors.right: costCell.left
                        anchors.rightMargin: 5
                        width: 80
                        text: row.priceText
                    }
                    RowCell {
                        id: costCell
                        objectName: "costText"
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        width: 80
                        text: row.costText
                    }
                    PriceChangeMark {
                        objectName: "priceChangeMark"
                        anchors.right: priceCell.right
                        anchors.bottom: parent.bottom
                        mark: specificationTools.marks[String(model.product_id)]
                    }
                }
            }
        }
    }

    Rectangle {
        id: rightPanel
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 300
        color: "#e1e6eb"

        // Below the totals in the stacking order and never taller than the room under them, so
        // that in a small window the banner neither covers nor catches the buttons.
        Banner {
            objectName: "basketBanner"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 15
            height: Math.max(0, Math.min(400, rightPanel.height - totals.y - totals.height - 30))
        }

        Column {
            id: totals
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 15
            spacing: 5

            Text {
                id: dateText
                objectName: "dateText"
                width: parent.width
                wrapMode: Text.WordWrap
                color: "#ff0000"
                font.family: droidSans.name
                font.pixelSize: 14
                text: "Цены актуальны на "
            }
            Text {
                id: totalVatText
                objectName: "totalVatText"
                text: "Итого с НДС = 0 р"
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
            }
            Text {
                id: totalText
                objectName: "totalText"
                text: "Без учета НДС = 0 р"
                font.family: droidSans.name
                font.pixelSize: 14
            }
            Row {
                spacing: 5
                PanelText { text: "Объем ~" }
                PanelText { id: volumeText; objectName: "volumeText"; text: "0" }
                PanelText { text: "куб. м" }
            }
            Row {
                spacing: 5
                PanelText { text: "Масса ~" }
                PanelText { id: weightText; objectName: "weightText"; text: "0" }
                PanelText { text: "кг" }
            }
            Row {
                spacing: 5
                PanelText { text: "Всего ~" }
                PanelText { id: countText; objectName: "countText"; text: "0" }
                PanelText { text: "шт" }
            }
            Row {
                spacing: 5
                BasketButton {
                    objectName: "saveButton"
                    width: 180
                    text: "Сохранить в формате XLS"
                    onClicked: fileManager.getBasket()
                }
                BasketButton {
                    objectName: "clearButton"
                    width: 79
                    color: "grey"
                    text: "Очистить"
                    onClicked: root.askToClear()
                }
            }
            BasketButton {
                objectName: "quoteButton"
                width: 264
                text: "Коммерческое предложение…"
                visible: root.productListModel.count > 0
                onClicked: quoteForm.open()
            }
            SpecificationTools {
                id: specificationTools
                objectName: "specificationTools"
                width: parent.width
                screen: root
            }
        }

    }

    QuoteForm {
        id: quoteForm
        objectName: "quoteForm"
        anchors.fill: parent
        marks: specificationTools.marks
        missingRows: specificationTools.missingRows
        savedCustomer: specificationTools.openCustomer
    }
}
