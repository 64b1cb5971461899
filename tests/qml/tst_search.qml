// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1

// The product search: what it finds, the count line, the category limit and its link, and the
// way into the product card.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Search"

        property Item form
        property Item search

        function initTestCase() {
            form = fixture.start();
            search = findItem(form, "search");
        }

        function init() {
            form.openSearch();
            search.onlyArticles = false;
            search.setup("");
            search.productListModel.clear();
        }

        function found() {
            var ids = [];
            for (var i = 0; i < search.productListModel.count; ++i)
                ids.push(search.productListModel.get(i).product_id);
            return ids.sort();
        }

        function type(text) {
            var field = findItem(search, "searchField");
            field.text = text;
            field.input.forceActiveFocus();
            keyClick(Qt.Key_Return);
        }

        function test_twoWordsAutomatAnd16() {
            type("автомат 16");
            compare(found(), [123456, 123459, 234567]);
            compare(findItem(search, "searchCountText").text,
                    "Найдено 3 позиций.\nДля сокращения выборки уточните поисковый запрос");
            verify(!findItem(search, "searchNotFound").visible);
            compare(findItem(form, "viewOnSiteButton").url, "catalog#?find=автомат 16&");
            verify(!findItem(form, "filter").visible);
        }

        // The result table sorts like a group's: by price, dearest first on the second click,
        // and a new search keeps the order chosen.
        function test_resultsSortByPrice() {
            type("автомат");
            var list = findItem(search, "productList");
            var shown = function () {
                var order = [];
                for (var i = 0; i < list.count; ++i) {
                    var item = list.itemAtIndex(i);
                    order.push(item ? Number(findItem(item, "productArticleText").text) : -1);
                }
                return order;
            };
            var prices = {};
            for (var i = 0; i < search.productListModel.count; ++i) {
                var row = search.productListModel.get(i);
                prices[row.product_id] = Number(row.price_value) || 0;
            }
            var byPrice = Object.keys(prices).map(Number).sort(function (a, b) {
                if (!prices[a] !== !prices[b])
                    return prices[a] ? -1 : 1;
                return prices[a] - prices[b];
            });
            verify(byPrice.length > 2, "enough results to sort");
            clickItem(findItem(search, "priceHeaderText"));
            tryVerify(function () { return JSON.stringify(shown()) === JSON.stringify(byPrice); }, 3000);
            clickItem(findItem(search, "priceHeaderText"));
            var dearest = byPrice.filter(function (id) { return prices[id]; }).reverse()
                    .concat(byPrice.filter(function (id) { return !prices[id]; }));
            tryVerify(function () { return JSON.stringify(shown()) === JSON.stringify(dearest); }, 3000);
            compare(shown(), dearest);
            type("автомат");
            tryVerify(function () { return JSON.stringify(shown()) === JSON.stringify(dearest); }, 3000);
            compare(findItem(search, "searchTable").sortKey, "price_value");
            findItem(search, "searchTable").resetOrder();
        }

        function test_sixDigitsFindTheArticle() {
            type("123456");
            compare(found(), [123456]);
            type("12345");
            compare(found(), [], "five digits are not looked for in article numbers");
            verify(findItem(search, "searchNotFound").visible);
        }

        function test_articleModeWithTwoNumbers() {
            clickItem(findItem(search, "articleOnlyCheckBox"));
            verify(search.onlyArticles);
            compare(search.productListModel.count, 0, "ticking the box does not search");
            type("123456, 345678");
            compare(found(), [123456, 345678]);
        }

        function test_countLine100Versus99() {
            var rows = [];
            for (var i = 0; i < 100; ++i)
                rows.push(["INSERT INTO product (product_id, product_category_id, title, name, price_value, measure) VALUES (?, 42, ?, ?, 100, 'шт')",
                           [950000 + i, "Тестовая панель " + i, "Test panel " + i]]);
            fixture.catalogueSql(rows);
            try {
                type("Тестовая панель");
                compare(search.productListModel.count, 100);
                compare(findItem(search, "searchCountText").text,
                        "Найдено более 100 позиций.\nДля сокращения выборки уточните поисковый запрос");
                fixture.catalogueSql(["DELETE FROM product WHERE product_id = 950000"]);
                type("Тестовая панель");
                compare(search.productListModel.count, 99);
                compare(findItem(search, "searchCountText").text,
                        "Найдено 99 позиций.\nДля сокращения выборки уточните поисковый запрос");
            } finally {
                fixture.catalogueSql(["DELETE FROM product WHERE product_id >= 950000 AND product_id < 950100"]);
            }
        }

        function test_handOverFromFunctionGroupThenWholeCatalogue() {
            form.openCatalogue();
            var tree = findItem(form, "mainCategories");
            tree.visible = true;
            tree.openCategory(11, false);
            var panel = findItem(form, "filter");
            panel.searchText = "16";
            compare(findItem(form, "funcCategoris").categoryGridModel.count, 0);
            findItem(panel, "filterSearchField").input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(search.visible);
            compare(search.idCategory, 11);
            compare(findItem(search, "searchBreadcrumb").text, "Продукция / Автоматические выключатели /");
            verify(findItem(search, "wholeCatalogueLink").visible);
            compare(found(), [123456, 123459, 234567], "only below the function group");
            // Back to the start page, a text without a category searches everything.
            form.openCatalogue();
            findItem(form, "funcCategoris").goHome();
            panel.searchText = "Кабель-канал 16";
            findItem(panel, "filterSearchField").input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(search.visible);
            compare(search.idCategory, 0);
            verify(!findItem(search, "wholeCatalogueLink").visible);
            compare(found(), [678901, 678902]);
        }

        function test_wholeCatalogueLink() {
            search.setup("Розетка", 20);
            compare(found(), [456789, 456790]);
            clickItem(findItem(search, "wholeCatalogueLink"));
            compare(search.idCategory, 0);
            compare(findItem(search, "searchBreadcrumb").text, "Продукция /");
            verify(!findItem(search, "wholeCatalogueLink").visible);
            verify(findItem(form, "mainCategories").isActive);
            verify(!findItem(form, "mainCategories").visible, "the start page is rebuilt but stays hidden");
            compare(found(), [456789, 456790], "the link does not search by itself");
        }

        function test_findWithAnEmptyField() {
            type("абракадабра");
            verify(findItem(search, "searchNotFound").visible);
            type("Розетка");
            compare(search.productListModel.count, 2);
            findItem(search, "searchField").text = "";
            clickItem(findItem(search, "findButton"));
            compare(search.productListModel.count, 2, "the previous results stay");
            verify(!findItem(search, "searchNotFound").visible);
            compare(findItem(form, "viewOnSiteButton").url, "catalog");
        }

        function test_openingAResultClearsTheSpecSelection() {
            var panel = findItem(form, "filter");
            panel.toggleChip(1, "16");
            type("ВА-101 1P C16");
            compare(found(), [123456]);
            var list = findItem(findItem(search, "searchTable"), "productList");
            clickItem(findItem(productRow(list, 123456), "productNameLink"));
            verify(!search.visible);
            var card = findItem(form, "productPage");
            verify(card.visible && card.isActive);
            compare(card.productId, 123456);
            compare(panel.selectedSpec.length, 0);
            verify(findItem(form, "catalogMenuEntry").isActive);
            verify(findItem(form, "catalogTab").isActive);
            verify(findItem(form, "productRight").visible);
            // "Вверх" on the card shows the whole product group.
            clickItem(findItem(card, "upPill"));
            compare(findItem(form, "prodCategoris").productListModel.count, 8);
        }

        // The search does not re-read the basket after a write from its table; a result row that
        // scrolls out of the list and back still shows the quantity typed into it.
        function test_rowScrolledAwayAndBackKeepsItsQuantity() {
            basketSql("DELETE FROM basket");
            var extra = [];
            for (var i = 1; i <= 60; ++i)
                extra.push(["INSERT INTO product (product_id, product_category_id, title, name, measure, price_value)"
                            + " VALUES (?, 111, ?, '', 'шт', 1000)", [900000 + i, "Выключатель автоматический Я-" + (100 + i)]]);
            fixture.catalogueSql(extra);
            try {
                type("автомат");
                compare(search.productListModel.count, 70);
                var list = findItem(findItem(search, "searchTable"), "productList");
                var button = findItem(productRow(list, 123463), "buyButton");
                clickItem(findItem(button, "addToBasketButton"));
                var field = findItem(button, "quantityField");
                field.forceActiveFocus();
                field.selectAll();
                keyClick(Qt.Key_2);
                keyClick(Qt.Key_5);
                compare(basketQuantity(123463), 25);
                // nothing of the row stays referenced or focused, so the list may let it go
                search.forceActiveFocus();
                field = null;
                button = null;
                gc();
                list.positionViewAtEnd();
                tryVerify(function () { return list.itemAtIndex(0) === null; }, 5000, "the first row has left the list");
                list.positionViewAtBeginning();
                var again = findItem(productRow(list, 123463), "buyButton");
                verify(again.inBasket, "the row shows the product in the basket");
                compare(again.quantityText, "25");
            } finally {
                fixture.catalogueSql(["DELETE FROM product WHERE product_id > 900000"]);
            }
        }

        function test_resultTableAddsToTheBasket() {
            basketSql("DELETE FROM basket");
            type("УЗО");
            var list = findItem(findItem(search, "searchTable"), "productList");
            var button = findItem(productRow(list, 345678), "buyButton");
            clickItem(findItem(button, "addToBasketButton"));
            compare(basketQuantity(345678), 1);
            compare(form.bQuantity, "(1)");
            compare(findItem(findItem(search, "searchTable"), "productTableHeader").children[0].children[0].width, 25);
        }
    }
}
