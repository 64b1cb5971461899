// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1

// The filter panel: chips, prices, "Показать" and "Сбросить", what survives navigation, the
// hand-over to the search and the reset on a new catalogue.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Filter"

        property Item form
        property Item panel

        function initTestCase() {
            form = fixture.start();
            panel = findItem(form, "filter");
        }

        function init() {
            setting.isVat = false;
            form.openCatalogue();
            panel.reload();
            openMain();
        }

        function screen(name) { return findItem(form, name); }

        function openMain() {
            screen("funcCategoris").visible = false;
            screen("prodCategoris").visible = false;
            screen("productPage").visible = false;
            screen("mainCategories").visible = true;
            screen("mainCategories").setup();
        }

        function openGroup(id, isProdGroup) {
            screen("mainCategories").openCategory(id, isProdGroup);
            // Let the panel drop the chips of the category it showed before.
            waitForRendering(panel);
        }

        function chip(specId, value) {
            var entry = findItem(panel, "specEntry_" + specId);
            verify(entry, "characteristic " + specId + " is listed");
            return findItem(entry, "specChip", function (c) { return c.value === value; });
        }

        function products() { return screen("prodCategoris").productListModel; }

        function articles() {
            var list = [];
            for (var i = 0; i < products().count; ++i)
                list.push(products().get(i).product_id);
            return list.sort();
        }

        function test_chipsOfTwoCharacteristics() {
            openGroup(111, true);
            compare(products().count, 8);
            clickItem(chip(1, "10"));
            clickItem(chip(1, "16"));
            clickItem(chip(2, "1"));
            verify(panel.isSelected(1, "10"), "10 selected");
            verify(panel.isSelected("1", "16"), "16 selected");
            verify(panel.isSelected(2, "1"), "1 selected");
            compare(chip(1, "10").color.toString(), "#f86608");
            compare(products().count, 8, "chips alone do not query");
            clickItem(findItem(panel, "showButton"));
            compare(articles(), [123456, 123463]);
            // Deselecting every chip and "Показать" brings every product back.
            clickItem(chip(1, "10"));
            clickItem(chip(1, "16"));
            clickItem(chip(2, "1"));
            compare(chip(1, "16").color.toString(), "#b5daff");
            compare(panel.selectedSpec[1], [null, null], "deselected values leave empty slots");
            clickItem(findItem(panel, "showButton"));
            compare(products().count, 8);
        }

        function count(specId, value) {
            return findItem(chip(specId, value), "chipCountText").text;
        }

        // Each chip counts the products it would list with the rest of the selection; values of
        // the same characteristic do not narrow each other, and a value that lists nothing is
        // greyed and cannot be ticked. Nothing is listed before "Показать".
        function test_chipCounts() {
            openGroup(111, true);
            var show = findItem(panel, "showButton");
            compare(show.text, "Показать (8)");
            compare(count(1, "16"), "2");
            compare(count(2, "1"), "4");
            clickItem(chip(2, "1"));
            compare(show.text, "Показать (4)");
            compare([count(1, "10"), count(1, "16"), count(1, "25"), count(1, "32"), count(1, "40"), count(1, "63")],
                    ["1", "1", "1", "1", "0", "0"]);
            compare(count(2, "3"), "4", "the other pole count is not narrowed by its own choice");
            verify(chip(1, "40").greyed);
            verify(!chip(1, "16").greyed);
            compare(chip(1, "40").color.toString(), "#e4e8ec");
            clickItem(chip(1, "40"));
            verify(!panel.isSelected(1, "40"), "a greyed value cannot be ticked");
            clickItem(chip(1, "16"));
            compare(show.text, "Показать (1)");
            compare(products().count, 8, "chips still apply with the button");
            // Typing a price bound recounts at once: up to 400 roubles keeps the two cheapest.
            var to = findItem(panel, "priceToField");
            to.input.forceActiveFocus();
            keyClick(Qt.Key_4);
            keyClick(Qt.Key_0);
            keyClick(Qt.Key_0);
            compare(count(1, "10"), "1");
            compare(count(1, "25"), "0");
            verify(chip(1, "25").greyed);
            compare(show.text, "Показать (1)");
            // A ticked value stays clickable even when the rest of the selection leaves it nothing.
            keyClick(Qt.Key_Backspace);
            keyClick(Qt.Key_Backspace);
            keyClick(Qt.Key_Backspace);
            clickItem(show);
            compare(articles(), [123456]);
            clickItem(chip(2, "1"));
            clickItem(chip(2, "3"));
            compare(count(1, "16"), "1");
            compare(show.text, "Показать (1)");
            // The search words count too.
            panel.searchText = "C25";
            compare(show.text, "Показать (0)");
            compare(count(1, "25"), "1");
            verify(!chip(1, "16").greyed, "ticked values are never greyed");
            panel.searchText = "";
            // On a function group the chips carry no counts and the button no number.
            openGroup(11, false);
            compare(panel.chipCounts, null);
            compare(show.text, "Показать");
        }

        // The main tree keeps the chips of the last group with their counts while it hides them;
        // the screen opened from the tree counts afresh: the group again without the selection
        // the tree cleared, a function group without counts.
        function test_countsAfterTheMainTree_data() {
            return [
                { tag: "the same group", next: 111, isProdGroup: true, show: "Показать (8)", count: "2" },
                { tag: "a function group", next: 11, isProdGroup: false, show: "Показать" }
            ];
        }

        function test_countsAfterTheMainTree(data) {
            openGroup(111, true);
            clickItem(chip(2, "1"));
            var show = findItem(panel, "showButton");
            compare(show.text, "Показать (4)");
            compare(count(1, "16"), "1");
            openMain();
            openGroup(data.next, data.isProdGroup);
            compare(show.text, data.show);
            if (data.count)
                compare(count(1, "16"), data.count);
            else
                compare(panel.chipCounts, null);
        }

        function test_chipSizesAndFolding() {
            openGroup(111, true);
            // Six two-digit values: 14 px estimate, chips 24 × 24, six columns.
            var first = chip(1, "10");
            compare(first.width, 24);
            compare(first.height, 24);
            compare(findItem(findItem(panel, "specEntry_1"), "specChipGrid").columns, 6);
            // Values come in natural order.
            var values = findAll(findItem(panel, "specEntry_1"), "specChip").map(function (c) { return c.value; });
            compare(values, ["10", "16", "25", "32", "40", "63"]);
            // A characteristic that is not main starts folded; its title unfolds it.
            var curve = findItem(panel, "specEntry_3");
            verify(!curve.unfolded);
            compare(findAll(curve, "specChip").length, 0);
            compare(findItem(curve, "specArrow").rotation, 180);
            clickItem(findItem(curve, "specTitle"));
            verify(curve.unfolded);
            compare(findItem(curve, "specArrow").rotation, 0);
            compare(findAll(curve, "specChip").length, 3);
            compare(findItem(curve, "specChip").width, 17);
        }

        // The chips of a group are kept while the main tree shows: the same group again shows
        // them as when first made (folds, no selection, fresh counts), another group its own.
        function test_chipsAfterTheMainTree() {
            openGroup(111, true);
            clickItem(findItem(findItem(panel, "specEntry_3"), "specTitle"));
            verify(findItem(panel, "specEntry_3").unfolded);
            clickItem(chip(2, "1"));
            compare(findItem(panel, "showButton").text, "Показать (4)");
            openMain();
            openGroup(111, true);
            verify(!findItem(panel, "specEntry_3").unfolded, "a characteristic that is not main is folded again");
            compare(findAll(findItem(panel, "specEntry_3"), "specChip").length, 0);
            verify(!panel.isSelected(2, "1"));
            compare(chip(2, "1").color.toString(), "#b5daff");
            // the group's first count comes with a frame after its products
            tryCompare(findItem(panel, "showButton"), "text", "Показать (8)");
            compare(count(2, "1"), "4");
            openMain();
            openGroup(112, true);
            var values = findAll(findItem(panel, "specEntry_1"), "specChip").map(function (c) { return c.value; });
            compare(values, ["16", "25"], "the other group's values");
            verify(!findItem(panel, "specEntry_3"), "no characteristic of the group before");
            tryCompare(findItem(panel, "showButton"), "text", "Показать (3)");
        }

        function test_vatLowerBound120() {
            setting.isVat = true;
            openGroup(31, true);
            compare(products().count, 2);
            var from = findItem(panel, "priceFromField");
            from.input.forceActiveFocus();
            keyClick(Qt.Key_1);
            keyClick(Qt.Key_2);
            keyClick(Qt.Key_0);
            keyClick(Qt.Key_Return);
            compare(panel.priceBound("120"), 10000);
            compare(articles(), [678902]);
            // The bound survives going to another product group.
            openGroup(32, true);
            compare(from.text, "120");
            compare(products().count, 2);
            // Letters are not accepted in a price field.
            keyClick(Qt.Key_A);
            compare(from.text, "120");
        }

        function test_functionGroupWithNoMatch() {
            openGroup(11, false);
            var group = screen("funcCategoris");
            compare(group.categoryGridModel.count, 2);
            findItem(panel, "priceFromField").text = "99999";
            clickItem(findItem(panel, "showButton"));
            compare(group.categoryGridModel.count, 0);
            verify(findItem(group, "childrenNotFound").visible);
            clickItem(findItem(panel, "resetButton"));
            compare(findItem(panel, "priceFromField").text, "");
            compare(group.categoryGridModel.count, 2);
        }

        function test_chipsOnAFunctionGroupNarrowTheChildren() {
            openGroup(11, false);
            // The selection made here applies to the children: only ВА-201 has a 25 A product... and ВА-101.
            panel.selectedSpec = [];
            panel.toggleChip(5, "30");
            clickItem(findItem(panel, "showButton"));
            compare(screen("funcCategoris").categoryGridModel.count, 0, "no breaker has a leakage current");
        }

        function test_searchTextIsLiveAndClearedBySetup() {
            openGroup(111, true);
            panel.searchText = "B";
            panel.searchText = "B1";
            panel.searchText = "B10";
            compare(articles(), [123463]);
            openGroup(112, true);
            compare(panel.searchText, "", "every set-up empties the search text");
            compare(products().count, 3);
        }

        function test_enterOnTheStartPageOpensTheSearch() {
            panel.searchText = "абракадабра";
            tryVerify(function () { return screen("mainCategories").categories.length === 0; });
            var field = findItem(panel, "filterSearchField");
            field.input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            var search = screen("search");
            verify(search.visible);
            compare(search.searchText, "абракадабра");
            compare(search.idCategory, 0);
            verify(!panel.visible);
            verify(!screen("mainCategories").visible);
            verify(!findItem(form, "catalogTabs").visible);
            verify(!findItem(form, "catalogTab").isActive);
        }

        function test_enterWithCategoriesLeftDoesNothing() {
            panel.searchText = "авто";
            verify(screen("mainCategories").categories.length > 0);
            findItem(panel, "filterSearchField").input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(!screen("search").visible);
            verify(screen("mainCategories").visible);
        }

        function test_brandAndSphereSurviveNavigation() {
            clickItem(findItem(panel, "brandButton_1"));
            findItem(panel, "sphereComboBox").currentIndex = 3;
            compare(panel.selectedSphere, "Промышленные объекты");
            openGroup(11, false);
            compare(panel.selectedBrand, 1);
            compare(panel.selectedSphere, "Промышленные объекты");
            // ВА-101 serves industry and is the main brand; ВА-201 is the second brand.
            compare(screen("funcCategoris").categoryGridModel.count, 1);
            openMain();
            compare(panel.selectedBrand, 1);
        }

        function test_databaseChangeResetsTheFilter() {
            clickItem(findItem(panel, "brandButton_3"));
            findItem(panel, "funcComboBox").currentIndex = 1;
            panel.searchText = "розетки";
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "1database01.03.2016", true));
            fileManager.newDb();
            compare(panel.selectedBrand, 0);
            compare(panel.selectedFunc, "");
            compare(panel.searchText, "");
            compare(findItem(panel, "funcComboBox").currentIndex, 0);
            compare(findItem(panel, "funcComboBox").count, 5);
            compare(findItem(panel, "sphereComboBox").count, 4);
            compare(screen("mainCategories").categories.length, 4);
        }
    }
}
