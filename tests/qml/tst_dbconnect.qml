import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0
import "qrc:/DbConnect.js" as DbConnect

// The catalogue queries through the real LocalStorage on the tiny development catalogue
// (tests/fixtures/tiny/README.md lists its content and the answers expected here).
TestCase {
    id: root
    name: "DbConnect"

    readonly property string catalogueName: "0database01.03.2016"

    ListModel {
        id: model
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName, true));
        verify(DbConnect.getDatabase(catalogueName) !== null);
    }

    function init() {
        model.clear();
    }

    function ids(list, column) {
        return list.map(function (r) { return r[column]; });
    }

    function modelColumn(column) {
        var result = [];
        for (var i = 0; i < model.count; ++i)
            result.push(model.get(i)[column]);
        return result;
    }

    // The tree as nested ids: [id, [children...]] per node, or the id alone for a leaf.
    function shape(nodes) {
        return nodes.map(function (n) {
            return n.subItems.length > 0 ? [n.product_category_id, shape(n.subItems)] : n.product_category_id;
        });
    }

    function everyNode(nodes, check) {
        for (var i = 0; i < nodes.length; ++i) {
            check(nodes[i]);
            everyNode(nodes[i].subItems, check);
        }
    }

    function selection(entries) {
        var selected = [];
        for (var k in entries)
            selected[k] = entries[k];
        return selected;
    }

    // ---- categories ----

    function test_getAllUnfiltered() {
        var tree = DbConnect.getAll();
        // 30 and 40 share sort_order 3: the lower id first
        compare(shape(tree), [[10, [[11, [111, 112]], 12]], [20, [[21, [211, 212]]]], [30, [31, 32]], [40, [41, 42]]]);
        everyNode(tree, function (n) {
            compare(n.collapsed, false);
            compare(n.arrow, "content/arrow_down.png");
        });
        compare(tree[0].lvl, 0);
        compare(tree[0].subItems[0].lvl, 1);
        compare(tree[0].subItems[0].subItems[1].lvl, 2);
        compare(tree[0].subItems[0].subItems[1].title, "Автоматические выключатели ВА-201 \"Профи\"");
        compare(tree[3].subItems[0].nav_path, "catalog/svet/svetilniki/?view=list");
    }

    function test_getAll_data() {
        return [
            { tag: "автомат through the transliterated name", search: "автомат",
              expected: [[10, [[11, [111, 112]]]]] },
            { tag: "brand 3, opened", brand: 3, isOpen: true, expected: [[10, [[11, [112]]]], [20, [[21, [211, 212]]]]] },
            { tag: "sphere", sphere: "Промышленные объекты", expected: [[10, [[11, [111, 112]]]], [30, [32]]] },
            { tag: "function", func: "Освещение", expected: [[40, [41]]] },
            { tag: "brand and sphere", brand: 1, sphere: "Жилые здания", expected: [[10, [[11, [111]], 12]]] },
            { tag: "every word must match", search: "автомат 201", expected: [[10, [[11, [112]]]]] },
            { tag: "a quote is a separator", search: "O'Line", expected: [[20, [[21, [212]]]]] },
            { tag: "nothing matches", search: "трансформатор", expected: [] },
            { tag: "2,000 words, two of them repeated", search: repeated("автомат 201 ", 1000),
              expected: [[10, [[11, [112]]]]] },
            { tag: "2,000 distinct words: the first 32 decide", search: manyWords("автоматические", 2000),
              expected: [[10, [[11, [111, 112]]]]] }
        ];
    }

    function repeated(text, times) {
        return new Array(times + 1).join(text);
    }

    // `count` distinct words: every piece of `word` of three letters or more (all found where the
    // word is), then words found nowhere.
    function manyWords(word, count) {
        var words = [];
        for (var length = word.length; length >= 3; --length) {
            for (var from = 0; from + length <= word.length; ++from) {
                var piece = word.substr(from, length);
                if (words.indexOf(piece) < 0)
                    words.push(piece);
            }
        }
        for (var i = 0; words.length < count; ++i)
            words.push("трансформатор" + i);
        return words.join(" ");
    }

    function test_getAll(data) {
        var tree = DbConnect.getAll(data.search, data.brand, data.sphere, data.func, data.isOpen);
        compare(shape(tree), data.expected);
        var open = data.isOpen === true;
        everyNode(tree, function (n) { compare(n.collapsed, open); });
    }

    // The link tables of spheres and functions have no index: a sub-query that refers to the
    // category row would scan a link table once per category.
    function test_sphereAndFunctionFilters_data() {
        return [
            { tag: "sphere", sphere: "Промышленные объекты", link: "product_category_has_sphere",
              duplicate: "INSERT INTO product_category_has_sphere VALUES (32, 2)", parent: 30, children: [32],
              tree: [[10, [[11, [111, 112]]]], [30, [32]]] },
            { tag: "function", func: "Освещение", link: "product_category_has_func",
              duplicate: "INSERT INTO product_category_has_func VALUES (41, 3)", parent: 40, children: [41],
              tree: [[40, [41]]] }
        ];
    }

    function test_sphereAndFunctionFilters(data) {
        var catalogue = LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        catalogue.transaction(function (tx) { tx.executeSql(data.duplicate); });
        try {
            DbConnect.statementLog = [];
            compare(shape(DbConnect.getAll("", 0, data.sphere, data.func)), data.tree);
            DbConnect.getCategories(model, data.parent, "", 0, data.sphere, data.func);
            compare(modelColumn("categotyId"), data.children, "a category linked twice is listed once");
            var filtering = DbConnect.statementLog.filter(function (s) { return s.sql.indexOf(data.link) >= 0; });
            compare(filtering.length, 2);
            for (var i = 0; i < filtering.length; ++i)
                compare(correlatedScans(catalogue, filtering[i], data.link), [], filtering[i].sql);
        } finally {
            DbConnect.statementLog = null;
            catalogue.transaction(function (tx) {
                tx.executeSql("DELETE FROM " + data.link + " WHERE rowid = (SELECT MAX(rowid) FROM " + data.link + ")");
            });
        }
    }

    // The lines of the statement's query plan that read `table` (by its name or an alias the
    // statement gives it) inside a correlated sub-query.
    function correlatedScans(catalogue, statement, table) {
        var names = [table];
        var alias = new RegExp(table + "\\s+(?:AS\\s+)?(\\w+)", "i").exec(statement.sql);
        if (alias && ["WHERE", "JOIN", "ON", "LEFT"].indexOf(alias[1].toUpperCase()) < 0)
            names.push(alias[1]);
        var readsTable = new RegExp("^(SCAN|SEARCH) (" + names.join("|") + ")\\b");
        var plan = [];
        catalogue.transaction(function (tx) {  // LocalStorage reads only SELECT in a read transaction
            var rows = tx.executeSql("EXPLAIN QUERY PLAN " + statement.sql, statement.params).rows;
            for (var i = 0; i < rows.length; ++i)
                plan.push(rows.item(i));
        });
        var parentOf = {}, correlated = {};
        plan.forEach(function (line) {
            parentOf[line.id] = line.parent;
            if (line.detail.indexOf("CORRELATED") === 0)
                correlated[line.id] = true;
        });
        return plan.filter(function (line) {
            if (!readsTable.test(line.detail))
                return false;
            for (var id = line.parent; id !== undefined && id !== 0; id = parentOf[id])
                if (correlated[id])
                    return true;
            return false;
        }).map(function (line) { return line.detail; });
    }

    function test_categoryLinks() {
        compare(DbConnect.getDescendants(10), [11, 111, 112, 12]);
        compare(DbConnect.getAncestors(111), [11, 10, 1, 0]);
        compare(DbConnect.getCategoriesFromParent(11), [111, 112]);
        compare(DbConnect.getCategory(212).title, "Рамки O'Line");
        compare(DbConnect.getCategory(5), undefined);
        compare(DbConnect.getAllCategories().length, 16);
    }

    function test_getCategories() {
        DbConnect.getCategories(model, 30);
        compare(modelColumn("categotyId"), [31, 32]);
        compare(modelColumn("imgSrc"), ["", "/f/1009/shchit.png"]);  // 31 links documents only
        compare(modelColumn("fileId"), ["", "1009"]);
        compare(modelColumn("categoryTitle"), ["Кабель-каналы", "Щиты распределительные"]);
        compare(modelColumn("isProdGroup"), [1, 1]);
        model.clear();
        DbConnect.getCategories(model, 11, "", 3);
        compare(modelColumn("categotyId"), [112]);
        model.clear();
        DbConnect.getCategories(model, 10, "", 0, "", "", [12, 10, 1, 0]);
        compare(modelColumn("categotyId"), [12]);
    }

    // ---- products ----

    function test_getProducts_data() {
        return [
            { tag: "whole group", expected: [123456, 123457, 123458, 123459, 123460, 123461, 123462, 123463] },
            { tag: "values of one spec: OR", selected: { 1: ["16", "25"] }, expected: [123456, 123457, 123459, 123460] },
            { tag: "two specs: AND", selected: { 1: ["16"], 2: ["3"] }, expected: [123459] },
            { tag: "two specs: AND, other poles", selected: { 1: ["16"], 2: ["1"] }, expected: [123456] },
            { tag: "a letter value", selected: { 3: ["D"] }, expected: [123461, 123462] },
            { tag: "a value nobody has", selected: { 1: ["100"] }, expected: [] },
            { tag: "deselected values", selected: { 1: [null, "10"], 3: [null] }, expected: [123463] },
            { tag: "price range", priceFrom: 40000, priceTo: 130000, expected: [123457, 123458, 123459] },
            { tag: "price range nobody meets", priceFrom: 1000000, priceTo: 2000000, expected: [] },
            { tag: "search words", search: "3P C25", expected: [123460] },
            { tag: "search in the article number", search: "12346", expected: [123460, 123461, 123462, 123463] },
            { tag: "Cyrillic words in lower case", search: "выключатель ва 3p d", expected: [123461, 123462] },
            { tag: "Cyrillic words in capitals", search: "ВЫКЛЮЧАТЕЛЬ АВТОМАТИЧЕСКИЙ c16", expected: [123456, 123459] },
            { tag: "mixed case", search: "вЫкЛюЧаТеЛь 1p B10", expected: [123463] },
            { tag: "a Cyrillic word nobody has", search: "розетка", expected: [] }
        ];
    }

    function test_getProducts(data) {
        DbConnect.getProducts(model, 111, data.search, data.priceFrom, data.priceTo,
                              data.selected ? selection(data.selected) : undefined);
        compare(modelColumn("product_id"), data.expected);
    }

    function test_productWithoutPrice() {
        compare(DbConnect.getProduct(890124).price_value, null);
        compare(DbConnect.getProduct(567891).title, "Рамка O'Line двухместная \"Классик\"");
        DbConnect.getProducts(model, 41);
        compare(model.count, 3);
        var unpriced = modelColumn("product_id").indexOf(890124);
        verify(unpriced >= 0);
        verify(!model.get(unpriced).price_value);  // a list model reads a missing price as absent
    }

    function test_searchProducts_data() {
        return [
            { tag: "by title", text: "автомат",
              expected: [123463, 123456, 123457, 123458, 123459, 123460, 123461, 123462, 234567, 234568] },
            { tag: "five digits: not an article number", text: "12345", expected: [] },
            { tag: "six digits: an article number", text: "123456", expected: [123456] },
            { tag: "article mode, comma and blank", text: "123456, 234567", onlyId: true, expected: [123456, 234567] },
            { tag: "article mode, five digits", text: "99999", onlyId: true, expected: [99999] },
            { tag: "Latin case is folded", text: "c16", expected: [123456, 123459, 234567] },
            { tag: "Cyrillic case is folded too", text: "мира", expected: [456790, 456789] },
            { tag: "capital, in title order", text: "Мира", expected: [456790, 456789] },
            { tag: "apostrophe splits the words", text: "O'Line", expected: [567891, 567890] },
            { tag: "below a category", text: "автомат", catId: 11,
              expected: [123463, 123456, 123457, 123458, 123459, 123460, 123461, 123462, 234567, 234568] },
            { tag: "below another category", text: "автомат", catId: 20, expected: [] },
            { tag: "a product group has nothing below it", text: "автомат", catId: 111, expected: [] },
            { tag: "a word repeated 2,000 times", text: repeated("автомат ", 2000),
              expected: [123463, 123456, 123457, 123458, 123459, 123460, 123461, 123462, 234567, 234568] },
            { tag: "2,000 distinct words: the first 32 decide", text: manyWords("автоматический", 2000),
              expected: [123463, 123456, 123457, 123458, 123459, 123460, 123461, 123462, 234567, 234568] }
        ];
    }

    function test_searchProducts(data) {
        DbConnect.searchProducts(model, data.text, data.onlyId, data.catId);
        if (data.onlyId)
            compare(modelColumn("product_id").sort(), data.expected.slice().sort());
        else
            compare(modelColumn("product_id"), data.expected);
    }

    function test_getCategoriesFromFilter() {
        compare(DbConnect.getCategoriesFromFilter(1, 1000000, 2000000, []), []);
        compare(DbConnect.getCategoriesFromFilter(10, 200000, 300000, []), [12, 10, 1, 0]);
        compare(DbConnect.getCategoriesFromFilter(10, 0, 0, selection({ 1: ["40"] })).sort(),
                [111, 11, 10, 1, 0, 12, 10, 1, 0].sort());
        compare(DbConnect.getCategoriesFromFilter(10, 0, 0, selection({ 1: ["100"] })), []);
    }

    // ---- images, documents, banner ----

    function test_imagesAndDocuments() {
        compare(ids(DbConnect.getCategoryImages(111), "file_id"), [1001]);
        compare(ids(DbConnect.getProductImages(123456), "file_id"), [1004, 1003]);
        var files = DbConnect.getCategoryFiles(111);
        // file categories 2 and 3 share sort_order 2: both appear, the lower id first; 4 is unpublished
        compare(files.map(function (g) { return g.group; }), ["1", "2", "3"]);
        compare(ids(files[0].items, "file_id"), [2001]);
        compare(ids(files[2].items, "file_id"), [2003]);
        compare(DbConnect.getCategoryFiles(31).map(function (g) { return g.group; }), ["1", "2"]);
        compare(ids(DbConnect.getProductFiles(123456)[0].items, "file_id"), [2001]);
        compare(DbConnect.getProductFiles(123456).length, 1);
        compare(DbConnect.getProductFiles(678901)[0].group, "2");
        var categories = DbConnect.getFileCategories();
        compare(categories[3].title, "Каталоги");
        compare(categories[4], undefined);
    }

    function test_banner() {
        var banner = DbConnect.getBanner();
        verify(["/f/1006/banner-novinki.png", "/f/1007/banner-akcii.png"].indexOf(banner.url) >= 0);
        compare(banner.file, banner.url);
    }

    // ---- filter vocabularies and specifications ----

    function test_vocabularies() {
        DbConnect.getSpheres(model);
        compare(modelColumn("text"), ["Все сферы применения", "Жилые здания", "Офисы и торговля", "Промышленные объекты"]);
        model.clear();
        DbConnect.getFuncs(model);
        compare(modelColumn("text"), ["Все функции", "Защита от перегрузки", "Защита от утечки тока", "Коммутация", "Освещение"]);
        compare(DbConnect.getSphereByTitle("Офисы и торговля").product_category_sphere_id, 3);
        compare(DbConnect.getFuncByTitle("Нет такой"), undefined);
    }

    function test_getSpec() {
        var groups = DbConnect.getSpec(123456);
        compare(groups.map(function (g) { return g.group; }), ["1", "2"]);
        compare(groups[0].items.map(function (r) { return r.title + " " + r.value; }), ["Число полюсов 1", "Номинальный ток, А 16"]);
        compare(groups[1].items.map(function (r) { return r.title + " " + r.value; }),
                ["Характеристика срабатывания C", "Отключающая способность, кА 4,5"]);
        compare(groups[0].items[1].description, "Ток, который аппарат проводит длительно без отключения");
        var main = DbConnect.getSpec(123456, true);
        compare(main.length, 1);
        compare(ids(main[0].items, "spec_id"), [2, 1]);
        var other = DbConnect.getSpec(456789);
        compare(other.map(function (g) { return g.group; }), ["3"]);
        compare(ids(other[0].items, "spec_id"), [7, 6]);
        compare(DbConnect.getSpecCategories()[3].title, "Условия эксплуатации");
        compare(DbConnect.getSpecCategories()[4], undefined);
    }

    function test_getSpecProdGroup() {
        var groups = DbConnect.getSpecProdGroup(111);
        compare(groups.map(function (g) { return g.group.spec_group_id; }), [1, 2]);
        compare(groups[0].group.title, "Основные характеристики");
        compare(ids(groups[0].items, "spec_id"), [1, 2]);
        compare(groups[0].items[0].json, ["10", "16", "25", "32", "40", "63"]);
        compare(groups[0].items[1].json, ["1", "3"]);
        compare(groups[1].items[0].json, ["B", "C", "D"]);
        compare(DbConnect.getSpecProdGroup(12)[1].items[0].json, ["30", "100"]);
        // reading stops at the row that is not JSON
        var broken = DbConnect.getSpecProdGroup(32);
        compare(broken.length, 1);
        compare(ids(broken[0].items, "spec_id"), [6]);
        compare(broken[0].items[0].json, ["IP31", "IP54"]);
    }

    function test_dbVersion() {
        compare(DbConnect.getDbVersion(), "15.12.2026");
    }
}
