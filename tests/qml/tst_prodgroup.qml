// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/Format.js" as Format

// The product-group table: prices, the VAT choice and the add-to-basket control with its writes.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "ProdGroup"

        property Item form
        property Item group

        function initTestCase() {
            form = fixture.start();
            group = findItem(form, "prodCategoris");
        }

        function init() {
            setting.isVat = false;
            basketSql("DELETE FROM basket");
        }

        function open(categoryId) {
            findItem(form, "mainCategories").visible = false;
            findItem(form, "funcCategoris").visible = false;
            group.visible = true;
            group.setModel(categoryId);
        }

        function rowOf(productId) {
            return productRow(findItem(group, "productList"), productId);
        }

        function test_priceTexts_data() {
            return [
                { tag: "no price", value: "", vat: false, text: " - " },
                { tag: "zero", value: 0, vat: true, text: " - " },
                { tag: "250 without VAT", value: 250, vat: false, text: "2,50" },
                { tag: "250 with VAT", value: 250, vat: true, text: "3,00" },
                { tag: "grouped", value: 12345678, vat: false, text: "123\u00a0456,78" }
            ];
        }

        function test_priceTexts(data) {
            compare(Format.price(data.value, data.vat, true), data.text);
        }

        function test_tableShowsPricesAndFollowsVat() {
            open(41);
            compare(group.productListModel.count, 3);
            compare(findItem(group, "countText").text, "Показано 3 изделий. \nДля уточнения воспользуйтесь фильтром справа.");
            compare(findItem(rowOf(890123), "productPriceText").text, " - ");
            compare(findItem(rowOf(99999), "productPriceText").text, "129,00");
            clickItem(findItem(group, "vatCheckBox"));
            compare(setting.isVat, true);
            compare(findItem(rowOf(99999), "productPriceText").text, "154,80");
            compare(findItem(rowOf(890123), "productPriceText").text, " - ");
        }

        // A short list has no scroll bar: the header's VAT box must still end inside the table,
        // not under the filter panel beside it.
        function test_vatBoxInsideTheTable_data() {
            return [ { tag: "short list", category: 41 }, { tag: "eight rows", category: 111 } ];
        }

        function test_vatBoxInsideTheTable(data) {
            open(data.category);
            var table = findItem(group, "productTable");
            var box = findItem(table, "vatCheckBox");
            var right = box.mapToItem(table, box.width, 0).x;
            verify(right <= table.width, "VAT box ends at " + right + ", the table at " + table.width);
            var button = findItem(table, "buyButton");
            verify(button.mapToItem(table, button.width, 0).x <= table.width);
        }

        // A row stays highlighted wherever the pointer is on it: on its free space, on the name
        // (which turns orange as well) and on the add-to-basket button.
        function test_rowHighlightUnderThePointer() {
            open(111);
            var row = rowOf(123456);
            var name = findItem(row, "productNameLink");
            var button = findItem(row, "buyButton");
            var number = mapFromItemCenter(row, findItem(row, "productArticleText"));
            mouseMove(row, number.x, number.y);
            tryVerify(function () { return colourOf(row) === "#dfe2e9"; }, 5000, "row is #dfe2e9");
            var onName = mapFromItemCenter(row, name);
            mouseMove(row, onName.x, onName.y);
            tryVerify(function () { return colourOf(name) === "#f86608"; }, 5000, "name is #F86608");
            compare(colourOf(row), "#dfe2e9", "the row stays highlighted under the name");
            var onButton = mapFromItemCenter(row, button);
            mouseMove(row, onButton.x, onButton.y);
            tryVerify(function () { return colourOf(name) === "#325a81"; }, 5000, "name is #325A81");
            compare(colourOf(row), "#dfe2e9", "the row stays highlighted under the button");
            mouseMove(group, 2, 2);
            tryVerify(function () { return colourOf(row) === "#ffffff"; }, 5000, "row is white");
        }

        // The header's columns fit the table, and its VAT box with its whole label ends 15 px
        // before the table's right edge, clear of the filter panel beside it.
        function test_headerFitsTheTable() {
            open(111);
            var header = findItem(group, "productTableHeader");
            var columns = header.children[0];
            verify(columns.width <= header.width, "columns " + columns.width + " in a header of " + header.width);
            var box = findItem(header, "vatCheckBox");
            var right = header.mapFromItem(box, box.width, 0).x;
            fuzzyCompare(right, header.width - 15, 1);
            verify(header.mapFromItem(box, 0, 0).x > header.mapFromItem(findItem(header, "priceHeaderText"), 0, 0).x);
        }

        function colourOf(item) {
            return item.color.toString();
        }

        function mapFromItemCenter(row, item) {
            return row.mapFromItem(item, item.width / 2, item.height / 2);
        }

        function test_addThenQuantity25() {
            open(111);
            form.bQuantity = "(0)";
            var row = rowOf(123456);
            var button = findItem(row, "buyButton");
            verify(!button.inBasket);
            clickItem(findItem(button, "addToBasketButton"));
            verify(button.inBasket);
            compare(button.color.toString(), "#ffff00");
            compare(basketQuantity(123456), 1);
            compare(form.bQuantity, "(1)");
            var field = findItem(button, "quantityField");
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_2);
            keyClick(Qt.Key_5);
            compare(field.text, "25");
            compare(basketQuantity(123456), 25);
            compare(form.bQuantity, "(25)");
            compare(group.basket[123456], 25);
            // The stored line is the product's record.
            var line = basketSql("SELECT * FROM basket WHERE product_id = 123456").item(0);
            compare(line.title, "Выключатель автоматический ВА-101 1P C16");
            compare(line.price_value, 38900);
            compare(line.measure, "шт");
        }

        function test_productWithoutPriceEntersTheBasketWithoutOne() {
            open(41);
            var button = findItem(rowOf(890124), "buyButton");
            clickItem(findItem(button, "addToBasketButton"));
            var line = basketSql("SELECT * FROM basket WHERE product_id = 890124").item(0);
            compare(line.quantity, 1);
            compare(line.price_value, null, "no price, not a price of 0");
            compare(line.weight, null);
            compare(line.volume, null);
        }

        // A product whose record lacks its unit enters the basket; a write the store refuses
        // leaves the button on "Добавить" and the counter where it was.
        function test_addShowsOnlyWhatTheBasketHolds_data() {
            return [
                { tag: "no unit", product: 123461, set: "UPDATE product SET measure = NULL WHERE product_id = 123461",
                  restore: "UPDATE product SET measure = 'шт' WHERE product_id = 123461", added: true },
                { tag: "no title", product: 123462, set: "UPDATE product SET title = NULL WHERE product_id = 123462",
                  restore: "UPDATE product SET title = 'Выключатель автоматический ВА-101 3P D63' "
                           + "WHERE product_id = 123462", added: true },
                { tag: "the write fails", product: 123460, added: false,
                  trigger: "CREATE TRIGGER reject_insert BEFORE INSERT ON basket WHEN NEW.product_id = 123460 "
                           + "BEGIN SELECT RAISE(ABORT, 'insert rejected'); END" }
            ];
        }

        function test_addShowsOnlyWhatTheBasketHolds(data) {
            if (data.set)
                fixture.catalogueSql([data.set]);
            if (data.trigger)
                basketSql(data.trigger);
            try {
                open(111);
                form.bQuantity = "(0)";
                var button = findItem(rowOf(data.product), "buyButton");
                clickItem(findItem(button, "addToBasketButton"));
                compare(button.inBasket, data.added);
                compare(findItem(button, "addToBasketText").visible, !data.added);
                compare(basketQuantity(data.product), data.added ? 1 : undefined);
                compare(form.bQuantity, data.added ? "(1)" : "(0)");
            } finally {
                if (data.trigger)
                    basketSql("DROP TRIGGER reject_insert");
                if (data.restore)
                    fixture.catalogueSql([data.restore]);
            }
        }

        function test_clearingTheFieldRemovesTheProduct() {
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (123457, 4, 'x', 'шт')");
            open(111);
            var button = findItem(rowOf(123457), "buyButton");
            verify(button.inBasket);
            var field = findItem(button, "quantityField");
            compare(field.text, "4");
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_Backspace);
            compare(field.text, "");
            compare(basketQuantity(123457), undefined);
            verify(button.inBasket, "the field stays until the close icon is clicked");
            // A minus sign is not accepted: quantities are whole numbers from 0 up.
            keyClick(Qt.Key_Minus);
            compare(field.text, "");
            keyClick(Qt.Key_0);
            compare(basketQuantity(123457), 0);
        }

        function test_closeIconOnQuantity7() {
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (123458, 7, 'x', 'шт')");
            open(111);
            var button = findItem(rowOf(123458), "buyButton");
            compare(findItem(button, "quantityField").text, "7");
            clickItem(findItem(button, "removeFromBasketButton"));
            verify(!button.inBasket);
            compare(findItem(button, "addToBasketText").visible, true);
            compare(button.color.toString(), "#f86608");
            compare(basketQuantity(123458), undefined, "no quantity of 1 is written");
            compare(basketRowCount(), 0);
            compare(form.bQuantity, "(0)");
        }

        // Another group's products take the rows of the last one in place, so a row that showed
        // a product in the basket may now show one that is not, and the other way round: each row
        // shows its own product's quantity.
        function test_rowsShowTheirOwnProductsQuantity_data() {
            return [
                { tag: "a product of a short group stored", stored: 41 },
                { tag: "a product of a longer group stored", stored: 111 }
            ];
        }

        function test_rowsShowTheirOwnProductsQuantity(data) {
            open(data.stored);
            var stored = group.productListModel.get(0).product_id;
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (" + stored + ", 4, 'x', 'шт')");
            group.visible = false;
            var groups = [data.stored, data.stored === 41 ? 111 : 41, data.stored];
            for (var g = 0; g < groups.length; ++g) {
                open(groups[g]);
                for (var i = 0; i < group.productListModel.count; ++i) {
                    var id = group.productListModel.get(i).product_id;
                    var button = findItem(rowOf(id), "buyButton");
                    compare(button.inBasket, id === stored, "group " + groups[g] + ", product " + id);
                    if (id === stored)
                        compare(findItem(button, "quantityField").text, "4");
                }
            }
        }

        // A long list leaves room for its scroll bar after whether the rows overflow: hidden and
        // shown again it keeps its width, and its rows are not laid out anew each time. Refilled,
        // it starts at its top again.
        function test_longList() {
            var products = [];
            for (var i = 0; i < 40; ++i)
                products.push("INSERT INTO product (product_id, product_category_id, title, measure, price_value) VALUES ("
                              + (970000 + i) + ", 9700, 'Изделие " + i + "', 'шт', 100)");
            fixture.catalogueSql(products);
            try {
                open(9700);
                var list = findItem(group, "productList");
                tryVerify(function () { return list.contentHeight > list.height; }, 5000, "the rows overflow");
                var width = list.width;
                verify(width < findItem(group, "productTable").width, "room is left for the scroll bar");
                group.visible = false;
                compare(list.width, width);
                group.visible = true;
                compare(list.width, width);
                list.positionViewAtEnd();
                verify(list.contentY > list.originY, "scrolled down");
                findItem(form, "filter").filterApply();
                compare(list.contentY, list.originY, "back at the top after a refill");
            } finally {
                fixture.catalogueSql(["DELETE FROM product WHERE product_category_id = 9700"]);
            }
        }

        // The articles as the table shows them, top to bottom.
        function shownOrder() {
            var list = findItem(group, "productList");
            var order = [];
            for (var i = 0; i < list.count; ++i) {
                var item = list.itemAtIndex(i);
                order.push(item ? findItem(item, "productArticleText").text : "?");
            }
            return order;
        }

        // Rows are made as the view lays them out, so give it the time to show the new order.
        function compareOrder(expected) {
            tryVerify(function () { return JSON.stringify(shownOrder()) === JSON.stringify(expected); }, 3000);
            compare(shownOrder(), expected);
        }

        function test_columnHeadingsSortTheTable_data() {
            return [
                { tag: "list order", clicks: [], order: ["99999", "890123", "890124"] },
                { tag: "name, naturally", clicks: ["titleSortHeader"], order: ["99999", "890124", "890123"] },
                { tag: "name reversed", clicks: ["titleSortHeader", "titleSortHeader"], order: ["890123", "890124", "99999"] },
                { tag: "price, without a price last", clicks: ["priceHeaderText"], order: ["99999", "890123", "890124"] },
                { tag: "price reversed, without a price still last", clicks: ["priceHeaderText", "priceHeaderText"],
                  order: ["99999", "890123", "890124"] },
                { tag: "article", clicks: ["priceHeaderText", "articleSortHeader"], order: ["99999", "890123", "890124"] },
                { tag: "article reversed", clicks: ["articleSortHeader", "articleSortHeader"], order: ["890124", "890123", "99999"] }
            ];
        }

        function test_columnHeadingsSortTheTable(data) {
            open(41);
            for (var i = 0; i < data.clicks.length; ++i)
                clickItem(findItem(group, data.clicks[i]));
            compareOrder(data.order);
            var last = data.clicks.length > 0 ? findItem(group, data.clicks[data.clicks.length - 1]) : null;
            var arrows = findAll(findItem(group, "productTableHeader"), "sortArrow").filter(function (a) { return a.visible; });
            compare(arrows.length, last ? 1 : 0, "one arrow marks the column");
            if (last)
                compare(findItem(last, "sortArrow").rotation, data.clicks.length === 2 && data.clicks[0] === data.clicks[1] ? 180 : 0);
            // The list model itself keeps the order it was given.
            compare(group.productListModel.get(0).product_id, 99999);
            group.setModel(111);
        }

        // The order holds while the user stays in the group (the card and back, a filter refill)
        // and starts afresh in another group.
        function test_orderHoldsInTheGroup() {
            open(41);
            clickItem(findItem(group, "titleSortHeader"));
            clickItem(findItem(group, "titleSortHeader"));
            compareOrder(["890123", "890124", "99999"]);
            findItem(form, "filter").filterApply();
            compareOrder(["890123", "890124", "99999"]);
            group.setModel(41);
            compare(findItem(group, "productTable").sortKey, "title");
            compareOrder(["890123", "890124", "99999"]);
            group.setModel(111);
            compare(findItem(group, "productTable").sortKey, "");
            group.setModel(41);
            compareOrder(["99999", "890123", "890124"]);
        }

        function test_emptyGroupShowsNotFound() {
            open(42);
            compare(group.productListModel.count, 0);
            verify(findItem(group, "productsNotFound").visible);
            verify(!findItem(group, "productTable").visible);
        }

        function test_groupFillsCategoryTabs() {
            open(111);
            var harness = form;
            compare(findItem(group, "categoryTitleText").text, "Автоматические выключатели ВА-101");
            compare(findItem(group, "breadcrumbText").text, "Модульное оборудование / Автоматические выключатели");
            verify(group.isActive);
            var gallery = findItem(form, "gallery");
            compare(gallery.images.length, 1, "the group's picture goes to the description tab");
            compare(gallery.images[0].url, "/f/1001/va-101.png");
            compare(findItem(form, "documentation").title, "Автоматические выключатели ВА-101");
            compare(findItem(form, "viewOnSiteButton").url, "catalog/modulnoe/avtomaty/va-101/");
            verify(findItem(form, "descriptionTab").visible);
            verify(findItem(form, "characteristicsTab").visible);
            verify(findItem(form, "designationsTab").visible);
            compare(findItem(form, "designations").title, "Автоматические выключатели ВА-101");
            verify(!findItem(form, "specTab").visible);
            // A group without characteristics or designation hides those tabs.
            open(12);
            verify(findItem(form, "descriptionTab").visible);
            verify(!findItem(form, "characteristicsTab").visible);
            verify(!findItem(form, "designationsTab").visible);
            compare(findItem(form, "gallery").images.length, 1);
            open(41);
            verify(!findItem(form, "descriptionTab").visible);
        }
    }
}
