// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as Db

// What the search screen shows beyond the product search: the index's rows after the search's
// own under "Возможно, вы искали", the other keyboard layout, bar codes from both search fields,
// and the cursor where the user types next.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "SearchMore"

        property Item form
        property Item search

        // Three terminals of the test's own in the empty group 42; the designations use Latin
        // "P", as the maker's titles do.
        function initTestCase() {
            form = fixture.start();
            search = findItem(form, "search");
            var insert = "INSERT INTO product (product_id, product_category_id, title, name, barcode, price_value, measure)"
                         + " VALUES (?, 42, ?, ?, ?, 1000, 'шт')";
            fixture.catalogueSql([
                [insert, [9410, "Клемма винтовая КВ-16", "Klemma vintovaya KV-16", "4607000094105"]],
                [insert, [941077, "Клемма пружинная КП-25 3P", "Klemma pruzhinnaya KP-25 3P", "4607009410777"]],
                [insert, [109410, "Зажим ответвительный ЗО-4", "Zazhim otvetvitel'ny'j ZO-4", "4607009109411"]]
            ]);
            ProductIndex.rebuild();
            tryVerify(function () { return ProductIndex.ready && ProductIndex.productCount === 27; }, 10000);
        }

        function cleanupTestCase() {
            fixture.catalogueSql(["DELETE FROM product WHERE product_category_id = 42"]);
        }

        function init() {
            form.openSearch();
            search.onlyArticles = false;
            search.setup("");
            search.productListModel.clear();
            search.shownRows.clear();
        }

        function type(text) {
            var field = findItem(search, "searchField");
            field.text = text;
            field.input.forceActiveFocus();
            keyClick(Qt.Key_Return);
        }

        function rows(group) {
            var ids = [];
            for (var i = 0; i < search.shownRows.count; ++i) {
                var row = search.shownRows.get(i);
                if (row.resultGroup === group)
                    ids.push(row.product_id);
            }
            return ids;
        }

        // Each row: the text, the article-number mode, the product search's rows in their order,
        // then the index's rows in theirs, and the other-layout text shown for them.
        function test_whatIsShown_data() {
            return [
                { tag: "4-digit fragment: exact, prefix, inside", text: "9410", articles: false,
                  found: [], more: [9410, 941077, 109410], layout: "" },
                { tag: "fragment in article mode after the exact article", text: "9410", articles: true,
                  found: [9410], more: [941077, 109410], layout: "" },
                { tag: "cyrillic letters for latin designations", text: "клемма кп 25 3р", articles: false,
                  found: [], more: [941077], layout: "" },
                { tag: "six digits: the search's own row only", text: "941077", articles: false,
                  found: [941077], more: [], layout: "" },
                { tag: "found as typed: no other layout", text: "клемма", articles: false,
                  found: [9410, 941077], more: [], layout: "" },
                { tag: "other keyboard layout", text: "rktvvf", articles: false,
                  found: [], more: [9410, 941077], layout: "клемма" },
                { tag: "bar code in the text", text: "зажим 4607009109411", articles: false,
                  found: [], more: [109410], layout: "" },
                { tag: "nothing at all", text: "ъъъъ", articles: false, found: [], more: [], layout: "" },
                { tag: "only punctuation", text: "?!.,;:", articles: false, found: [], more: [], layout: "" }
            ];
        }
        function test_whatIsShown(data) {
            search.onlyArticles = data.articles;
            type(data.text);
            compare(rows("found"), data.found);
            compare(rows("more"), data.more);
            var ids = [];
            for (var i = 0; i < search.productListModel.count; ++i)
                ids.push(search.productListModel.get(i).product_id);
            compare(ids, data.found, "the product search's own rows are left as they are");
            compare(search.otherLayoutText, data.layout);
            compare(findItem(search, "searchNotFound").visible, data.found.length === 0);
            var table = findItem(search, "searchTable");
            compare(table.visible, data.found.length + data.more.length > 0);
            if (data.more.length > 0) {
                var heading = null;
                tryVerify(function () { heading = findItem(table, "moreHeadingText", shown); return heading !== null; });
                // Close matches when the product search found nothing, else what was perhaps meant.
                compare(heading.text, data.found.length === 0 ? "Близкие совпадения" : "Возможно, вы искали");
                var line = findItem(table, "otherLayoutText", shown);
                compare(line !== null, data.layout !== "");
                if (data.layout !== "")
                    compare(line.text, "Показаны результаты для «" + data.layout + "»");
            }
        }

        // The screen's product search reads only the products the index says can hold the words,
        // and finds exactly what the product search finds reading every product, in its order.
        function test_productSearchThroughTheIndex_data() {
            var texts = ["выключатель", "Выключатель", "ВЫКЛЮЧАТЕЛЬ", "ва", "ВА-101", "va 101", "va-101 3p",
                         "3P", "3р", "c16", "С16", "Профи 1P", "мира", "o'line", "16x16", "16х16", "123456",
                         "12345", "234567 1p", "2345", "ip31", "кабель-канал", "вт", "светодиодн", "уЗо",
                         "щрн 24", "клемма кв-16", "kv", "Ёмкость", "ъъъ", "автоматический ва 3p d63"];
            return texts.map(function (text) { return { tag: text, text: text }; });
        }
        function test_productSearchThroughTheIndex(data) {
            verify(typeof ProductIndex.productCandidates(["клемма"], fixture.catalogueName) === "string",
                   "the index answers for the catalogue it was built from");
            Db.getDatabase(fixture.catalogueName);
            var expected = [];
            Db.searchProducts(expected, data.text, false, 0);
            type(data.text);
            var ids = [];
            for (var i = 0; i < search.productListModel.count; ++i)
                ids.push(search.productListModel.get(i).product_id);
            compare(ids, expected.map(function (row) { return row.product_id; }));
        }

        // A catalogue changed since the index read it: the product search reads every product.
        function test_productSearchAfterTheCatalogueChanged() {
            fixture.catalogueSql([["INSERT INTO product (product_id, product_category_id, title, name, price_value, measure)"
                                   + " VALUES (961000, 42, 'Клемма новая', '', 100, 'шт')", []]]);
            try {
                compare(ProductIndex.productCandidates(["клемма"], fixture.catalogueName), undefined);
                type("клемма");
                var ids = [];
                for (var i = 0; i < search.productListModel.count; ++i)
                    ids.push(search.productListModel.get(i).product_id);
                compare(ids, [9410, 961000, 941077], "the new product among the others, by title");
            } finally {
                fixture.catalogueSql(["DELETE FROM product WHERE product_id = 961000"]);
                ProductIndex.rebuild();
                tryVerify(function () { return ProductIndex.productCandidates(["клемма"], fixture.catalogueName) !== undefined; }, 10000);
            }
        }

        // A category limit holds for the index's rows too.
        function test_categoryLimit() {
            search.setup("9410", 40);
            compare(rows("more"), [9410, 941077, 109410]);
            search.setup("9410", 10);
            compare(rows("more"), []);
        }

        // A hundred rows of the product search leave no room for more.
        function test_hundredRowsInAll() {
            var extra = [];
            for (var i = 0; i < 98; ++i)
                extra.push(["INSERT INTO product (product_id, product_category_id, title, name, price_value, measure)"
                            + " VALUES (?, 42, ?, '', 100, 'шт')", [960000 + i, "Клемма проходная " + i]]);
            fixture.catalogueSql(extra);
            try {
                ProductIndex.rebuild();
                type("клемма");
                compare(search.productListModel.count, 100);
                compare(search.shownRows.count, 100);
                fixture.catalogueSql(["DELETE FROM product WHERE product_id = 960000"]);
                type("клемма");
                compare(search.productListModel.count, 99);
                compare(search.shownRows.count, 99, "the removed row is not brought back by a stale index");
            } finally {
                fixture.catalogueSql(["DELETE FROM product WHERE product_id >= 960000 AND product_id < 960100"]);
                ProductIndex.rebuild();
            }
        }

        function test_barcodeOpensTheCard_data() {
            return [
                { tag: "search field", field: "search" },
                { tag: "filter panel on the start page", field: "filter" }
            ];
        }
        function test_barcodeOpensTheCard(data) {
            var card = findItem(form, "productPage");
            if (data.field === "search") {
                type("4607009410777");
            } else {
                form.openCatalogue();
                findItem(form, "funcCategoris").goHome();
                verify(findItem(form, "filter").visible);
                var input = findItem(findItem(form, "filter"), "filterSearchField").input;
                input.forceActiveFocus();
                input.text = "4607009410777";
                keyClick(Qt.Key_Return);
                compare(input.text, "", "the field is ready for the next scan");
            }
            tryVerify(function () { return card.visible; });
            compare(card.productId, 941077);
            verify(!search.visible);
            verify(findItem(form, "catalogMenuEntry").isActive);
            verify(!findItem(form, "mainCategories").visible);
        }

        function test_barcodeOfNoProductSearches() {
            type("4607009410778");  // wrong check digit
            verify(search.visible);
            verify(!findItem(form, "productPage").visible);
        }

        // Keys typed into the field, one by one as the keyboard sends them.
        function typeKeys(text) {
            typeText(findItem(search, "searchField").input, text);
        }

        // The index's rows follow the keys before Enter, the typed words marked in the names;
        // Enter then runs the product search as before.
        function test_resultsWhileTyping_data() {
            return [
                { tag: "a word of a name", keys: "pruzhinnaya", rows: [941077], marked: "" },
                { tag: "the beginning of a word", keys: "otvet", rows: [109410], marked: "" },
                { tag: "one letter left out", keys: "pruzhinaya", rows: [941077], marked: "" },
                { tag: "two letters swapped", keys: "vintvoaya", rows: [9410], marked: "" },
                { tag: "a fragment of an article", keys: "9410", rows: [9410, 941077, 109410], marked: "" },
                { tag: "the other layout, marked in the titles", keys: "rktvvf", rows: [9410, 941077],
                  marked: "<b>Клемма</b> винтовая КВ-16" },
                { tag: "nothing", keys: "qqqqqq", rows: [], marked: "" }
            ];
        }
        function test_resultsWhileTyping(data) {
            typeKeys(data.keys);
            tryVerify(function () { return search.shownText === data.keys; }, 5000, "the rows follow the keys");
            compare(rows("typed"), data.rows);
            compare(search.productListModel.count, 0, "no product search before Enter");
            verify(!findItem(search, "searchNotFound").visible);
            var list = findItem(findItem(search, "searchTable"), "productList");
            if (data.marked !== "")
                compare(findItem(productRow(list, data.rows[0]), "productNameLink").text, data.marked);
            keyClick(Qt.Key_Return);
            verify(rows("typed").length === 0, "Enter replaces the rows as typed");
            compare(findItem(search, "searchNotFound").visible, search.productListModel.count === 0);
        }

        // The rows follow each key, not only the last: a longer text narrows them.
        function test_rowsFollowEachKey() {
            typeKeys("klemma");
            tryVerify(function () { return search.shownText === "klemma"; });
            compare(rows("typed"), [9410, 941077]);
            typeKeys(" v");
            tryVerify(function () { return search.shownText === "klemma v"; });
            compare(rows("typed"), [9410]);
        }

        // The heading's lines and the rows under them, whatever the searches before.
        function test_headingAboveTheRows() {
            var texts = ["rktvvf", "9410", "rktvvf", "klemma", "rktvvf"];
            var table = findItem(search, "searchTable");
            var list = findItem(table, "productList");
            for (var i = 0; i < texts.length; ++i) {
                type(texts[i]);
                var line = null;
                if (texts[i] === "rktvvf") {
                    tryVerify(function () { line = findItem(table, "otherLayoutText", shown); return line !== null; });
                    var first = productRow(list, 9410);
                    verify(first !== null);
                    var lineBottom = line.mapToItem(table, 0, line.height).y;
                    var rowTop = first.mapToItem(table, 0, 0).y;
                    verify(rowTop >= lineBottom, "search " + (i + 1) + ": the row at " + rowTop
                           + " begins below the line ending at " + lineBottom);
                }
            }
        }

        // A bar code with a wrong check digit says so and offers the product whose code differs
        // only there; a code of zeros is no product's that has none.
        function test_barcodeCheckDigit_data() {
            return [
                { tag: "a product has the right code", text: "4607009410778", rows: [941077],
                  hint: "Контрольная цифра штрихкода неверна: с верной цифрой код читается как 4607009410777. Товар с этим кодом — ниже." },
                { tag: "no product has it", text: "4607009410001", rows: [],
                  hint: "Контрольная цифра штрихкода неверна: с верной цифрой код читается как 4607009410005. Товара с таким кодом в каталоге нет." },
                { tag: "zeros", text: "0000000000000", rows: [],
                  hint: "Поиск в каталоге ищет продукцию по названию или артикулу.Измените параметры запроса" }
            ];
        }
        function test_barcodeCheckDigit(data) {
            type(data.text);
            var notFound = findItem(search, "searchNotFound");
            verify(notFound.visible);
            compare(notFound.hint, data.hint);
            compare(rows("checkDigit"), data.rows);
            compare(search.shownRows.count, data.rows.length, "nothing else is offered");
        }

        // Tab goes from the field to the article-only box and to the results; there the arrows
        // choose a row and Enter opens its card.
        function test_tabReachesTheResults() {
            type("klemma");
            var input = findItem(search, "searchField").input;
            var box = findItem(search, "articleOnlyCheckBox");
            var list = findItem(findItem(search, "searchTable"), "productList");
            input.forceActiveFocus();
            var reached = [];
            for (var i = 0; i < 6 && !list.activeFocus; ++i) {
                keyClick(Qt.Key_Tab);
                if (box.activeFocus)
                    reached.push("box");
            }
            compare(reached, ["box"], "the article-only box on the way");
            verify(list.activeFocus, "the results are reached");
            compare(list.currentIndex, 0);
            keyClick(Qt.Key_Down);
            compare(list.currentIndex, 1);
            keyClick(Qt.Key_Return);
            var card = findItem(form, "productPage");
            tryVerify(function () { return card.visible; });
            compare(card.productId, 941077);
        }

        function test_cursorInTheFieldOnOpening() {
            type("клемма");
            form.openCatalogue();
            form.openSearch();
            var input = findItem(search, "searchField").input;
            tryVerify(function () { return input.activeFocus; });
            compare(input.selectedText, "клемма", "typing replaces the previous text");
        }

        function test_typingAfterAddGivesTheQuantity() {
            basketSql("DELETE FROM basket");
            type("9410");
            var list = findItem(findItem(search, "searchTable"), "productList");
            var button = findItem(productRow(list, 941077), "buyButton");
            clickItem(findItem(button, "addToBasketButton"));
            keyClick(Qt.Key_1);
            keyClick(Qt.Key_2);
            compare(button.quantityText, "12");
            compare(basketQuantity(941077), 12);
        }
    }
}
