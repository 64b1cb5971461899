// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/Format.js" as Format

// The product card: its lines and their "only when set" rules, the gallery and the card's
// add-to-basket control.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Product"

        property Item form
        property Item card
        property Item column

        function initTestCase() {
            form = fixture.start();
            card = findItem(form, "productPage");
            column = findItem(form, "productRight");
        }

        function init() {
            setting.isVat = false;
            basketSql("DELETE FROM basket");
            form.bQuantity = "(0)";
        }

        function open(productId) {
            findItem(form, "mainCategories").visible = false;
            findItem(form, "prodCategoris").visible = false;
            card.visible = true;
            card.setup(productId);
        }

        function line(name) { return findItem(column, name); }
        // Whether a line of the right-hand column is switched on (the column itself may be hidden).
        function lineShown(name) {
            var item = line(name);
            for (var it = item; it && it !== column; it = it.parent)
                if (!it.visible && it !== column)
                    return false;
            return true;
        }

        function test_cardLines() {
            open(123456);
            compare(findItem(card, "productNameText").text, "Выключатель автоматический ВА-101 1P C16");
            compare(findItem(card, "articleText").text, "Артикул 123456");
            compare(findItem(card, "breadcrumbText").text,
                    "Модульное оборудование / Автоматические выключатели/Автоматические выключатели ВА-101");
            verify(card.isActive && !findItem(form, "filter").visible);
            compare(line("cardPriceText").text, "389,00");
            compare(line("unitText").text, "Единица измерения: 1 шт");
            compare(line("packingText").text, "Упаковочная норма: 12 шт");
            compare(line("unitWeightText").text, "1 шт - 0.115");
            compare(line("packageWeightText").text, "12 шт - 1.38");
            compare(line("unitVolumeText").text, "1 шт - 0.00018");
            compare(line("dimensionsHeading").text, "Габариты упаковки (содержит 12 шт)");
            compare(line("widthText").text, "Ширина (мм): 18");
            compare(line("depthText").text, "Глубина (мм): 75");
            compare(line("barcodeText").text.length, 13);
            // The main characteristics: only those marked main, with their group's title.
            var blocks = findAll(card, "specGroupBlock");
            verify(blocks.length >= 1);
            compare(findItem(form, "spec").title, "Выключатель автоматический ВА-101 1P C16");
            verify(findItem(form, "specTab").visible);
            compare(findItem(form, "viewOnSiteButton").url, "catalog/modulnoe/avtomaty/va-101/123456");
            verify(findItem(form, "designationsTab").visible);
            verify(!findItem(form, "descriptionTab").visible);
            // "Главная" leads back to the start page.
            clickItem(findItem(card, "homePill"));
            verify(findItem(form, "mainCategories").visible && findItem(form, "mainCategories").isActive);
            verify(!card.visible && !card.isActive);
            compare(findItem(form, "viewOnSiteButton").url, "");
        }

        function test_productPagePath_data() {
            return [
                { tag: "plain", path: "catalog/a", page: "catalog/a/7" },
                { tag: "trailing slash", path: "catalog/a/", page: "catalog/a/7" },
                { tag: "query", path: "catalog/a/?view=list", page: "catalog/a/7?view=list" },
                { tag: "none", path: "", page: "/7" }
            ];
        }

        function test_productPagePath(data) {
            compare(Format.productPagePath(data.path, 7), data.page);
        }

        function test_noWeightLines() {
            open(890124);
            verify(!lineShown("weightHeading"));
            verify(!lineShown("unitWeightText"));
            verify(!lineShown("packageWeightText"));
            verify(!lineShown("volumeHeading"));
            verify(!lineShown("dimensionsHeading"));
            compare(line("cardPriceText").text, "0,00", "an empty price counts as 0 on the card");
        }

        function test_widthWithoutDepth() {
            fixture.catalogueSql(["UPDATE product SET packDepth = NULL WHERE product_id = 678901"]);
            try {
                open(678901);
                verify(lineShown("dimensionsHeading"));
                verify(lineShown("widthText"));
                verify(lineShown("heightText"));
                verify(!lineShown("depthText"));
                compare(line("unitText").text, "Единица измерения: 2 м");
            } finally {
                fixture.catalogueSql(["UPDATE product SET packDepth = 2000 WHERE product_id = 678901"]);
            }
        }

        function test_cardAfterCardShowing5() {
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (123456, 5, 'x', 'шт')");
            open(123456);
            var button = line("cardBuyButton");
            verify(button.inBasket);
            compare(button.quantityText, "5");
            open(123457);
            verify(!button.inBasket);
            compare(button.quantityText, "1");
            compare(basketQuantity(123457), undefined, "opening a card adds nothing");
            compare(basketQuantity(123456), 5);
        }

        // The column was scrolled down on one card: the next card starts at its top.
        function test_newCardStartsAtTheTop() {
            open(123456);
            var flickable = line("productRightScroll").flickableItem;
            flickable.contentY = 120;
            open(123459);
            compare(flickable.contentY, 0);
            flickable.contentY = 80;
            open(123459);
            compare(flickable.contentY, 0, "the same card opened again");
        }

        // The designation table renders in a sans-serif face, never in the web view's default
        // serif: a sample set in the table's font is measured against the same sample in serif.
        function test_designationsInASansFace() {
            open(123456);
            // The designations tab shows its panel; the web view is made when it is first shown.
            var panel = findItem(form, "designations");
            panel.visible = true;
            var view = null;
            tryVerify(function () { view = findItem(form, "designationsText"); return view !== null; }, 10000);
            tryVerify(function () { return view.loadProgress === 100 && !view.loading; }, 20000);
            var result = null;
            view.runJavaScript("(function () {"
                + " var table = document.querySelector('table');"
                + " function width(family) {"
                + "  var s = document.createElement('span'); s.textContent = 'Wmli Шщ 0123';"
                + "  s.style.fontFamily = family; s.style.fontSize = '22px'; s.style.whiteSpace = 'nowrap';"
                + "  document.body.appendChild(s); var w = s.getBoundingClientRect().width; s.remove(); return w; }"
                + " var family = getComputedStyle(table).fontFamily;"
                + " return { family: family, table: width(family), serif: width('serif'),"
                + "          body: getComputedStyle(document.body).fontFamily }; })()",
                1, function (r) { result = r === undefined ? "undefined" : r; });
            tryVerify(function () { return result !== null; }, 10000);
            verify(typeof result === "object", "the measure ran: " + result);
            verify(result.table > 0);
            verify(Math.abs(result.table - result.serif) > 0.5, JSON.stringify(result));
            compare(result.body, result.family, "text outside the table uses the same face");
            panel.visible = false;
        }

        function test_cardShowing3() {
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (123457, 3, 'x', 'шт')");
            open(123457);
            compare(line("cardBuyButton").quantityText, "3");
            compare(basketRowCount(), 1);
            compare(basketQuantity(123457), 3);
        }

        function test_cardBuyButton() {
            open(345678);
            var button = line("cardBuyButton");
            clickItem(findItem(button, "addToBasketButton"));
            compare(basketQuantity(345678), 1);
            compare(form.bQuantity, "(1)");
            var field = findItem(button, "quantityField");
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_1);
            keyClick(Qt.Key_2);
            compare(basketQuantity(345678), 12);
            compare(form.bQuantity, "(12)");
            clickItem(findItem(button, "removeFromBasketButton"));
            verify(!button.inBasket);
            compare(basketQuantity(345678), undefined);
            compare(form.bQuantity, "(0)");
        }

        function test_onePictureWithoutThumbnails() {
            open(456789);
            var gallery = findItem(column, "productGallery");
            compare(gallery.images.length, 1);
            verify(!findItem(gallery, "galleryThumbnails").visible);
            compare(findAll(gallery, "galleryThumbnail").length, 0);
            open(123457);
            compare(gallery.images.length, 0);
            compare(gallery.mainSource.toString(), "qrc:/content/no_image.png");
        }

        // The test installation holds no downloaded files, so every picture is missing on disk:
        // each card's main frame falls back to the placeholder, not only the first one opened.
        function test_missingMainPictureOfEveryCard() {
            var gallery = findItem(column, "productGallery");
            var placeholder = "qrc:/content/no_image.png";
            open(456789);
            compare(gallery.images.length, 1);
            tryCompare(gallery, "mainSource", Qt.resolvedUrl(placeholder));
            open(123456);
            compare(gallery.images.length, 2);
            tryCompare(gallery, "mainSource", Qt.resolvedUrl(placeholder));
            open(456789);
            tryCompare(gallery, "mainSource", Qt.resolvedUrl(placeholder));
        }

        function test_fourthPictureThenAnotherProduct() {
            fixture.catalogueSql(["INSERT INTO product_has_file (product_id, file_id) VALUES (123456, 1001)",
                                  "INSERT INTO product_has_file (product_id, file_id) VALUES (123456, 1002)",
                                  "INSERT INTO product_has_file (product_id, file_id) VALUES (123457, 1008)",
                                  "INSERT INTO product_has_file (product_id, file_id) VALUES (123457, 1009)"]);
            try {
                open(123456);
                var gallery = findItem(column, "productGallery");
                compare(gallery.images.length, 4);
                var thumbs = [];
                tryVerify(function () { thumbs = findAll(gallery, "galleryThumbnail"); return thumbs.length === 4; });
                clickItem(thumbs[3]);
                compare(gallery.activeImage, 3);
                compare(thumbs[3].border.color.toString(), "#f86608");
                compare(thumbs[3].border.width, 2);
                open(123457);
                compare(gallery.activeImage, 0);
                tryVerify(function () { thumbs = findAll(gallery, "galleryThumbnail"); return thumbs.length === 2; });
                compare(thumbs[0].border.color.toString(), "#f86608");
                compare(thumbs[1].border.width, 1);
            } finally {
                fixture.catalogueSql(["DELETE FROM product_has_file WHERE file_id IN (1001, 1002, 1008, 1009) AND product_id IN (123456, 123457)"]);
            }
        }

        function test_vatOnTheCardReachesTheTables() {
            open(123456);
            clickItem(findItem(column, "cardVatCheckBox"));
            compare(setting.isVat, true);
            compare(line("cardPriceText").text, "466,80");
            // "Вверх" leads to the product group, whose table shows VAT prices too.
            clickItem(findItem(card, "upPill"));
            var group = findItem(form, "prodCategoris");
            verify(group.visible && !card.visible);
            compare(group.idCategory, 111);
            compare(findItem(productRow(findItem(group, "productList"), 123456), "productPriceText").text, "466,80");
            verify(findItem(group, "vatCheckBox").checked);
        }

        // A breadcrumb of three lines stays inside its bar and above the product name.
        function test_longBreadcrumbInsideTheBar() {
            open(123456);
            var bar = findItem(card, "productNavBar");
            var crumb = findItem(bar, "breadcrumbText");
            crumb.text = "Каталог / Модульное оборудование / Автоматические выключатели / Автоматические выключатели ВА-47-29 / Автоматические выключатели ВА-47-29 / ещё один уровень";
            verify(crumb.lineCount >= 3, "the breadcrumb wraps to " + crumb.lineCount + " lines");
            verify(crumb.mapToItem(bar, 0, 0).y >= 0, "the breadcrumb starts above its bar");
            var name = findItem(card, "productNameText");
            verify(crumb.mapToItem(card, 0, crumb.height).y <= name.mapToItem(card, 0, 0).y);
            var pill = findItem(bar, "homePill");
            verify(pill.mapToItem(bar, 0, 0).y >= 0);
        }

        function test_productMissingFromTheCatalogue() {
            basketSql("INSERT INTO basket (product_id, quantity, title, measure) VALUES (555555, 2, 'Снятый товар', 'шт')");
            open(555555);
            compare(findItem(card, "articleText").text, "Артикул 555555");
            verify(findItem(card, "missingProductText").visible);
            compare(findItem(card, "missingProductText").text, "Товар отсутствует в текущем каталоге");
            verify(!lineShown("cardBuyButton"), "nothing to buy");
            verify(!lineShown("cardPriceText"));
            compare(basketQuantity(555555), 2, "the basket line stays as it was");
            clickItem(findItem(card, "upPill"));
            verify(findItem(form, "mainCategories").visible, "Вверх without a category goes to the start page");
        }

        // "Аналоги": the test's own breakers in two groups of one kind, found in the background;
        // a click opens the analogue's card.
        function test_analogues() {
            var product = "INSERT INTO product (product_id, product_category_id, title, price_value, measure)"
                          + " VALUES (?, ?, ?, 1000, 'шт')";
            var value = "INSERT INTO object_has_spec (object_id, spec_id, value, sort_order) VALUES (?, ?, ?, 1)";
            fixture.catalogueSql([
                "INSERT INTO product_category (product_category_id, parent_id, title, brand_id, is_prod_group)"
                + " VALUES (97001, 1, 'Группа А', 1, 1), (97002, 1, 'Группа Б', 3, 1)",
                "INSERT INTO spec (spec_id, title, is_main) VALUES (97001, 'Ток', 1), (97002, 'Полюса', 1)",
                "INSERT INTO spec_values (product_category_id, spec_id, is_main) VALUES"
                + " (97001, 97001, 1), (97001, 97002, 1), (97002, 97001, 1), (97002, 97002, 1)",
                [product, [9700101, 97001, "Выключатель А 1P 16"]], [value, [9700101, 97001, "16 А"]],
                [value, [9700101, 97002, "1"]],
                [product, [9700102, 97001, "Выключатель А 1P 25"]], [value, [9700102, 97001, "25 А"]],
                [value, [9700102, 97002, "1"]],
                [product, [9700201, 97002, "Выключатель Б 1P 16"]], [value, [9700201, 97001, "16 А"]],
                [value, [9700201, 97002, "1"]]
            ]);
            try {
                open(9700101);
                var block = findItem(card, "productAnalogues");
                tryVerify(function () { return block.count === 2; }, 5000, "the analogues are found");
                verify(block.visible);
                var rows = findAll(block, "analogueRow").filter(function (row) { return row.analogueId !== undefined; });
                compare(rows.map(function (row) { return row.analogueId; }), [9700201, 9700102]);
                compare(findItem(rows[0], "analogueDifferences").text,
                        "Все основные характеристики совпадают · другой бренд · 10,00 руб.");
                compare(findItem(rows[1], "analogueDifferences").text, "Ток: 25 А вместо 16 А · 10,00 руб.");
                clickItem(findItem(rows[0], "analogueLink"));
                compare(card.productId, 9700201);
                tryVerify(function () { return block.count === 2; }, 5000);
            } finally {
                fixture.catalogueSql([
                    "DELETE FROM product WHERE product_id >= 9700000 AND product_id < 9800000",
                    "DELETE FROM object_has_spec WHERE object_id >= 9700000 AND object_id < 9800000",
                    "DELETE FROM product_category WHERE product_category_id IN (97001, 97002)",
                    "DELETE FROM spec WHERE spec_id IN (97001, 97002)",
                    "DELETE FROM spec_values WHERE product_category_id IN (97001, 97002)"
                ]);
            }
        }
    }
}
