import QtQuick 2.9
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import org.nevkApp.backend 1.0
import ".."
import "../DbConnect.js" as Db
import "../Format.js" as Format
import "ComparisonRows.js" as Rows

// The comparison screen: the chosen products side by side, with their price, unit, package,
// weight and every characteristic any of them has; rows where they differ are marked. A product
// can be removed here, opened, or added to the specification.
Item {
    id: root

    // The catalogue records on show, in the comparison's order (undefined: no longer in the catalogue).
    property var products: []
    property var rows: []
    // Whether only the rows where the products differ are shown.
    property alias onlyDifferences: differencesBox.checked
    property var basket: ({})

    readonly property int labelWidth: 200
    // The vertical scroll bar lies over the table's right edge where the style draws it over the
    // content, and beside it elsewhere: the columns keep clear of it either way.
    readonly property int scrollBarRoom: table.viewport.width < table.width ? 0 : 17
    readonly property int columnWidth: products.length > 0
        ? Math.max(150, Math.floor((table.viewport.width - scrollBarRoom - labelWidth) / products.length)) : 150

    // Reads the chosen products from the catalogue again.
    function refresh() {
        Db.getDatabase(fileManager.dbName);
        var ids = Comparison.ids;
        var records = [];
        var specs = [];
        for (var i = 0; i < ids.length; ++i) {
            var record = Db.getProduct(ids[i]);
            records.push(record ? record : { product_id: ids[i], missing: true });
            specs.push(record ? Db.getSpec(ids[i]) : []);
        }
        var groups = Db.getSpecCategories() || [];
        basket = basketActions.contents();
        products = records;
        rows = Rows.build(records.map(function (r) { return r.missing ? undefined : r; }), specs, groups,
                          function (value) { return Format.price(value, setting.isVat, true); });
    }

    function openProduct(productId) {
        root.visible = false;
        rec1.isActive = true;
        catalogTab.isActive = true;
        catalogTab.color = "#ffffff";
        filter.selectedSpec = [];
        productPage.visible = true;
        productPage.setup(productId);
    }

    onVisibleChanged: if (visible) refresh()

    Connections {
        target: Comparison
        function onChanged() { if (root.visible) root.refresh(); }
    }
    Connections {
        target: setting
        function onVatChanged() { if (root.visible) root.refresh(); }
    }
    Connections {
        target: fileManager
        function onDbChanged() { if (root.visible) root.refresh(); }
    }

    BasketActions {
        id: basketActions
    }

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    Text {
        id: title
        x: 15
        y: 15
        text: "Сравнение товаров"
        font.family: droidSans.name
        font.pixelSize: 20
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: title.verticalCenter
        spacing: 20
        visible: root.products.length > 0
        CheckBox {
            id: differencesBox
            objectName: "onlyDifferencesCheckBox"
            text: "Только различия"
            visible: root.products.length > 1
            style: CheckBoxStyle {
                spacing: 4
                label: Text {
                    text: control.text
                    font.family: droidSans.name
                    font.pixelSize: 12
                    color: "#303030"
                }
            }
        }
        VatCheckBox {
            objectName: "comparisonVatCheckBox"
        }
        LinkText {
            objectName: "clearComparisonLink"
            text: "Очистить сравнение"
            font.pixelSize: 12
            onClicked: Comparison.clear()
        }
    }

    Text {
        objectName: "comparisonEmptyText"
        anchors.top: title.bottom
        anchors.topMargin: 25
        x: 15
        width: parent.width - 30
        visible: root.products.length === 0
        text: "Отметьте «Сравнить» в таблице товаров или на карточке товара: можно сравнить до "
              + Comparison.capacity + " товаров из любых групп каталога"
        wrapMode: Text.WordWrap
        font.family: droidSans.name
        font.pixelSize: 18
    }

    ScrollView {
        id: table
        objectName: "comparisonTable"
        anchors.top: title.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.products.length > 0

        Column {
            width: root.labelWidth + root.columnWidth * root.products.length

            // The products' heads: name, article, and what can be done with each.
            Row {
                objectName: "comparisonHead"
                Item { width: root.labelWidth; height: 1 }
                Repeater {
                    model: root.products
                    delegate: Column {
                        objectName: "comparisonColumn"
                        readonly property var productId: modelData.product_id
                        width: root.columnWidth
                        spacing: 6
                        padding: 5
                        LinkText {
                            objectName: "comparisonNameLink"
                            width: root.columnWidth - 15
                            text: modelData.missing ? "Товара нет в каталоге" : (modelData.title || "")
                            font.pixelSize: 13
                            font.bold: true
                            onClicked: if (!modelData.missing) root.openProduct(modelData.product_id)
                        }
                        Text {
                            text: "Артикул " + modelData.product_id
                            font.family: droidSans.name
                            font.pixelSize: 12
                            color: "#6d6d6d"
                        }
                        BuyButton {
                            objectName: "comparisonBuyButton"
                            visible: !modelData.missing
                            width: 100
                            height: 22
                            store: basketActions
                            product: modelData
                            initialQuantity: root.basket[modelData.product_id] || 0
                        }
                        LinkText {
                            objectName: "removeFromComparisonLink"
                            text: "Убрать из сравнения"
                            font.pixelSize: 12
                            onClicked: Comparison.remove(modelData.product_id)
                        }
                    }
                }
            }

            Repeater {
                model: root.rows
                delegate: Rectangle {
                    id: line
                    objectName: "comparisonRow"
                    readonly property string key: modelData.key
                    readonly property bool differs: modelData.differs
                    readonly property var values: modelData.values
                    width: root.labelWidth + root.columnWidth * root.products.length
                    visible: !root.onlyDifferences || modelData.kind === "group" || modelData.differs
                    height: visible ? Math.max(26, cells.height + 8) : 0
                    color: modelData.kind === "group" ? "#e1e6eb" : modelData.differs ? "#fff1e6" : (index % 2 ? "#f7f8fa" : "#ffffff")

                    // The mark of a row where the products differ.
                    Rectangle {
                        width: 3
                        height: parent.height
                        color: "#F86608"
                        visible: line.differs
                    }

                    Row {
                        id: cells
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "comparisonRowTitle"
                            x: 8
                            width: root.labelWidth
                            leftPadding: 8
                            rightPadding: 8
                            text: modelData.title
                            wrapMode: Text.WordWrap
                            font.family: droidSans.name
                            font.pixelSize: 12
                            font.bold: modelData.kind === "group"
                            color: "#303030"
                        }
                        Repeater {
                            model: modelData.values
                            delegate: Text {
                                objectName: "comparisonCell"
                                width: root.columnWidth
                                leftPadding: 5
                                rightPadding: 10
                                text: modelData === "" ? "—" : modelData
                                wrapMode: Text.WordWrap
                                font.family: droidSans.name
                                font.pixelSize: 12
                                color: "#303030"
                            }
                        }
                    }
                }
            }
        }
    }
}
