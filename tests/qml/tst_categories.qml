// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0

// The start page's category tree and the function-group screen over the tiny catalogue.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Categories"

        property Item form

        function initTestCase() {
            form = fixture.start();
        }

        function init() {
            setting.typeLoadFiles = 0;
            setting.typeFuncView = true;
            var f = filterPanel();
            f.reload();
            screen("funcCategoris").visible = false;
            screen("prodCategoris").visible = false;
            screen("productPage").visible = false;
            screen("mainCategories").visible = true;
            screen("mainCategories").setup();
            tryVerify(function () { return row(10) !== null; });
        }

        function screen(name) { return findItem(form, name); }
        function filterPanel() { return screen("filter"); }
        function row(id) {
            var tree = findItem(screen("mainCategories"), "categoryTree");
            for (var i = 0; i < tree.count; ++i) {
                var item = tree.itemAtIndex(i);
                if (item && item.categoryId === id && item.rowIndex === i)
                    return item;
            }
            return null;
        }
        function titleOf(id) { return findItem(row(id), "categoryTitle"); }

        function unfold(id) {
            tryVerify(function () { return row(id) !== null; });
            var arrow = findItem(row(id), "categoryArrow");
            verify(arrow, "category " + id + " has an arrow");
            clickItem(arrow);
            tryVerify(function () { return row(id).unfolded; });
        }

        function test_plainTreeStartsFolded() {
            tryVerify(function () { return row(10) !== null; });
            compare(screen("mainCategories").categories.length, 4);
            verify(row(11) === null, "sub-lists of the plain tree are not created before they are unfolded");
            compare(findItem(row(10), "categoryArrow").source.toString(), "qrc:/content/arrow_down.png");
            verify(!findItem(screen("mainCategories"), "categoriesNotFound").visible);
        }

        function test_levelsIndentBy0_10_30() {
            unfold(10);
            unfold(11);
            tryVerify(function () { return row(111) !== null; });
            var tree = findItem(screen("mainCategories"), "categoryTree");
            var x0 = titleOf(10).mapToItem(tree, 0, 0).x;
            compare(titleOf(11).mapToItem(tree, 0, 0).x - x0, 10);
            compare(titleOf(111).mapToItem(tree, 0, 0).x - x0, 30);
            compare(findItem(row(10), "categoryArrow").source.toString(), "qrc:/content/arrow_up.png");
            compare(findItem(row(111), "categoryArrow").visible, false, "a product group has no arrow");
            // Folding the top category takes its whole sub-tree off the page.
            clickItem(findItem(row(10), "categoryArrow"));
            tryVerify(function () { return row(111) === null && row(11) === null; });
            compare(findItem(row(10), "categoryArrow").source.toString(), "qrc:/content/arrow_down.png");
        }

        function test_brandUnfoldsEverySubList() {
            clickItem(findItem(filterPanel(), "brandButton_3"));
            compare(filterPanel().selectedBrand, 3);
            // Brand 3: 20, 21, 211, 212 and 112 with its ancestors 10 and 11.
            tryVerify(function () { return row(112) !== null; });
            var ids = [10, 11, 112, 20, 21, 211, 212];
            for (var i = 0; i < ids.length; ++i)
                verify(row(ids[i]) !== null, "category " + ids[i] + " is listed");
            verify(row(30) === null && row(111) === null, "other brands are gone");
            var withArrows = [10, 11, 20, 21];
            for (var j = 0; j < withArrows.length; ++j)
                compare(findItem(row(withArrows[j]), "categoryArrow").source.toString(), "qrc:/content/arrow_up.png");
            // "Все бренды" brings back the full tree, folded.
            clickItem(findItem(filterPanel(), "brandButton_0"));
            tryVerify(function () { return row(30) !== null; });
            verify(row(11) === null);
        }

        function test_notFoundTexts() {
            filterPanel().searchText = "несуществующая";
            tryVerify(function () { return findItem(screen("mainCategories"), "categoriesNotFound").visible; });
            filterPanel().searchText = "";
            tryVerify(function () { return row(10) !== null; });
        }

        // The unseen text that puts the titles' glyphs in the renderer's cache holds every
        // character of the full tree's titles once, folded sub-lists included, and follows the
        // full tree handed over last (a filtered tree holds no title the full one lacks).
        function test_titleGlyphsFollowTheFullTree() {
            var page = screen("mainCategories");
            function characters(texts) {
                var seen = {};
                for (var i = 0; i < texts.length; ++i)
                    for (var j = 0; j < texts[i].length; ++j)
                        seen[texts[i].charAt(j)] = true;
                return Object.keys(seen).sort().join("");
            }
            function holds(texts) {
                return function () {
                    var text = findItem(page, "titleGlyphs").text;
                    return text.length === characters(texts).length && characters([text]) === characters(texts);
                };
            }
            var db = LocalStorage.openDatabaseSync(fixture.catalogueName, "0.1", "MainDatabase", 100);
            var titles = [];
            db.readTransaction(function (tx) {
                var rows = tx.executeSql("SELECT title FROM product_category WHERE product_category_id <> 1").rows;
                for (var i = 0; i < rows.length; ++i)
                    titles.push(rows.item(i).title);
            });
            tryVerify(holds(titles), 5000, "each character of the catalogue's titles, once");

            page.categories = [{ product_category_id: 9001, title: "Ωмега", lvl: 0, collapsed: false,
                                 subItems: [{ product_category_id: 9002, title: "ΣΩ", lvl: 1, collapsed: false,
                                              subItems: [] }] }];
            tryVerify(holds(["Ωмега", "ΣΩ"]), 5000, "the titles of the tree handed over, not those before");
            filterPanel().searchText = "Выключатели";
            tryVerify(function () { return row(10) !== null; });
            verify(holds(["Ωмега", "ΣΩ"])(), "a filtered tree leaves the characters as they are");
            filterPanel().searchText = "";
            tryVerify(holds(titles), 5000, "the full tree's characters again");
        }

        function test_upFromTopCategoryLeadsToTheTree() {
            clickItem(titleOf(10));
            var group = screen("funcCategoris");
            verify(group.visible && group.isActive);
            compare(group.idCategory, 10);
            verify(!screen("mainCategories").visible);
            compare(group.categoryGridModel.count, 2);
            clickItem(findItem(group, "upPill"));
            verify(screen("mainCategories").visible);
            verify(screen("mainCategories").isActive);
            verify(!group.visible);
        }

        function test_upFromProductGroupUnderTheRoot() {
            fixture.catalogueSql(["UPDATE product_category SET parent_id = 1 WHERE product_category_id = 31"]);
            try {
                var group = screen("prodCategoris");
                screen("mainCategories").openCategory(31, true);
                verify(group.visible && group.isActive);
                clickItem(findItem(group, "upPill"));
                verify(screen("mainCategories").visible && !group.visible);
            } finally {
                fixture.catalogueSql(["UPDATE product_category SET parent_id = 30 WHERE product_category_id = 31"]);
            }
        }

        function test_upFromNestedGroups() {
            screen("mainCategories").openCategory(11, false);
            var group = screen("funcCategoris");
            compare(group.idCategory, 11);
            clickItem(findItem(group, "upPill"));
            compare(group.idCategory, 10, "Вверх on a function group goes to its parent");
            verify(group.visible);
            group.openCategory(11, 0);
            group.openCategory(111, 1);
            var products = screen("prodCategoris");
            verify(products.visible && !group.visible);
            clickItem(findItem(products, "upPill"));
            verify(group.visible && !products.visible);
            compare(group.idCategory, 11);
        }

        function test_tilesSurviveRestart() {
            screen("mainCategories").openCategory(11, false);
            var group = screen("funcCategoris");
            verify(findItem(group, "childList") !== null, "list view first");
            clickItem(findItem(group, "tileViewIcon"));
            compare(setting.typeFuncView, false);
            tryVerify(function () { return findItem(group, "childTiles") !== null; });
            compare(findItem(group, "tileViewIcon").source.toString(), "qrc:/content/grid_selected.png");
            compare(findItem(group, "listViewIcon").source.toString(), "qrc:/content/list.png");
            // A new settings object reads what the program reads on its next start.
            var again = Qt.createQmlObject("import org.nevkApp.settings 1.0; Settings {}", fixture);
            compare(again.typeFuncView, false);
            again.destroy();
            // Clicking the mode in force changes nothing.
            clickItem(findItem(group, "tileViewIcon"));
            compare(setting.typeFuncView, false);
        }

        function test_localPictureShows() {
            verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published/f/1001/va-101.png",
                                                 "/f/1001/va-101.png"));
            setting.typeFuncView = false;
            setting.typeLoadFiles = 0;
            screen("mainCategories").openCategory(11, false);
            var picture = null;
            tryVerify(function () {
                picture = findItem(screen("funcCategoris"), "tilePicture", function (p) { return p.url === "/f/1001/va-101.png"; });
                return picture !== null && picture.status === Image.Ready;
            });
            verify(!picture.fellBack);
            compare(picture.source.toString(), "file://" + fileManager.getCurrentPath() + "f/1001/va-101.png");
        }

        function test_missingTilePictures_data() {
            return [
                { tag: "local files only", mode: 0, queued: false, source: "qrc:/content/no_image.png" },
                { tag: "load missing files", mode: 1, queued: true, source: "qrc:/content/no_image.png" },
                { tag: "server links only", mode: 2, queued: false, source: "qrc:/content/no_image.png" }
            ];
        }

        function test_missingTilePictures(data) {
            setting.typeFuncView = false;
            setting.typeLoadFiles = data.mode;
            var timer = form.fileLoaderTimer;
            timer.stop();
            screen("mainCategories").openCategory(11, false);
            var group = screen("funcCategoris");
            var picture = null;
            tryVerify(function () {
                picture = findItem(group, "tilePicture", function (p) { return p.url === "/f/1002/va-201.png"; });
                return picture !== null && picture.fellBack;
            });
            compare(picture.source.toString(), data.source);
            if (data.mode === 2)
                compare(picture.sourceFor(picture.url), "http://127.0.0.1:9/f/1002/va-201.png");
            else
                compare(picture.sourceFor(picture.url), "file://" + fileManager.getCurrentPath() + "f/1002/va-201.png");
            compare(timer.running, data.queued, "the download poll runs only when files were queued");
            compare(fileManager.checkExecute(), data.queued);
            fileManager.stopLoadFiles();
            timer.stop();
        }
    }
}
