// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1

// Pictures of the catalogue screens in a real window, for people to look at: the start page, a
// function group as a list and as tiles, a product group, a product card, the filter with chips
// and a search. They go to the build's test-artifacts folder. Each picture is checked to show
// what it is named for, where that lies in it: the items inside the picture, with something
// drawn there (a loaded picture, a ticked chip's colour).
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
            return image;
        }

        // The item's place in the picture, checked to lie inside it and to be shown.
        function placeIn(image, item, what) {
            verify(item, what);
            verify(shown(item), what + " is shown");
            var at = item.mapToItem(fixture, 0, 0);
            var place = { x: Math.round(at.x), y: Math.round(at.y), width: Math.floor(item.width),
                          height: Math.floor(item.height) };
            verify(place.width > 0 && place.height > 0, what + " has a size");
            verify(place.x >= 0 && place.y >= 0 && place.x + place.width <= image.width
                   && place.y + place.height <= image.height,
                   what + " lies inside the picture: " + JSON.stringify(place));
            return place;
        }
        // Something is drawn there: the pixels of a grid over the place are not all one colour.
        function drawnAt(image, place, what) {
            var first = null;
            for (var i = 1; i < 8; ++i) {
                for (var j = 1; j < 8; ++j) {
                    var c = image.pixel(place.x + Math.floor(place.width * i / 8),
                                        place.y + Math.floor(place.height * j / 8));
                    if (first === null)
                        first = c;
                    else if (!Qt.colorEqual(c, first))
                        return;
                }
            }
            fail(what + " is drawn in the picture (one colour only)");
        }
        function shows(image, item, what) {
            drawnAt(image, placeIn(image, item, what), what);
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
            tryVerify(function () { return list.count > 4; }, 3000, "the first category unfolded");
            var image = save("start-page");
            var titles = findAll(tree, "categoryTitle").filter(function (t) { return shown(t); });
            verify(titles.length > 4, "the top categories and the unfolded level");
            titles.slice(0, 6).forEach(function (t) { shows(image, t, "category " + t.text); });
        }

        function test_2_functionGroupList() {
            setting.typeFuncView = true;
            hideAll();
            screen("funcCategoris").visible = true;
            screen("funcCategoris").setModel(11);
            var links = [];
            tryVerify(function () {
                links = findAll(screen("funcCategoris"), "childLink").filter(function (l) { return shown(l); });
                return links.length > 0;
            });
            var image = save("function-group-list");
            links.forEach(function (l) { shows(image, l, "the list's link " + l.text); });
        }

        function test_3_functionGroupTiles() {
            setting.typeFuncView = false;
            var pictures = [];
            tryVerify(function () {
                pictures = findAll(screen("funcCategoris"), "tilePicture").filter(function (p) { return shown(p); });
                return pictures.length > 0;
            });
            var image = save("function-group-tiles");
            pictures.forEach(function (p) {
                compare(p.status, Image.Ready, "the tile's picture is loaded");
                shows(image, p, "the tile's picture " + p.source);
            });
        }

        function test_4_productGroup() {
            hideAll();
            screen("prodCategoris").visible = true;
            screen("prodCategoris").setModel(111);
            var rows = [];
            tryVerify(function () {
                rows = findAll(screen("prodCategoris"), "productRow").filter(function (r) { return shown(r); });
                return rows.length > 0;
            });
            var image = save("product-group");
            shows(image, rows[0], "the first product row");
        }

        function test_5_filterWithChips() {
            var chips = findAll(screen("filter"), "specChip");
            verify(chips.length > 0);
            clickItem(chips[1]);
            tryVerify(function () { return chips[1].selected; }, 3000, "the chip is ticked");
            var image = save("filter-chips");
            var place = placeIn(image, chips[1], "the ticked chip");
            // Inside its rounded corner, the ticked chip's orange.
            verify(Qt.colorEqual(image.pixel(place.x + 4, place.y + 4), "#F86608"),
                   "the ticked chip is drawn orange: " + image.pixel(place.x + 4, place.y + 4));
        }

        function test_6_productCard() {
            hideAll();
            screen("productPage").visible = true;
            screen("productPage").setup(123456);
            var picture = null;
            tryVerify(function () {
                picture = findAll(form, "galleryMainPicture").filter(function (p) { return shown(p); })[0];
                return picture && picture.status === Image.Ready;
            }, 5000, "the card's main picture loaded");
            var image = save("product-card");
            shows(image, picture, "the card's main picture");
        }

        function test_7_search() {
            form.openSearch();
            screen("search").setup("автомат", 10);
            var rows = [];
            tryVerify(function () {
                rows = findAll(screen("search"), "productRow").filter(function (r) { return shown(r); });
                return rows.length > 0;
            }, 5000, "the search lists products");
            var image = save("search");
            shows(image, rows[0], "the first row found");
        }
    }
}
