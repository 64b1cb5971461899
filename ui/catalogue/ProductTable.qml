import QtQuick 2.5
import QtQuick.Controls 2.5 as Controls2
import org.nevkApp.backend 1.0
import "../basket"
import "../choosing"
import "../controls"

// The product table of the product groups and the search: number, name, article, unit, price
// and the add-to-basket control on every row, with the VAT choice in the header.
Item {
    id: root

    // Rows with the columns of the product table.
    property var model
    // product id → quantity in the basket, read by rows when they are created.
    property var basket: []
    property BasketActions store
    property int numberWidth: 30
    // Typed words whose matches are shown in bold in the names; "" for plain names.
    property string markedText: ""
    // Whether Tab reaches the rows: the arrows then move through them and Enter opens one.
    property bool rowsTakeFocus: false
    // What a screen reader calls the list.
    property string accessibleName: "Товары"

    signal productClicked(var productId)
    signal basketWritten()

    readonly property int articleWidth: 50
    readonly property int unitWidth: 50
    readonly property int priceWidth: 80
    readonly property int basketWidth: 87
    readonly property int compareWidth: 76
    readonly property int gap: 8
    readonly property alias listView: list
    // The order the user chose by a column heading ("" while the list keeps its own order).
    readonly property alias sortKey: sorter.sortKey
    readonly property alias sortDescending: sorter.descending

    // Back to the list's own order (a new product group).
    function resetOrder() {
        sorter.reset();
    }

    // The basket may have changed on another screen while this table was hidden: every row on
    // hand shows the stored quantity again (rows made later read `basket` themselves).
    function showBasket(contents) {
        var rows = list.contentItem.children;
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (row.objectName === "productRow" && row.rowIndex >= 0)
                row.buyButton.show(contents ? contents[row.productId] : 0);
        }
    }

    // The name takes what the other six columns and the six gaps between the seven leave.
    function nameWidth(total) {
        return Math.max(80, total - numberWidth - articleWidth - unitWidth - priceWidth - compareWidth - basketWidth
                        - 6 * gap);
    }

    Item {
        id: header
        objectName: "productTableHeader"
        width: list.width
        height: 20

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: root.gap

            HeaderText { width: root.numberWidth; text: "#" }
            SortHeader {
                objectName: "titleSortHeader"
                width: root.nameWidth(header.width)
                text: "Наименование"
                key: "title"
                sorter: sorter
            }
            SortHeader {
                objectName: "articleSortHeader"
                width: root.articleWidth
                text: "Артикул"
                horizontalAlignment: Text.AlignHCenter
                key: "product_id"
                sorter: sorter
            }
            HeaderText { width: root.unitWidth; text: "Ед. изм."; horizontalAlignment: Text.AlignHCenter }
            SortHeader {
                objectName: "priceHeaderText"
                width: root.priceWidth
                text: "Цена"
                horizontalAlignment: Text.AlignHCenter
                key: "price_value"
                sorter: sorter
            }
            HeaderText {
                objectName: "compareHeaderText"
                width: root.compareWidth
                text: "Сравнить"
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                width: root.basketWidth
                height: 20
                VatCheckBox {
                    objectName: "vatCheckBox"
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    // New rows in the places of the old ones: the list starts at the top, as with a new list,
    // keeping the row the keyboard is on in view.
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onRowsReplaced() {
            list.positionViewAtBeginning();
            if (list.currentIndex >= 0 && list.currentIndex < list.count)
                list.positionViewAtIndex(list.currentIndex, ListView.Contain);
        }
    }

    // Used only while a column is chosen, so the list's own order costs nothing extra.
    ProductSortModel {
        id: sorter
        source: sortKey !== "" ? root.model : null
    }

    // A plain list with its scroll bar: both follow the rows within the frame that shows them
    // (the desktop ScrollView lays out its bar a frame later, and so asks for more frames).
    ListView {
        id: list
        objectName: "productList"
        Accessible.role: Accessible.List
        Accessible.name: root.accessibleName
        anchors.top: header.bottom
        anchors.topMargin: 5
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        // After whether the rows overflow rather than the bar's `visible`, which reads false
        // while the screen is hidden: the rows keep their width when the screen is hidden and
        // shown again, instead of being laid out anew each time.
        width: parent.width - (listBar.wanted ? listBar.width : 0)
        clip: true
        Controls2.ScrollBar.vertical: Controls2.ScrollBar {
            id: listBar
            readonly property bool wanted: list.contentHeight > list.height
            parent: root
            anchors.top: list.top
            anchors.bottom: list.bottom
            anchors.left: list.right
            visible: wanted
            policy: Controls2.ScrollBar.AlwaysOn
        }
        model: sorter.sortKey !== "" ? sorter : root.model
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: root.rowsTakeFocus
        // Reached by Tab after new rows came: the keyboard starts on the first one.
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Keys.onReturnPressed: if (currentItem) root.productClicked(currentItem.productId)
        Keys.onEnterPressed: if (currentItem) root.productClicked(currentItem.productId)
        // Only the rows in view are made: rows made ahead for scrolling cost the frame that
        // shows a new list, and a row scrolled into view is made in far less than a frame.
        cacheBuffer: 0

        delegate: Rectangle {
            id: row
            objectName: "productRow"
            Accessible.role: Accessible.Row
            Accessible.name: (model.title || "") + ", артикул " + model.product_id
            // -1 once the row has left the model (its item lingers until it is deleted).
            readonly property int rowIndex: index
            readonly property var productId: model.product_id
            readonly property alias buyButton: buyButton
            // A row given another product (the list's rows replaced) shows that product's quantity.
            onProductIdChanged: buyButton.show(root.basket ? root.basket[productId] : 0)
            width: list.width
            // Whether the quantity in the basket is not a whole number of packages.
            readonly property bool offPackage: buyButton.inBasket && Number(model.package_quantity) > 1
                                               && (parseInt(buyButton.quantityText, 10) || 0) % Number(model.package_quantity) !== 0
            height: Math.max(30, nameText.implicitHeight + 10)
            color: rowArea.containsMouse ? "#dfe2e9" : "white"
            // The row the keyboard is on, while the list has the focus.
            border.color: "#F86608"
            border.width: list.activeFocus && row.ListView.isCurrentItem ? 1 : 0

            // The row's content sits inside the hover area: the pointer over the name or the
            // button is over the area too, so the highlight holds on the whole row.
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: root.gap

                    CellText { width: root.numberWidth; text: index + 1 }
                    LinkText {
                        id: nameText
                        objectName: "productNameLink"
                        width: root.nameWidth(row.width)
                        text: root.markedText !== "" ? ProductIndex.markedTitle(model.title, root.markedText)
                                                     : model.title
                        textFormat: root.markedText !== "" ? Text.StyledText : Text.AutoText
                        font.pixelSize: 12
                        onClicked: root.productClicked(model.product_id)
                    }
                    CellText {
                        objectName: "productArticleText"
                        width: root.articleWidth
                        text: model.product_id
                        horizontalAlignment: Text.AlignRight
                    }
                    CellText {
                        width: root.unitWidth
                        text: model.measure || ""
                        horizontalAlignment: Text.AlignRight
                    }
                    PriceText {
                        objectName: "productPriceText"
                        width: root.priceWidth
                        priceValue: model.price_value
                        font.pixelSize: 12
                        horizontalAlignment: Text.AlignRight
                    }
                    Item {
                        width: root.compareWidth
                        height: 20
                        CompareTick {
                            objectName: "compareTick"
                            anchors.centerIn: parent
                            productId: model.product_id
                        }
                    }
                    Item { width: root.basketWidth; height: 20 }
                }

                BuyButton {
                    id: buyButton
                    objectName: "buyButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    // Up to the row's top while the package note shows under it: the row keeps
                    // its height, so nothing below moves while a quantity is typed.
                    anchors.verticalCenterOffset: row.offPackage ? 1 - (row.height - height) / 2 : 0
                    store: root.store
                    product: model
                    initialQuantity: root.basket ? root.basket[model.product_id] : 0
                    onWritten: root.basketWritten()
                }

                // Made only while the note shows: a table has many rows.
                Loader {
                    anchors.right: buyButton.right
                    anchors.top: buyButton.bottom
                    active: row.offPackage
                    sourceComponent: PackageNote {
                        height: 9
                        pixelSize: 9
                        packageQuantity: model.package_quantity
                        quantity: buyButton.quantityText
                        onRoundUp: buyButton.setQuantity(quantity)
                    }
                }
            }
        }
    }
}
