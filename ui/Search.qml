import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "DbConnect.js" as Db
import "Format.js" as Format
import org.nevkApp.backend 1.0

// The product search: by name or article number, over the whole catalogue or below one
// category, at most 100 results in the product table.
Item {
    id: root

    property bool isActive: false
    property int categoryId: 0
    // The category that limits the search; 0 for the whole catalogue.
    property var idCategory: 0
    property alias productListModel: results
    property var basket: []
    property alias searchText: searchStr.text
    property alias onlyArticles: searchOnlyId.checked
    // The rows on show: those of `productListModel`, then what only the product index found.
    readonly property alias shownRows: shown
    // The text in the other keyboard layout when that is what the index found rows for.
    property string otherLayoutText: ""

    // Takes the text and the limiting category (none: whole catalogue), then searches.
    function setup(str, idCat) {
        searchStr.text = str || "";
        var crumb = "Продукция /";
        if (idCat) {
            idCategory = idCat;
            Db.getDatabase(fileManager.dbName);
            var cat = Db.getCategory(idCat);
            crumb += " " + (cat ? cat.title : "") + " /";
        } else {
            idCategory = 0;
        }
        breadcrumb.text = crumb;
        breadcrumb.visible = true;
        startSearch();
    }

    // Searches with the field's text, the check box and the category limit.
    function startSearch() {
        var text = searchStr.text;
        var scanned;
        if (text !== "") {
            Db.getDatabase(fileManager.dbName);
            if (results.count > 0)
                results.clear();
            shown.clear();
            // The rows reach the results and the table alike, each model in one append.
            var rows = [];
            Db.searchProducts({ append: function (row) { rows.push(row); } }, text, searchOnlyId.checked, idCategory);
            if (rows.length > 0) {
                results.append(rows);
                rows.forEach(function (row) { row.resultGroup = "found"; });
            }
            notFound.visible = results.count === 0;
            viewOnSite.url = "catalog#?find=" + text + "&";
            showMore(text, rows);
            scanned = ProductIndex.productForBarcode(text);
        } else {
            notFound.visible = false;
            viewOnSite.url = "catalog";
        }
        filter.visible = false;
        description.visible = false;
        characteristics.visible = false;
        designations.visible = false;
        documentation.visible = false;
        spec.visible = false;
        descriptionTab.visible = false;
        characteristicsTab.visible = false;
        designationsTab.visible = false;
        documentationTab.visible = false;
        specTab.visible = false;
        basket = basketActions.contents();
        // A bar code naming one product, as a scanner types it: its card at once.
        if (scanned !== undefined)
            openProduct(scanned);
    }

    // After the product search's rows, up to the same 100 in all, what the product index finds
    // beyond them: article fragments, look-alike letters, the other keyboard layout.
    // `rows` are the product search's own; all go into the table at once.
    function showMore(text, rows) {
        otherLayoutText = "";
        var room = 100 - rows.length;
        if (room > 0) {
            var options = { onlyArticles: searchOnlyId.checked, limit: room, otherLayout: rows.length === 0,
                            exclude: rows.map(function (row) { return row.product_id; }) };
            if (idCategory)
                options.categories = Db.getDescendants(idCategory);
            var more = ProductIndex.find(text, options);
            var before = rows.length;
            Db.getProductsInOrder({ append: function (row) { row.resultGroup = "more"; rows.push(row); } }, more.ids);
            if (rows.length > before)
                otherLayoutText = more.shownFor;
        }
        if (rows.length > 0)
            shown.append(rows);
    }

    // Leaves the category limit: the next search covers the whole catalogue.
    function searchWholeCatalogue() {
        mainCategories.setup(1);
        mainCategories.visible = false;
        funcCategoris.visible = false;
        prodCategoris.visible = false;
        productPage.visible = false;
        filter.visible = false;
        descriptionTab.visible = false;
        characteristicsTab.visible = false;
        designationsTab.visible = false;
        documentationTab.visible = false;
        specTab.visible = false;
        spec.visible = false;
        idCategory = 0;
        breadcrumb.text = "Продукция /";
    }

    function openProduct(productId) {
        root.visible = false;
        rec1.isActive = true;
        catalogTab.isActive = true;
        catalogTab.color = "#ffffff";
        productPage.visible = true;
        filter.selectedSpec = [];
        productPage.setup(productId);
    }

    ListModel {
        id: results
    }

    ListModel {
        id: shown
    }

    BasketActions {
        id: basketActions
    }

    Rectangle {
        id: left
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: help.left
        color: "white"

        Item {
            id: searchBlock
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 15
            // Tall enough for everything in it, with or without the whole-catalogue link.
            height: Math.max(100, searchOnlyId.y + searchOnlyId.height)

            Text {
                id: scopeLabel
                text: "Поиск осуществляется по категории:"
                font.family: droidSans.name
                font.pixelSize: 14
                color: "#303030"
            }
            Text {
                id: breadcrumb
                objectName: "searchBreadcrumb"
                anchors.top: scopeLabel.bottom
                anchors.topMargin: 5
                width: parent.width
                text: "Продукция /"
                wrapMode: Text.WordWrap
                font.family: droidSans.name
                font.pixelSize: 14
                color: "#303030"
            }
            LinkText {
                id: wholeCatalogue
                objectName: "wholeCatalogueLink"
                anchors.top: breadcrumb.bottom
                anchors.topMargin: 5
                text: "Искать по всему каталогу"
                font.underline: true
                hoverColor: "#325A81"
                visible: !!root.idCategory
                onClicked: root.searchWholeCatalogue()
            }
            SearchField {
                id: searchStr
                objectName: "searchField"
                anchors.top: wholeCatalogue.bottom
                anchors.topMargin: wholeCatalogue.visible ? 10 : -10
                anchors.left: parent.left
                anchors.right: findButton.left
                anchors.rightMargin: 10
                height: 32
                closeWidth: 23
                closeHeight: 20
                onAccepted: root.startSearch()
            }
            Rectangle {
                id: findButton
                objectName: "findButton"
                anchors.right: parent.right
                anchors.top: searchStr.top
                width: 100
                height: 32
                color: findArea.containsMouse ? "#0b4a8a" : "#003466"
                Text {
                    anchors.centerIn: parent
                    text: "Найти"
                    color: "white"
                    font.family: droidSans.name
                    font.pixelSize: 16
                }
                MouseArea {
                    id: findArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.startSearch()
                }
            }
            CheckBox {
                id: searchOnlyId
                objectName: "articleOnlyCheckBox"
                anchors.top: searchStr.bottom
                anchors.topMargin: 10
                text: "Поиск только по артикулу"
                style: CheckBoxStyle {
                    label: Text {
                        text: control.text
                        font.family: droidSans.name
                        font.pixelSize: 14
                        color: "#303030"
                    }
                }
            }
        }

        NotFoundText {
            id: notFound
            objectName: "searchNotFound"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchBlock.bottom
            anchors.margins: 15
            anchors.topMargin: 35
            visible: false
            heading: "Ничего не найдено"
            hint: "Поиск в каталоге ищет продукцию по названию или артикулу.Измените параметры запроса"
        }

        Text {
            id: countText
            objectName: "searchCountText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchBlock.bottom
            anchors.margins: 15
            anchors.topMargin: 10
            height: 40
            visible: results.count > 0
            text: Format.searchCountText(results.count)
            wrapMode: Text.WordWrap
            font.family: droidSans.name
            font.pixelSize: 12
            color: "#6d6d6d"
        }

        ProductTable {
            id: resultsTable
            objectName: "searchTable"
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.right: parent.right
            // Below the not-found text when only the index found something.
            anchors.top: notFound.visible ? notFound.bottom : countText.bottom
            anchors.topMargin: notFound.visible ? 15 : 0
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            visible: shown.count > 0
            numberWidth: 25
            model: shown
            listView.section.property: "resultGroup"
            listView.section.delegate: moreHeading
            basket: root.basket
            store: basketActions
            onProductClicked: root.openProduct(productId)
            onBasketWritten: root.basket = basketActions.contents()
        }
    }

    Rectangle {
        id: help
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 300
        color: "#e1e6eb"

        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 15
            text: "Введите в поисковой строке наименование продукции (можно части строк через пробел) или артикул.\n\nПоиск осуществляется по выбранной категории (или по всему каталогу, если категория не указана)."
            wrapMode: Text.WordWrap
            font.family: droidSans.name
            font.pixelSize: 14
            color: "#303030"
        }

        Banner {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 15
            height: 450
        }
    }

    // The line over the rows only the product index found.
    Component {
        id: moreHeading
        Item {
            width: parent ? parent.width : 0
            height: section === "more" ? moreColumn.height + 10 : 0
            visible: section === "more"
            Column {
                id: moreColumn
                y: 5
                spacing: 3
                Text {
                    objectName: "moreHeadingText"
                    text: "Возможно, вы искали"
                    font.family: droidSans.name
                    font.pixelSize: 14
                    font.bold: true
                    color: "#303030"
                }
                Text {
                    objectName: "otherLayoutText"
                    visible: root.otherLayoutText !== ""
                    text: "Показаны результаты для «" + root.otherLayoutText + "»"
                    font.family: droidSans.name
                    font.pixelSize: 12
                    color: "#6d6d6d"
                }
            }
        }
    }

    // The main form builds the product index of each catalogue from the start.
    Component.onCompleted: {
        // The product search of this screen reads only the products the index says can match.
        Db.setProductCandidates(ProductIndex);
    }

    // Back from the basket or a product card: the result rows follow the store again. The cursor
    // goes into the search field, its text selected, so typing (or a scan) replaces it.
    onVisibleChanged: {
        if (visible) {
            basket = basketActions.contents();
            resultsTable.showBasket(basket);
            searchStr.input.forceActiveFocus();
            searchStr.input.selectAll();
        }
    }
}
