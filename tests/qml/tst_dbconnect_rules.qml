import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0 as Sql
import "qrc:/DbConnect.js" as DbConnect

// The rules of the catalogue queries through the real LocalStorage on a small catalogue this test
// writes into its own offline storage, each row placed to show one rule, including what the tiny
// development catalogue has no room for: the 100-row limit of the search, ties of sort_order
// among siblings and file groups, lower-case titles against transliterated names, repeated and
// empty id lists, failing queries on a database without the catalogue tables.
TestCase {
    id: root
    name: "DbConnectRules"

    readonly property string catalogueName: "0database01.03.2016"

    ListModel {
        id: model
    }

    // Tree (sort_order in brackets):  1 root
    //   20 Щитки [1], brand 3 -> 22 Щитки встраиваемые [3], brand 1; 21 Щитки навесные [5], brand 3
    //   10 Автоматические выключатели [2] -> 11 Выключатели ВА-101 [1]; 12 Выключатели ВА-47 [1], brand 3
    //   30 Розетки [3] -> 31 Розетки двойные; 32 Кабели (120 products)
    property var schema: [
        "CREATE TABLE product_category (product_category_id INTEGER PRIMARY KEY, parent_id INTEGER, title TEXT, name TEXT, brand_id INTEGER, sort_order INTEGER, is_prod_group INTEGER, nav_path TEXT, nav_path_title TEXT, description TEXT, characteristics TEXT, designation TEXT)",
        "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT, name TEXT, price_value INTEGER, measure TEXT, measure_rate REAL, package_quantity INTEGER, weight REAL, volume REAL, packWidth REAL, packHeight REAL, packDepth REAL, barcode TEXT, description TEXT)",
        "CREATE TABLE files (file_id INTEGER PRIMARY KEY, url TEXT, filename TEXT, size INTEGER, size_str TEXT, ext TEXT, title TEXT, file_category_id INTEGER, sort_order INTEGER)",
        "CREATE TABLE file_category (file_category_id INTEGER PRIMARY KEY, title TEXT, sort_order INTEGER, is_published INTEGER)",
        "CREATE TABLE product_category_has_file (product_category_id INTEGER, file_id INTEGER)",
        "CREATE TABLE product_has_file (product_id INTEGER, file_id INTEGER)",
        "CREATE TABLE product_category_sphere (product_category_sphere_id INTEGER PRIMARY KEY, title TEXT)",
        "CREATE TABLE product_category_func (product_category_func_id INTEGER PRIMARY KEY, title TEXT)",
        "CREATE TABLE product_category_has_sphere (product_category_id INTEGER, product_category_sphere_id INTEGER)",
        "CREATE TABLE product_category_has_func (product_category_id INTEGER, product_category_func_id INTEGER)",
        "CREATE TABLE spec_group (spec_group_id INTEGER PRIMARY KEY, title TEXT, sort_order INTEGER, is_published INTEGER)",
        "CREATE TABLE spec (spec_id INTEGER PRIMARY KEY, title TEXT, spec_group_id INTEGER, is_main INTEGER, spec_description_id INTEGER, description TEXT)",
        "CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER)",
        "CREATE TABLE spec_values (product_category_id INTEGER, spec_id INTEGER, spec_group_id INTEGER, title TEXT, is_main INTEGER, \"values\" TEXT)",
        "CREATE TABLE info (date TEXT)",
        "CREATE TABLE banner (uri TEXT, bg_file_id INTEGER)"
    ]

    property var rows: [
        ["product_category", [1, 0, "Каталог", "katalog", 1, 0, 0]],
        ["product_category", [10, 1, "Автоматические выключатели", "avtomaticheskie vy'klyuchateli", 1, 2, 0]],
        ["product_category", [11, 10, "Выключатели ВА-101", "vy'klyuchateli va-101", 1, 1, 1]],
        ["product_category", [12, 10, "Выключатели ВА-47", "vy'klyuchateli va-47", 3, 1, 1]],
        ["product_category", [20, 1, "Щитки", "shhitki", 3, 1, 0]],
        ["product_category", [21, 20, "Щитки навесные", "shhitki navesny'e", 3, 5, 1]],
        ["product_category", [22, 20, "Щитки встраиваемые", "shhitki vstraivaemy'e", 1, 3, 1]],
        ["product_category", [30, 1, "Розетки", "rozetki", 1, 3, 0]],
        ["product_category", [31, 30, "Розетки двойные", "rozetki dvojny'e", 1, 1, 1]],
        ["product_category", [32, 30, "Кабели", "kabeli", 1, 2, 1]],

        ["product", [123456, 11, "Выключатель автоматический ВА-101 1P 16А", "va-101 1p 16a", 25000, "шт", 0.25, 0.001]],
        ["product", [234567, 11, "Выключатель автоматический ВА-101 2P 16А", "va-101 2p 16a", 50000, "шт", 0.5, 0.002]],
        ["product", [345678, 11, "Выключатель автоматический ВА-101 3P 25А", "va-101 3p 25a", 75000, "шт", 0.75, 0.003]],
        ["product", [1001, 11, "Выключатель автоматический ВА-101 1P 6А", "va-101 1p 6a", null, "шт", null, null]],
        ["product", [112345, 12, "Выключатель ВА-47 1P", "va-47 1p", 30000, "шт", 0.2, 0.001]],
        ["product", [400001, 21, "Щиток навесной ЩРН-12", "shhrn-12", 120000, "шт", 3, 0.02]],
        ["product", [400002, 21, "Щиток навесной ЩРН-24", "shhrn-24", 180000, "шт", 5, 0.04]],
        ["product", [1234567, 31, "Розетка двойная O'Brien", "rozetka", 20000, "шт", 0.1, 0.0005]],

        ["files", [100, "/f/100/a.png", "a.png", 10, "10 Б", "png", "", null, 2]],
        ["files", [101, "/f/101/b.png", "b.png", 10, "10 Б", "png", "", null, 1]],
        ["files", [102, "/f/102/catalogue.pdf", "catalogue.pdf", 10, "10 Б", "pdf", "Каталог", 1, 2]],
        ["files", [103, "/f/103/cert.pdf", "cert.pdf", 10, "10 Б", "pdf", "Сертификат", 2, 1]],
        ["files", [104, "/f/104/old.pdf", "old.pdf", 10, "10 Б", "pdf", "Архив", 3, 1]],
        ["files", [105, "/f/105/p2.png", "p2.png", 10, "10 Б", "png", "", null, 1]],
        ["files", [106, "/f/106/p1.png", "p1.png", 10, "10 Б", "png", "", null, 0]],
        ["files", [107, "/f/107/manual.pdf", "manual.pdf", 10, "10 Б", "pdf", "Инструкция", 4, 1]],
        ["files", [108, "/f/108/banner.png", "banner.png", 10, "10 Б", "png", "", null, 1]],
        ["files", [109, "/f/109/manual2.pdf", "manual2.pdf", 10, "10 Б", "pdf", "Инструкция 2", 4, 0]],
        ["file_category", [1, "Каталоги", 5, 1]],
        ["file_category", [2, "Сертификаты", 5, 1]],
        ["file_category", [3, "Архив", 1, 0]],
        ["file_category", [4, "Инструкции", 2, 1]],
        ["product_category_has_file", [11, 100]],
        ["product_category_has_file", [11, 101]],
        ["product_category_has_file", [11, 102]],
        ["product_category_has_file", [22, 102]],
        ["product_category_has_file", [22, 103]],
        ["product_category_has_file", [22, 104]],
        ["product_category_has_file", [22, 107]],
        ["product_category_has_file", [22, 109]],
        ["product_has_file", [1001, 105]],
        ["product_has_file", [1001, 106]],
        ["product_has_file", [1001, 103]],

        ["product_category_sphere", [1, "Жилые здания"]],
        ["product_category_sphere", [2, "Промышленность"]],
        ["product_category_func", [1, "Защита"]],
        ["product_category_func", [2, "Распределение"]],
        ["product_category_has_sphere", [11, 1]],
        ["product_category_has_sphere", [21, 1]],
        ["product_category_has_sphere", [12, 2]],
        ["product_category_has_sphere", [21, 2]],
        ["product_category_has_func", [11, 1]],
        ["product_category_has_func", [12, 1]],
        ["product_category_has_func", [21, 2]],
        ["product_category_has_func", [22, 2]],

        // groups: 4 [1], 1 [2], 3 [2], 2 unpublished
        ["spec_group", [1, "Основные", 2, 1]],
        ["spec_group", [2, "Цвет", 1, 0]],
        ["spec_group", [3, "Дополнительные", 2, 1]],
        ["spec_group", [4, "Общие", 1, 1]],
        ["spec", [1, "Число полюсов", 1, 1, 0, ""]],
        ["spec", [2, "Номинальный ток", 1, 0, 0, "Ток, на который рассчитан выключатель"]],
        ["spec", [3, "Цвет корпуса", 2, 0, 0, ""]],
        ["spec", [4, "Без группы", null, 1, 0, ""]],
        ["spec", [5, "Характеристика", 3, 0, 0, ""]],
        ["spec", [6, "Серия", 4, 0, 0, ""]],
        ["object_has_spec", [123456, 1, "1", 2]],
        ["object_has_spec", [123456, 2, "16", 1]],
        ["object_has_spec", [123456, 3, "белый", 3]],
        ["object_has_spec", [123456, 4, "да", 4]],
        ["object_has_spec", [123456, 6, "ВА-101", 5]],
        ["object_has_spec", [234567, 1, "2", 1]],
        ["object_has_spec", [234567, 2, "16", 2]],
        ["object_has_spec", [345678, 1, "3", 1]],
        ["object_has_spec", [345678, 2, "25", 2]],
        ["object_has_spec", [1001, 1, "1", 1]],
        ["object_has_spec", [1001, 2, "6", 2]],
        ["object_has_spec", [112345, 1, "1", 1]],
        ["spec_values", [11, 1, 1, "Число полюсов", 1, "[\"3\",\"1\",\"2\"]"]],
        ["spec_values", [11, 2, 1, "Номинальный ток", 0, "{\"a\":\"25\",\"b\":\"6\",\"c\":\"16\"}"]],
        ["spec_values", [11, 3, 2, "Цвет корпуса", 0, "[\"белый\"]"]],
        ["spec_values", [11, 5, 3, "Характеристика", 0, "[\"B\",\"a10\",\"a2\",\"10\"]"]],
        ["spec_values", [11, 6, 4, "Серия", 0, "[\"ВА-101\"]"]],
        ["spec_values", [12, 1, 1, "Число полюсов", 1, "[\"1\"]"]],
        ["spec_values", [12, 2, 1, "Номинальный ток", 0, "not json"]],
        ["spec_values", [12, 6, 4, "Серия", 0, "[\"ВА-47\"]"]],

        ["info", ["01.03.2016"]],
        ["banner", ["https://nevk.example/promo", 108]]
    ]

    // The columns the rows above give, per table (the others stay NULL).
    property var columns: ({
        product_category: "product_category_id, parent_id, title, name, brand_id, sort_order, is_prod_group",
        product: "product_id, product_category_id, title, name, price_value, measure, weight, volume"
    })

    function install() {
        var db = Sql.LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.transaction(function (tx) {
            var i;
            for (i = 0; i < schema.length; ++i)
                tx.executeSql(schema[i]);
            for (i = 0; i < rows.length; ++i) {
                var values = rows[i][1];
                var marks = values.map(function () { return "?"; }).join(", ");
                var table = rows[i][0];
                var names = columns[table] ? " (" + columns[table] + ")" : "";
                tx.executeSql("INSERT INTO " + table + names + " VALUES (" + marks + ")", values);
            }
            // a group of 120 cables for the row limit of the search
            for (i = 0; i < 120; ++i) {
                var n = 500000 + i;
                tx.executeSql("INSERT INTO product (product_id, product_category_id, title, name, price_value, measure)"
                              + " VALUES (?, 32, ?, ?, ?, 'м')", [n, "Кабель ВВГ " + (1000 + i), "vvg " + n, 100 + i]);
            }
        });
    }

    function initTestCase() {
        install();
        DbConnect.getDatabase(catalogueName);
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

    // ---- the category tree ----

    function test_getAllUnfiltered() {
        var tree = DbConnect.getAll();
        compare(shape(tree), [[20, [22, 21]], [10, [11, 12]], [30, [31, 32]]]);
        everyNode(tree, function (n) {
            compare(n.collapsed, false);
            compare(n.arrow, "content/arrow_down.png");
            compare(n.lvl, n.parent_id === 1 ? 0 : 1);
        });
        compare(tree[1].title, "Автоматические выключатели");
        compare(tree[1].name, "avtomaticheskie vy'klyuchateli");

        // every call hands out fresh nodes: what a screen changes does not come back
        tree[0].collapsed = true;
        tree[0].subItems.pop();
        tree[0].title = "changed";
        var again = DbConnect.getAll();
        compare(shape(again), [[20, [22, 21]], [10, [11, 12]], [30, [31, 32]]]);
        compare(again[0].collapsed, false);
        compare(again[0].title, "Щитки");
    }

    function test_getAll_data() {
        return [
            { tag: "brand 3 keeps ancestors, loses other descendants", brand: 3, isOpen: true,
              expected: [[20, [21]], [10, [12]]] },
            { tag: "sphere", sphere: "Жилые здания", expected: [[20, [21]], [10, [11]]] },
            { tag: "function", func: "Защита", expected: [[10, [11, 12]]] },
            { tag: "sphere and function", sphere: "Промышленность", func: "Распределение", expected: [[20, [21]]] },
            { tag: "brand and function", brand: 3, func: "Распределение", expected: [[20, [21]]] },
            { tag: "автомат matches the transliterated name", search: "автомат", expected: [10] },
            { tag: "lower-case Cyrillic title", search: "навесные", expected: [[20, [21]]] },
            { tag: "every word must match", search: "выключатели 47", expected: [[10, [12]]] },
            { tag: "words match in name or title", search: "ВА 101", expected: [[10, [11]]] },
            { tag: "no match", search: "трансформатор", expected: [] },
            { tag: "separators only: empty words match every titled category", search: "  ",
              expected: [[20, [22, 21]], [10, [11, 12]], [30, [31, 32]]] },
            { tag: "unknown sphere adds no condition", brand: 3, sphere: "Нет такой", expected: [[20, [21]], [10, [12]]] },
            { tag: "unknown sphere alone: no condition, nothing", sphere: "Нет такой", expected: [] },
            { tag: "brand 0 and empty texts: unfiltered", search: "", brand: 0, sphere: "", func: "",
              expected: [[20, [22, 21]], [10, [11, 12]], [30, [31, 32]]] },
            { tag: "quote in the text stays a separator", search: "щитки'", expected: [[20, [22, 21]]] }
        ];
    }

    function test_getAll(data) {
        var tree = DbConnect.getAll(data.search, data.brand, data.sphere, data.func, data.isOpen);
        compare(shape(tree), data.expected);
        var open = data.isOpen === true;
        everyNode(tree, function (n) { compare(n.collapsed, open); });
    }

    // Parents as a catalogue may store them: an id written as text joins the category of that id,
    // and categories in a loop or below a missing parent are not reached from the root.
    function test_getAllWithParentsAsStored_data() {
        return [
            { tag: "parent id as text", category: 12, parent: "'20'",
              expected: [[20, [12, 22, 21]], [10, [11]], [30, [31, 32]]], found: [[20, [12]]] },
            { tag: "loop", category: 10, parent: "11",
              expected: [[20, [22, 21]], [30, [31, 32]]], found: [] },
            { tag: "missing parent", category: 10, parent: "99",
              expected: [[20, [22, 21]], [30, [31, 32]]], found: [] }
        ];
    }

    function test_getAllWithParentsAsStored(data) {
        var db = Sql.LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        var stored = DbConnect.getCategory(data.category).parent_id;
        var setParent = function (parent) {
            db.transaction(function (tx) {
                tx.executeSql("UPDATE product_category SET parent_id = " + parent
                              + " WHERE product_category_id = " + data.category);
            });
            DbConnect.getDatabase(catalogueName);
        };
        setParent(data.parent);
        try {
            compare(shape(DbConnect.getAll()), data.expected);
            compare(shape(DbConnect.getAll("ВА-47")), data.found);
        } finally {
            setParent(stored);
        }
        compare(shape(DbConnect.getAll()), [[20, [22, 21]], [10, [11, 12]], [30, [31, 32]]]);
    }

    function test_descendantsAndAncestors() {
        compare(DbConnect.getDescendants(1), [10, 11, 12, 20, 21, 22, 30, 31, 32]);
        compare(DbConnect.getDescendants(20), [21, 22]);
        compare(DbConnect.getDescendants(21), []);
        compare(DbConnect.getDescendants(999), []);
        compare(DbConnect.getAncestors(12), [10, 1, 0]);  // the root row exists here, so its parent follows
        compare(DbConnect.getAncestors(10), [1, 0]);
        compare(DbConnect.getAncestors(999), []);
        compare(DbConnect.getCategoriesFromParent(10), [11, 12]);
        compare(DbConnect.getCategoriesFromParent(11), []);
    }

    function test_singleRows() {
        compare(DbConnect.getCategory(12).title, "Выключатели ВА-47");
        compare(DbConnect.getCategory("12").title, "Выключатели ВА-47");
        compare(DbConnect.getCategory(999), undefined);
        compare(DbConnect.getProduct(1234567).title, "Розетка двойная O'Brien");
        compare(DbConnect.getProduct(1001).price_value, null);
        compare(DbConnect.getProduct(7), undefined);
        compare(DbConnect.getAllCategories().length, 10);
        compare(DbConnect.getDbVersion(), "01.03.2016");
        compare(DbConnect.getSphereByTitle("Промышленность").product_category_sphere_id, 2);
        compare(DbConnect.getSphereByTitle("промышленность"), undefined);
        compare(DbConnect.getFuncByTitle("Защита").product_category_func_id, 1);
        compare(DbConnect.getFuncByTitle("x' OR '1'='1"), undefined);
    }

    function test_getCategories_data() {
        return [
            { tag: "children with their first image", id: 10, expected: [11, 12], images: ["/f/101/b.png", ""],
              fileIds: ["101", ""] },
            { tag: "a child with documents only is listed without an image", id: 20, expected: [22, 21],
              images: ["", ""], fileIds: ["", ""] },
            { tag: "search in the transliterated name", id: 20, search: "встраиваемые", expected: [22] },
            { tag: "brand", id: 10, brand: 3, expected: [12] },
            { tag: "sphere", id: 10, sphere: "Жилые здания", expected: [11] },
            { tag: "function", id: 20, func: "Распределение", expected: [22, 21] },
            { tag: "list of ids, repeated", id: 10, inCat: [12, 10, 1, 12, 10, 1], expected: [12] },
            { tag: "empty list restricts nothing", id: 10, inCat: [], expected: [11, 12] },
            { tag: "a product group has no children", id: 11, expected: [] }
        ];
    }

    function test_getCategories(data) {
        var returned = DbConnect.getCategories(model, data.id, data.search, data.brand, data.sphere, data.func,
                                               data.inCat);
        verify(returned === model);
        compare(modelColumn("categotyId"), data.expected);
        if (data.images !== undefined) {
            compare(modelColumn("imgSrc"), data.images);
            compare(modelColumn("fileId"), data.fileIds);
        }
        for (var i = 0; i < model.count; ++i) {
            compare(model.get(i).categoryTitle, DbConnect.getCategory(model.get(i).categotyId).title);
            compare(model.get(i).isProdGroup, 1);
        }
    }

    // ---- products ----

    function spec(entries) {
        var selected = [];
        for (var k in entries)
            selected[k] = entries[k];
        return selected;
    }

    function test_getProducts_data() {
        return [
            { tag: "whole group", expected: [1001, 123456, 234567, 345678] },
            { tag: "values of one spec: OR", selected: { 1: ["1", "2"] }, expected: [1001, 123456, 234567] },
            { tag: "two specs: AND", selected: { 1: ["1", "2"], 2: ["16"] }, expected: [123456, 234567] },
            { tag: "two specs, one value each", selected: { 1: ["1"], 2: ["16"] }, expected: [123456] },
            { tag: "deselected values are nulls", selected: { 1: [null, "3", null] }, expected: [345678] },
            { tag: "a spec with no value left restricts nothing", selected: { 1: [null, ""], 2: [] },
              expected: [1001, 123456, 234567, 345678] },
            { tag: "a value nobody has", selected: { 1: ["4"] }, expected: [] },
            { tag: "value text with a quote", selected: { 1: ["1' OR '1'='1"] }, expected: [] },
            { tag: "search words", search: "1P 16А", expected: [123456] },
            { tag: "search in the article number", search: "3456", expected: [123456, 234567, 345678] },
            { tag: "search in the name", search: "3p", expected: [345678] },
            { tag: "price from", priceFrom: 50000, expected: [234567, 345678] },
            { tag: "price range", priceFrom: 30000, priceTo: 60000, expected: [234567] },
            { tag: "price range nobody meets", priceFrom: 1000000, priceTo: 2000000, expected: [] },
            { tag: "zero bounds are none", priceFrom: 0, priceTo: 0, expected: [1001, 123456, 234567, 345678] },
            { tag: "spec and price", selected: { 1: ["1", "2"] }, priceTo: 30000, expected: [123456] }
        ];
    }

    function test_getProducts(data) {
        var returned = DbConnect.getProducts(model, 11, data.search, data.priceFrom, data.priceTo,
                                             data.selected ? spec(data.selected) : undefined);
        verify(returned === model);
        compare(modelColumn("product_id").sort(), data.expected.slice().sort());
    }

    function test_getProductsAppendsWholeRows() {
        DbConnect.getProducts(model, 21);
        compare(model.count, 2);
        var p = model.get(0);
        compare(p.title, "Щиток навесной ЩРН-12");
        compare(p.measure, "шт");
        compare(p.price_value, 120000);
        compare(p.weight, 3);
        compare(p.product_category_id, 21);
    }

    function test_searchProducts_data() {
        return [
            { tag: "five digits are not compared with article numbers", text: "12345", expected: [] },
            { tag: "six digits are", text: "123456", expected: [123456, 1234567] },
            { tag: "words in title, short number not an article", text: "автомат 16", expected: [123456, 234567] },
            { tag: "article mode, comma and blank", text: "123456, 234567", onlyId: true, expected: [123456, 234567] },
            { tag: "article mode takes exact numbers", text: "234567", onlyId: true, expected: [234567] },
            { tag: "article mode without digits", text: "автомат", onlyId: true, expected: [] },
            { tag: "no words", text: " ,; ", expected: [] },
            { tag: "below a category", text: "Выключатель", catId: 10, expected: [1001, 112345, 123456, 234567, 345678] },
            { tag: "the category itself does not count", text: "Выключатель", catId: 11, expected: [] },
            { tag: "below another category", text: "Выключатель", catId: 20, expected: [] },
            { tag: "article mode below a category", text: "123456 1234567", onlyId: true, catId: 30,
              expected: [1234567] }
        ];
    }

    function test_searchProducts(data) {
        var returned = DbConnect.searchProducts(model, data.text, data.onlyId, data.catId);
        verify(returned === model);
        compare(modelColumn("product_id").sort(), data.expected.slice().sort());
    }

    function test_searchOrderAndLimit() {
        // A Cyrillic word finds titles that begin it with a capital, though LIKE folds Latin only.
        DbConnect.searchProducts(model, "кабель");
        compare(model.count, 100);
        compare(model.get(0).title, "Кабель ВВГ 1000");
        model.clear();
        DbConnect.searchProducts(model, "vvg");
        compare(model.count, 100);
        var titles = modelColumn("title");
        compare(titles[0], "Кабель ВВГ 1000");
        compare(titles[99], "Кабель ВВГ 1099");
        model.clear();
        DbConnect.searchProducts(model, "выключатель");
        compare(model.count, 5);
        model.clear();
        DbConnect.searchProducts(model, "автоматический");
        compare(modelColumn("title"), ["Выключатель автоматический ВА-101 1P 16А", "Выключатель автоматический ВА-101 1P 6А",
                                       "Выключатель автоматический ВА-101 2P 16А", "Выключатель автоматический ВА-101 3P 25А"]);
    }

    // Pairs of a category id followed by its ancestors.
    function categoriesOf(list) {
        var found = [];
        var i = 0;
        while (i < list.length) {
            var id = list[i];
            var ancestors = DbConnect.getAncestors(id);
            compare(list.slice(i + 1, i + 1 + ancestors.length), ancestors);
            found.push(id);
            i += 1 + ancestors.length;
        }
        return found.sort();
    }

    function test_getCategoriesFromFilter_data() {
        return [
            { tag: "no filter: every category holding products", catId: 10, expected: [11, 12] },
            { tag: "price range nobody meets", catId: 10, priceFrom: 1000000, priceTo: 2000000, expected: [] },
            { tag: "price range", catId: 10, priceFrom: 26000, priceTo: 60000, expected: [11, 12] },
            { tag: "price from, whole catalogue", catId: 1, priceFrom: 100000, expected: [21] },
            { tag: "spec", catId: 10, selected: { 1: ["2"] }, expected: [11] },
            { tag: "spec in two groups", catId: 10, selected: { 1: ["1"] }, expected: [11, 12] },
            { tag: "spec and price", catId: 10, selected: { 1: ["1"] }, priceFrom: 26000, expected: [12] },
            { tag: "spec nobody has", catId: 10, selected: { 1: ["9"] }, expected: [] },
            { tag: "a category without descendants", catId: 11, expected: [] }
        ];
    }

    function test_getCategoriesFromFilter(data) {
        var list = DbConnect.getCategoriesFromFilter(data.catId, data.priceFrom, data.priceTo,
                                                     data.selected ? spec(data.selected) : []);
        compare(categoriesOf(list), data.expected);
        if (data.expected.length === 0)
            compare(list, []);
    }

    // ---- images and documents ----

    function test_images() {
        compare(ids(DbConnect.getCategoryImages(11), "file_id"), [101, 100]);
        compare(DbConnect.getCategoryImages(11)[0].url, "/f/101/b.png");
        compare(DbConnect.getCategoryImages(22), []);
        compare(ids(DbConnect.getProductImages(1001), "file_id"), [106, 105]);
        compare(DbConnect.getProductImages(123456), []);
    }

    function test_fileCategories() {
        var categories = DbConnect.getFileCategories();
        compare(categories[1].title, "Каталоги");
        compare(categories[4].title, "Инструкции");
        compare(categories[3], undefined);  // unpublished
    }

    // Groups in the file category's order; equal sort_order keeps the lower id first; files of an
    // unpublished category never show.
    function test_documents() {
        var groups = DbConnect.getCategoryFiles(22);
        compare(groups.map(function (g) { return g.group; }), ["4", "1", "2"]);
        compare(ids(groups[0].items, "file_id"), [109, 107]);
        compare(ids(groups[1].items, "file_id"), [102]);
        compare(groups[2].items[0].title, "Сертификат");
        var productGroups = DbConnect.getProductFiles(1001);
        compare(productGroups.length, 1);
        compare(productGroups[0].group, "2");
        compare(ids(productGroups[0].items, "file_id"), [103]);
        compare(DbConnect.getCategoryFiles(10), []);
    }

    function test_banner() {
        var banner = DbConnect.getBanner();
        compare(banner.url, "https://nevk.example/promo");
        compare(banner.file, "https://nevk.example/promo");
    }

    // ---- filter vocabularies and specifications ----

    function test_vocabularies() {
        DbConnect.getSpheres(model);
        compare(modelColumn("text"), ["Все сферы применения", "Жилые здания", "Промышленность"]);
        model.clear();
        DbConnect.getFuncs(model);
        compare(modelColumn("text"), ["Все функции", "Защита", "Распределение"]);
    }

    function test_specCategories() {
        var groups = DbConnect.getSpecCategories();
        compare(groups[1].title, "Основные");
        compare(groups[2], undefined);
        compare(groups[4].sort_order, 1);
    }

    function test_getSpec() {
        var groups = DbConnect.getSpec(123456);
        compare(groups.map(function (g) { return g.group; }), ["4", "1"]);  // no group, unpublished: dropped
        compare(ids(groups[1].items, "spec_id"), [2, 1]);
        compare(groups[1].items[0].value, "16");
        compare(groups[1].items[0].title, "Номинальный ток");
        compare(groups[1].items[0].description, "Ток, на который рассчитан выключатель");
        var main = DbConnect.getSpec(123456, true);
        compare(main.length, 1);
        compare(ids(main[0].items, "spec_id"), [1]);
        compare(DbConnect.getSpec(999), []);
    }

    function test_getSpecProdGroup() {
        var groups = DbConnect.getSpecProdGroup(11);
        compare(groups.map(function (g) { return g.group.spec_group_id; }), [4, 1, 3]);
        compare(groups[0].group.title, "Общие");
        compare(ids(groups[1].items, "spec_id"), [1, 2]);
        compare(groups[1].items[0].json, ["1", "2", "3"]);
        compare(groups[1].items[1].json, ["6", "16", "25"]);  // member values of an object
        compare(groups[2].items[0].json, ["10", "B", "a2", "a10"]);
        compare(groups[1].items[0].is_main, 1);
    }

    // A row that is not JSON ends the reading; the rows before it are used.
    function test_getSpecProdGroupStopsAtBadJson() {
        var groups = DbConnect.getSpecProdGroup(12);
        compare(groups.length, 1);
        compare(ids(groups[0].items, "spec_id"), [1]);
        compare(DbConnect.getSpecProdGroup(999), []);
    }

    // ---- failures: a database without the catalogue tables ----

    // Every question of the screens, each answered empty (the lists keep what they held).
    function checkEmptyAnswers() {
        compare(DbConnect.getAll(), []);
        compare(DbConnect.getAll("автомат", 3), []);
        compare(DbConnect.getAllCategories(), []);
        compare(DbConnect.getDescendants(1), []);
        compare(DbConnect.getAncestors(11), []);
        compare(DbConnect.getCategory(11), undefined);
        compare(DbConnect.getProduct(123456), undefined);
        compare(DbConnect.getCategoriesFromFilter(10, 1, 2), []);
        compare(DbConnect.getCategoryImages(11), []);
        compare(DbConnect.getCategoryFiles(22), []);
        compare(DbConnect.getSpec(123456), []);
        compare(DbConnect.getSpecProdGroup(11), []);
        compare(DbConnect.getBanner(), null);
        compare(DbConnect.getDbVersion(), "");
        model.append({ product_id: 1 });
        DbConnect.getProducts(model, 11);
        DbConnect.searchProducts(model, "123456");
        DbConnect.getCategories(model, 10);
        compare(model.count, 1);
        model.clear();
        DbConnect.getSpheres(model);
        DbConnect.getFuncs(model);
        compare(modelColumn("text"), ["Все сферы применения", "Все функции"]);
        model.clear();
    }

    // No catalogue installed (the file manager names none): every question is answered empty
    // without a statement reaching the offline storage, so no failure is logged.
    function test_noCatalogueRunsNoStatement() {
        compare(DbConnect.getDatabase(""), null);
        DbConnect.statementLog = [];
        try {
            checkEmptyAnswers();
            compare(DbConnect.statementLog, []);
        } finally {
            DbConnect.statementLog = null;
            DbConnect.getDatabase(catalogueName);
        }
        compare(DbConnect.getDescendants(20), [21, 22], "the catalogue is read again");
    }

    function test_failuresGiveEmptyResults() {
        DbConnect.getDatabase("catalogue-without-tables");
        try {
            checkEmptyAnswers();
        } finally {
            DbConnect.getDatabase(catalogueName);
        }
        compare(DbConnect.getDescendants(20), [21, 22], "the catalogue's links are read again");
        compare(shape(DbConnect.getAll("навесные")), [[20, [21]]]);
    }
}
