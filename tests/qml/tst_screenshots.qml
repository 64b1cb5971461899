// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1

// Pictures of the catalogue screens in a real window, for people to look at: the start page, a
// function group as a list and as tiles, a product group, a product card, the filter with chips
// and a search. They go to the build's test-artifacts folder.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Screenshots"

        property Item form

        function initTestCase() {
            form = fixture.start();
            // The pictures as the download queue would have saved them.
            var pictures = ["1001/va-101.png", "1002/va-201.png", "1003/123456-front.png", "1004/123456-side.png",
                            "1005/mira.png", "1008/uzo.png", "1009/shchit.png"];
            for (var i = 0; i < pictures.length; ++i)
                verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published/f/" + pictures[i],
                                                     "/f/" + pictures[i]));
        }

        function screen(name) { return findItem(form, name); }

        function save(name) {
            // Let pictures that load asynchronously arrive first.
            tryVerify(function () {
                var pending = findAll(form, "tilePicture").concat(findAll(form, "galleryMainPicture"));
                return pending.every(function (p) { return p.status !== Image.Loading; });
            });
            waitForRendering(form);
            var image = grabImage(fixture);
            image.save(testEnv.artifactsDir + "/screens-" + name + ".png");
        }

        function hideAll() {
            var names = ["mainCategories", "funcCategoris", "prodCategoris", "productPage", "search"];
            for (var i = 0; i < names.length; ++i)
                screen(names[i]).visible = false;
        }

        function test_1_startPage() {
            var tree = screen("mainCategories");
            tree.setup();
            var list = findItem(tree, "categoryTree");
            // Unfold the first category so the page shows the levels.
            tryVerify(function () { return list.count === 4 && list.itemAtIndex(0) !== null; });
            tree.toggle(0);
            save("start-page");
        }

        function test_2_functionGroupList() {
            setting.typeFuncView = true;
            hideAll();
            screen("funcCategoris").visible = true;
            screen("funcCategoris").setModel(11);
            save("function-group-list");
        }

        function test_3_functionGroupTiles() {
            setting.typeFuncView = false;
            save("function-group-tiles");
        }

        function test_4_productGroup() {
            hideAll();
            screen("prodCategoris").visible = true;
            screen("prodCategoris").setModel(111);
            save("product-group");
        }

        function test_5_filterWithChips() {
            var chips = findAll(screen("filter"), "specChip");
            verify(chips.length > 0);
            clickItem(chips[1]);
            save("filter-chips");
        }

        function test_6_productCard() {
            hideAll();
            screen("productPage").visible = true;
            screen("productPage").setup(123456);
            save("product-card");
        }

        function test_7_search() {
            form.openSearch();
            screen("search").setup("автомат", 10);
            save("search");
        }
    }
}
