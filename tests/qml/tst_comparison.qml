// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0

// The comparison: "Сравнить" on the rows and on the card (four products at most, of any groups),
// the screen with every line and characteristic side by side, the rows where the products
// differ, removing a product and adding one to the specification from it.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Comparison"

        property Item form
        property Item group

        function initTestCase() {
            form = fixture.start();
            group = findItem(form, "prodCategoris");
        }

        function init() {
            Comparison.clear();
            basketSql("DELETE FROM basket");
            form.bQuantity = "(0)";
            setting.isVat = false;
            form.openCatalogue();
            form.height = fixture.height;
        }

        function openGroup(id) {
            findItem(form, "mainCategories").visible = false;
            findItem(form, "productPage").visible = false;
            group.visible = true;
            group.setModel(id);
        }

        function tick(productId) {
            clickItem(findItem(findItem(productRow(findItem(group, "productList"), productId), "compareTick"),
                               "compareCheckBox"));
        }

        function row(screen, key) {
            return findItem(screen, "comparisonRow", function (r) { return r.key === key; });
        }

        function test_tickOnRowsAndCardAtMostFour() {
            openGroup(111);
            tick(123456);
            tick(123459);
            tick(123461);
            compare(Comparison.ids, [123456, 123459, 123461]);
            compare(findItem(form, "comparisonButtonText").text, "Сравнение (3)");
            // A product of another group, from its card.
            var card = findItem(form, "productPage");
            group.visible = false;
            card.visible = true;
            card.setup(99999);
            var cardTick = findItem(findItem(form, "productRight"), "cardCompareTick");
            clickItem(findItem(cardTick, "compareCheckBox"));
            compare(Comparison.count, 4);
            verify(cardTick.chosen);
            // A fifth is refused with a note, and its box stays clear.
            openGroup(111);
            tick(123463);
            compare(Comparison.count, 4);
            var refusedTick = findItem(productRow(findItem(group, "productList"), 123463), "compareTick");
            verify(!refusedTick.chosen);
            verify(findItem(refusedTick, "compareRefusal").visible);
            compare(findItem(refusedTick, "compareCheckBox").checked, false);
            // Unticking frees a place.
            tick(123456);
            compare(Comparison.ids, [123459, 123461, 99999]);
        }

        function test_screenSideBySide() {
            Comparison.add(123456);
            Comparison.add(123459);
            Comparison.add(123461);
            clickItem(findItem(form, "comparisonButton"));
            var screen = findItem(form, "comparison");
            verify(screen.visible);
            verify(!findItem(form, "filter").visible && !group.visible);
            compare(findAll(screen, "comparisonColumn").length, 3);
            compare(row(screen, "price").values, ["389,00", "1\u00a0290,00", "1\u00a0580,00"]);
            verify(row(screen, "price").differs);
            compare(row(screen, "unit").values, ["1 шт", "1 шт", "1 шт"]);
            verify(!row(screen, "unit").differs);
            compare(row(screen, "package").values, ["12 шт", "4 шт", "4 шт"]);
            compare(row(screen, "weight").values, ["0.115", "0.345", "0.345"]);
            verify(row(screen, "weight").differs);
            compare(row(screen, "spec1").values, ["16", "16", "40"]);
            verify(row(screen, "spec1").differs);
            compare(row(screen, "spec2").values, ["1", "3", "3"]);
            compare(row(screen, "spec4").values, ["4,5", "4,5", "4,5"]);
            verify(!row(screen, "spec4").differs);
            verify(row(screen, "group1") && row(screen, "group2"), "characteristics come under their groups");
            // Only the differences.
            findItem(screen, "onlyDifferencesCheckBox").checked = true;
            verify(!row(screen, "spec4").visible && !row(screen, "unit").visible);
            verify(row(screen, "spec1").visible);
            findItem(screen, "onlyDifferencesCheckBox").checked = false;
            // The VAT choice is followed.
            setting.isVat = true;
            compare(row(screen, "price").values[0], "466,80");
            setting.isVat = false;

            // Into the specification from here.
            var columns = findAll(screen, "comparisonColumn");
            // The head row lays its columns out on the next frame.
            tryVerify(function () { return columns[1].x > columns[0].x; }, 3000);
            clickItem(findItem(columns[1], "addToBasketButton"));
            compare(basketQuantity(123459), 1);
            compare(form.bQuantity, "(1)");

            // Removing a product.
            tryVerify(function () { return columns[0].x > 0; }, 3000);
            clickItem(findItem(columns[0], "removeFromComparisonLink"));
            compare(Comparison.ids, [123459, 123461]);
            compare(findAll(screen, "comparisonColumn").length, 2);
            compare(row(screen, "spec2").values, ["3", "3"]);
            verify(!row(screen, "spec2").differs);

            // A product of another group: characteristics it lacks read "—".
            Comparison.add(99999);
            compare(findAll(screen, "comparisonColumn").length, 3);
            compare(row(screen, "spec2").values, ["3", "3", ""]);
            verify(row(screen, "spec2").differs);

            // The name opens the card; the comparison stays as it was.
            tryVerify(function () { return findAll(screen, "comparisonColumn")[0].x > 0; }, 3000);
            clickItem(findItem(findAll(screen, "comparisonColumn")[0], "comparisonNameLink"));
            verify(!screen.visible);
            verify(findItem(form, "productPage").visible);
            compare(findItem(form, "productPage").productId, 123459);
            compare(Comparison.count, 3);
            form.openCatalogue();
            verify(!screen.visible);
        }

        // Four products in a table taller than the window: the last column ends before the scroll
        // bar (the tiny catalogue's few characteristics need a lower form for that).
        function test_fourColumnsClearOfTheScrollBar() {
            form.height = 420;
            [123456, 123459, 123461, 99999].forEach(function (id) { Comparison.add(id); });
            clickItem(findItem(form, "comparisonButton"));
            var screen = findItem(form, "comparison");
            var table = findItem(screen, "comparisonTable");
            var columns = findAll(screen, "comparisonColumn");
            compare(columns.length, 4);
            tryVerify(function () { return columns[3].x > columns[2].x; }, 3000);
            verify(table.flickableItem.contentHeight > table.viewport.height, "the table scrolls");
            var bar = table.__verticalScrollBar;
            tryVerify(function () { return bar.visible && bar.width > 0; }, 3000, "the vertical scroll bar");
            var barStart = bar.mapToItem(table, 0, 0).x;
            var last = columns[3];
            var end = last.mapToItem(table, last.width, 0).x;
            verify(end <= barStart, "the fourth column ends at " + end + ", the bar begins at " + barStart);
            findAll(screen, "comparisonCell").forEach(function (cell) {
                verify(cell.mapToItem(table, cell.width, 0).x <= barStart, cell.text);
            });
        }

        function test_emptyComparison() {
            clickItem(findItem(form, "comparisonButton"));
            var screen = findItem(form, "comparison");
            verify(findItem(screen, "comparisonEmptyText").visible);
            verify(!findItem(screen, "comparisonTable").visible);
            form.openBasket();
            verify(!screen.visible);
        }
    }
}
