import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "DbConnect.js" as Db
import "Format.js" as Format
import org.nevkApp.backend 1.0

// The product search: by name or article number, over the whole catalogue or below one
// category, at most 100 results in the product table. While the user types, the product index's
// rows follow the text; Enter runs the product search with the index's rows after its own.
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
    // The text whose matches are marked in the rows on show.
    property string markedText: ""
    // For thirteen digits with a wrong check digit: the code with the right one, else "".
    property string checkDigitCode: ""
    // Whether a product carries that code (its row is shown).
    property bool checkDigitFound: false
    // How long the keys of one burst may be apart: the rows follow once the typing pauses.
    property int typingPause: 20
    // The text the rows on show are for.
    property string shownText: ""
    // The sections of the rows on show: a heading the list keeps for later shows nothing.
    property var shownHeadings: []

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

    // The index's rows for the text as typed so far, in place of the rows on show; the product
    // search waits for Enter. Nothing changes for an empty field or while the index is built.
    function showTyped() {
        var text = searchStr.text;
        if (text === shownText || text.trim() === "")
            return;
        var options = { onlyArticles: searchOnlyId.checked, limit: 100, otherLayout: true };
        if (idCategory)
            options.categories = Db.getDescendants(idCategory);
        var more = ProductIndex.find(text, options);
        if (more.ids.length === 0 && !ProductIndex.ready)
            return;
        Db.getDatabase(fileManager.dbName);
        var heading = more.shownFor !== "" ? "typed|layout" : "typed";
        var rows = [];
        Db.getProductsInOrder({ append: function (row) {
            row.resultGroup = "typed";
            row.heading = heading;
            rows.push(row);
        } }, more.ids);
        results.clear();
        shown.clear();
        notFound.visible = false;
        otherLayoutText = more.shownFor;
        checkDigitCode = "";
        markedText = more.shownFor !== "" ? more.shownFor : text;
        shownText = text;
        showRows(rows);
    }

    // The rows into the table at once, with the headings they bring.
    function showRows(rows) {
        var headings = [];
        rows.forEach(function (row) {
            if (headings.indexOf(row.heading) < 0)
                headings.push(row.heading);
        });
        shownHeadings = headings;
        if (rows.length > 0)
            shown.append(rows);
    }

    // Searches with the field's text, the check box and the category limit.
    function startSearch() {
        typingTimer.stop();
        var text = searchStr.text;
        var scanned;
        if (text !== "") {
            shownText = text;
            markedText = text;
            Db.getDatabase(fileManager.dbName);
            if (results.count > 0)
                results.clear();
            shown.clear();
            // The rows reach the results and the table alike, each model in one append.
            var rows = [];
            Db.searchProducts({ append: function (row) { rows.push(row); } }, text, searchOnlyId.checked, idCategory);
            if (rows.length > 0) {
                results.append(rows);
                rows.forEach(function (row) { row.resultGroup = "found"; row.heading = "found"; });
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
        checkDigitCode = "";
        checkDigitFound = false;
        var room = 100 - rows.length;
        if (room > 0) {
            var options = { onlyArticles: searchOnlyId.checked, limit: room, otherLayout: rows.length === 0,
                            exclude: rows.map(function (row) { return row.product_id; }) };
            if (idCategory)
                options.categories = Db.getDescendants(idCategory);
            var more = ProductIndex.find(text, options);
            var before = rows.length;
            // A misread bar code: the product whose code differs only in the check digit.
            checkDigitCode = more.checkDigitCode;
            if (checkDigitCode !== "") {
                Db.getProductsInOrder({ append: function (row) {
                    row.resultGroup = "checkDigit";
                    row.heading = "checkDigit";
                    rows.push(row);
                } }, more.checkDigitIds.slice(0, room));
                checkDigitFound = rows.length > before;
            }
            // Under a heading of their own: close matches when the product search found nothing.
            var heading = (before === 0 ? "close" : "more") + (more.shownFor !== "" ? "|layout" : "");
            var taken = rows.length;
            Db.getProductsInOrder({ append: function (row) {
                row.resultGroup = "more";
                row.heading = heading;
                rows.push(row);
            } }, more.ids.slice(0, 100 - rows.length));
            if (rows.length > taken) {
                otherLayoutText = more.shownFor;
                markedText = more.shownFor !== "" ? more.shownFor : text;
            }
        }
        showRows(rows);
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

    Timer {
        id: typingTimer
        interval: root.typingPause
        onTriggered: root.showTyped()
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
                onTextChanged: if (root.visible) typingTimer.restart()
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
            hint: root.checkDigitCode === ""
                  ? "Поиск в каталоге ищет продукцию по названию или артикулу.Измените параметры запроса"
                  : "Контрольная цифра штрихкода неверна: с верной цифрой код читается как " + root.checkDigitCode
                    + (root.checkDigitFound ? ". Товар с этим кодом — ниже." : ". Товара с таким кодом в каталоге нет.")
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
            markedText: root.markedText
            rowsTakeFocus: true
            listView.section.property: "heading"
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

    // The lines over the rows only the product index found. Their height follows the section's
    // name alone, so that a heading made for one search is laid out alike in the next.
    Component {
        id: moreHeading
        Item {
            readonly property string kind: section.split("|")[0]
            readonly property bool layoutLine: section.indexOf("|layout") >= 0
            readonly property string title: kind === "more" ? "Возможно, вы искали"
                                            : kind === "close" ? "Близкие совпадения"
                                            : kind === "checkDigit" ? "Штрихкод " + root.checkDigitCode : ""
            width: parent ? parent.width : 0
            height: (title !== "" ? 20 : 0) + (layoutLine ? 18 : 0) + (title !== "" || layoutLine ? 10 : 0)
            clip: true
            readonly property bool inUse: root.shownHeadings.indexOf(section) >= 0
            Text {
                objectName: "moreHeadingText"
                y: 5
                height: 20
                visible: parent.inUse && parent.title !== ""
                text: parent.title
                font.family: droidSans.name
                font.pixelSize: 14
                font.bold: true
                color: "#303030"
            }
            Text {
                objectName: "otherLayoutText"
                y: parent.title !== "" ? 25 : 5
                height: 18
                width: parent.width
                visible: parent.inUse && parent.layoutLine
                elide: Text.ElideRight
                text: "Показаны результаты для «" + root.otherLayoutText + "»"
                font.family: droidSans.name
                font.pixelSize: 12
                color: "#6d6d6d"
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
