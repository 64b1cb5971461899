import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as DbConnect
import "reference/CatalogueReference.js" as Reference

// Every catalogue operation of the query script against the same statements read through
// LocalStorage (reference/CatalogueReference.js), on the tiny and the demo catalogue and on one of
// awkward data made here, over a few hundred inputs each drawn from the catalogue's own ids,
// titles, prices and values: the answers must be equal value for value, member order included.
TestCase {
    id: root
    name: "CatalogueComparison"

    // Inputs per operation and catalogue.
    readonly property int rounds: 200

    ListModel { id: listNew }
    ListModel { id: listOld }
    ProductListModel { id: productsNew }
    ProductListModel { id: productsOld }

    // ---- the awkward catalogue ----

    readonly property string longText: {
        var words = [];
        for (var i = 0; i < 2600; ++i)
            words.push(i % 7 === 0 ? "ёмкость" : "Кабель" + (i % 13));
        return words.join(" ");  // about 20 kB
    }

    function makeAwkward(name) {
        var db = LocalStorage.openDatabaseSync(name, "0.1", "MainDatabase", 100);
        var big = "9007199254740993";  // 2^53 + 1
        db.transaction(function (tx) {
            var ddl = [
                "CREATE TABLE product_category (product_category_id INTEGER PRIMARY KEY, parent_id INTEGER, title TEXT, name TEXT, brand_id INTEGER, sort_order INTEGER, is_prod_group INTEGER, nav_path TEXT, nav_path_title TEXT, description TEXT, characteristics TEXT, designation TEXT)",
                "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT, name TEXT, price_value INTEGER, measure TEXT, measure_rate NUMERIC, package_quantity INTEGER, weight REAL, volume REAL, packWidth NUMERIC, packHeight NUMERIC, packDepth NUMERIC, barcode TEXT, description TEXT)",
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
            ];
            ddl.forEach(function (s) { tx.executeSql(s); });
            var insert = function (table, rows) {
                rows.forEach(function (r) {
                    tx.executeSql("INSERT INTO " + table + " VALUES (" + r.map(function () { return "?"; }).join(", ") + ")", r);
                });
            };
            // id, parent, title, name, brand, sort, group, nav_path, nav_title, description, characteristics, designation
            insert("product_category", [
                [1, 0, "Каталог", "katalog", 1, 0, 0, null, null, null, null, null],
                [2, 1, null, null, 1, 1, 0, null, null, null, null, null],
                [3, 1, "", "", 2, 1, 1, "", "", "", "", ""],
                [4, 1, "Дубль", "dubl`", 3, null, 0, "a/b", "Дубль", "<p>текст</p>", null, null],
                [5, 1, "Дубль", "dubl`", 3, -2, 1, null, null, null, null, null],
                [6, 4, "Ёлка и ёжик", "yolka i yozhik", 1, 2, 1, null, null, root.longText, root.longText, null],
                [7, 999, "Без родителя", "bez roditelya", 1, 1, 1, null, null, null, null, null],
                [8, 9, "Петля А", "petlya a", 1, 1, 0, null, null, null, null, null],
                [9, 8, "Петля Б", "petlya b", 1, 1, 0, null, null, null, null, null],
                [10, "abc", "Родитель текстом", "roditel` tekstom", 2, 1, 0, null, null, null, null, null],
                [11, 10, "Под текстовым", "pod tekstovy'm", 2, 1, 1, null, null, null, null, null],
                [12, 4, "AВТОМАТ с латинской А", "avtomat", 3, 2, 1, null, null, null, null, null],
                [13, 2, "Кaбель (латинская a)", "kabel`", 1, 3, 1, null, null, null, null, null],
                [14, 1, "Автоматические выключатели", "Avtomaticheskie vy'klyuchateli", 4, 5, 1, null, null, null, null, null],
                [15, 14, root.longText, "dlinny'j", 4, 5, 1, null, null, null, null, null],
                [16, 14, "Щётка ЁЖ", "shhyotka yozh", 4, 5, 1, null, null, null, null, null]
            ]);
            // id, category, title, name, price, measure, rate, package, weight, volume, w, h, d, barcode, description
            insert("product", [
                [101, 5, null, null, 0, "шт", 1, 1, 0.5, 0.1, 1, 2, 3, null, null],
                [102, 5, "", "", null, "шт", 1, 2, null, null, null, null, null, "", ""],
                [103, 5, "Дубль", "dubl`", -500, "м", 1.5, 10, 1, 1, 1, 1, 1, "4600000000001", "x"],
                [104, 5, "Дубль", "dubl`", "по запросу", "шт", 1, null, 1, 1, 1, 1, 1, null, null],
                [105, 6, "ёлочная гирлянда", "yolochnaya girlyanda", big, "шт", 1, 1, 1, 1, 1, 1, 1, null, root.longText],
                [106, 6, "Ёлочная ГИРЛЯНДА", "Yolochnaya GIRLYaNDA", "9223372036854775807", "шт", 1, 1, 1, 1, 1, 1, 1, null, null],
                [107, 12, "Кaбель ВВГ 3x1,5", "kabel` vvg 3x1,5", 83333, "м", 100, 100, 1, 1, 1, 1, 1, null, null],
                [108, 12, "Кабель ВВГ 3х1,5", "kabel` vvg 3x1,5", 100000, "м", 100, 100, 1, 1, 1, 1, 1, null, null],
                [109, 7, "Сирота", "sirota", 1, "шт", 1, 3, 1, 1, 1, 1, 1, null, null],
                [110, 11, "Под текстом", "pod tekstom", "", "шт", 1, 1, 1, 1, 1, 1, 1, null, null],
                [111, 13, root.longText, "dlinny'j", 12.5, "шт", 1, 1, 1, 1, 1, 1, 1, null, null],
                [112, 16, "Щётка ЁЖ 200", "shhyotka yozh 200", 20000, "шт", 1, 1, 1, 1, 1, 1, 1, null, null],
                [123456, 16, "Щётка с артикулом", "shhyotka", 5000, "шт", 1, 1, 1, 1, 1, 1, 1, null, null],
                [big, 16, "Артикул за 2^53", "artikul", 1, "шт", 1, 5, 1, 1, 1, 1, 1, null, null],
                [200, 14, "ВА-101 1P", "va-101 1p", 45000, "шт", 1, 12, 1, 1, 1, 1, 1, null, null],
                [201, 14, "ВА 101 1Р", "va 101 1r", 45000, "шт", 1, 12, 1, 1, 1, 1, 1, null, null],
                [202, 3, "Пустая категория", "pustaya", 10, "шт", 1, 1, 1, 1, 1, 1, 1, null, null]
            ]);
            // every kind of value a cell can hold: a text that is no UTF-8, control characters,
            // a real -0, a blob, reals at the ends of their range, an integer at 2^53
            tx.executeSql("INSERT INTO product VALUES (300, 5, CAST(x'41c328' AS TEXT),"
                          + " 'a\"b\\c/' || char(10) || char(1) || char(8232), -0.0, x'00ff10', 1e300, 2, -1e-300,"
                          + " 0.1 + 0.2, 9007199254740992, NULL, NULL, 'x', NULL)");
            insert("file_category", [[1, "Сертификаты", 1, 1], [2, "Инструкции", 1, 1], [3, "Скрытые", 0, 0], [4, null, null, 1]]);
            insert("files", [
                [1, "/f/1/a.png", "a.png", 100, "100 Б", "png", "Картинка", null, 2],
                [2, "/f/2/b.png", "b.png", 200, "200 Б", "png", null, null, 1],
                [3, "/f/3/c.pdf", "c.pdf", big, "", "pdf", "Сертификат", 1, 1],
                [4, "/f/4/d.pdf", "d.pdf", null, "", "pdf", "Инструкция", 2, 1],
                [5, "/f/5/e.pdf", "e.pdf", 5, "", "pdf", "Скрытый", 3, 1],
                [6, "/f/6/f.pdf", "f.pdf", 6, "", "pdf", "Без названия", 4, null],
                [7, null, null, -1, null, null, null, null, 1]
            ]);
            insert("product_category_has_file", [[5, 1], [5, 2], [5, 3], [5, 4], [5, 5], [6, 6], [6, 7], [12, 3], [4, 1], [4, 1]]);
            insert("product_has_file", [[103, 1], [103, 3], [103, 4], [103, 6], [105, 2], [105, 7], [105, 5], [107, 99]]);
            insert("product_category_sphere", [[1, "Дом"], [2, "дом"], [3, null], [4, "Промышленность"]]);
            insert("product_category_func", [[1, "Защита"], [2, "Ёмкость"], [3, "Защита "]]);
            insert("product_category_has_sphere", [[5, 1], [5, 1], [12, 1], [6, 4], [16, 2]]);
            insert("product_category_has_func", [[5, 1], [14, 2], [16, 2], [999, 1]]);
            insert("spec_group", [[1, "Основные", 2, 1], [2, "Размеры", 1, 1], [3, "Скрытые", 0, 0], [4, "Без порядка", null, 1], [5, "Тоже 2", 2, 1]]);
            insert("spec", [
                [1, "Ток", 1, 1, null, null], [2, "Полюса", 1, 0, null, null], [3, "Ширина", 2, 1, null, null],
                [4, "Скрытая", 3, 1, null, null], [5, "Без группы", null, 1, null, null], [6, "Цвет", 4, 0, null, null],
                [7, "Серия", 5, 1, null, null]
            ]);
            insert("object_has_spec", [
                [101, 1, "16", 1], [102, 1, "16", 2], [103, 1, "25", 1], [104, 1, null, 1], [101, 2, "1", 2],
                [103, 2, "3", 2], [104, 2, "", 3], [101, 3, "10A", 3], [103, 3, "2", null], [101, 4, "x", 1],
                [101, 5, "y", 1], [103, 6, "ёлочный", 1], [104, 6, "Ёлочный", 1], [105, 1, "16", 1], [106, 1, "16", 1],
                [107, 7, "ВВГ", 1], [108, 7, "ВВГ", 1], [112, 7, "Ёж", 1], [123456, 7, "Ёж", 2], [101, 1, "16", 4]
            ]);
            insert("spec_values", [
                [5, 1, 1, "Ток", 1, "[\"25\",\"16\",\"10\",\"2\",\"A1\",\"10A\"]"],
                [5, 2, 1, "Полюса", 0, "{\"a\":\"3\",\"b\":\"1\",\"c\":\"\"}"],
                [5, 3, 2, "Ширина", 1, "[10, \"2\", null, true]"],
                [5, 4, 3, "Скрытая", 1, "[\"x\"]"],
                [5, 6, 4, "Цвет", 0, "\"5\""],
                [5, 7, 5, "Серия", 1, "[]"],
                [6, 1, 1, "Ток", 1, "[\"16\"]"],
                [6, 2, 1, "Полюса", 0, "не JSON"],
                [6, 3, 2, "Ширина", 1, "[\"1\"]"],
                [12, 7, 5, "Серия", 1, "[{\"вложенный\": 1}, \"ВВГ\"]"],
                [16, 7, 5, "Серия", 1, "[\"Ёж\", \"ёж\", \"007\", \"7\"]"]
            ]);
            insert("info", [["01.02.2027"]]);
            insert("banner", [["/f/banner.png", 1]]);
        });
    }

    // ---- answers compared ----

    // A text of a value that tells apart everything the screens could: kinds, member order,
    // holes, undefined members.
    function canon(v) {
        if (v === undefined)
            return "u";
        if (v === null)
            return "n";
        if (typeof v === "number")
            return (v === 0 && 1 / v < 0) ? "d-0" : "d" + String(v);
        if (typeof v === "string")
            return "s" + JSON.stringify(v);
        if (typeof v === "boolean")
            return "b" + v;
        if (v instanceof ArrayBuffer)
            return "ab" + v.byteLength;
        var keys = Object.keys(v);
        var parts = keys.map(function (k) { return JSON.stringify(k) + ":" + canon(v[k]); });
        return (Array.isArray(v) ? "[" + v.length + "|" : "{") + parts.join(",") + (Array.isArray(v) ? "]" : "}");
    }

    function listModelRows(model) {
        var rows = [];
        for (var i = 0; i < model.count; ++i) {
            var item = model.get(i);
            var copy = {};
            var roles = Object.keys(item).sort();
            roles.forEach(function (role) {
                if (role !== "objectName")
                    copy[role] = item[role];
            });
            rows.push(copy);
        }
        return rows;
    }

    function productModelRows(model) {
        var rows = [];
        for (var i = 0; i < model.count; ++i)
            rows.push(model.get(i));
        return rows;
    }

    property string catalogueName: ""
    property int compared: 0

    // Runs `ask(library, sinks)` with each library and compares the answers.
    function both(what, input, ask) {
        listNew.clear();
        listOld.clear();
        productsNew.clear();
        productsOld.clear();
        Reference.getDatabase(catalogueName);
        DbConnect.getDatabase(catalogueName);
        var expected = canon(ask(Reference, { list: listOld, products: productsOld }));
        var actual = canon(ask(DbConnect, { list: listNew, products: productsNew }));
        if (actual !== expected) {
            var at = 0;
            while (at < actual.length && actual[at] === expected[at])
                ++at;
            fail(catalogueName + ": " + what + "(" + JSON.stringify(input) + ") differs at " + at + ":\n  new: "
                 + actual.slice(Math.max(0, at - 80), at + 160) + "\n  old: "
                 + expected.slice(Math.max(0, at - 80), at + 160));
        }
        ++compared;
    }

    // ---- inputs ----

    property var seed: 1

    function random() {
        // mulberry32: the same inputs on every run
        seed = (seed + 0x6D2B79F5) | 0;
        var t = seed;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    }

    function pick(list) {
        return list[Math.floor(random() * list.length)];
    }

    function column(sql, name) {
        var rows = [];
        var db = LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.readTransaction(function (tx) {
            var read = tx.executeSql(sql);
            for (var i = 0; i < read.rows.length; ++i)
                rows.push(read.rows.item(i)[name]);
        });
        return rows;
    }

    property var facts: ({})

    function readFacts() {
        var titles = column("SELECT title FROM product WHERE title IS NOT NULL AND length(title) < 200 UNION ALL SELECT title FROM product_category WHERE title IS NOT NULL AND length(title) < 200", "title");
        var specRows = [];
        var db = LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.readTransaction(function (tx) {
            var read = tx.executeSql("SELECT spec_id, value FROM object_has_spec ORDER BY RANDOM() LIMIT 400");
            for (var i = 0; i < read.rows.length; ++i)
                specRows.push(read.rows.item(i));
        });
        facts = {
            categories: column("SELECT product_category_id FROM product_category", "product_category_id"),
            groups: column("SELECT product_category_id FROM product_category WHERE is_prod_group = 1", "product_category_id"),
            products: column("SELECT product_id FROM product ORDER BY RANDOM() LIMIT 500", "product_id"),
            prices: column("SELECT price_value FROM product ORDER BY RANDOM() LIMIT 200", "price_value"),
            spheres: column("SELECT title FROM product_category_sphere", "title"),
            funcs: column("SELECT title FROM product_category_func", "title"),
            titles: titles,
            specRows: specRows
        };
    }

    readonly property var odd: [0, -1, 1.5, 999999, "abc", "", null, undefined, "12", " 5", 9007199254740993]
    readonly property string letters: "aAаАeEеЕoOоОcCсСpPрРxXхХёЁщЩыЪ01235678 -,./\"'%_"

    function anyId(list) {
        return random() < 0.8 && list.length > 0 ? pick(list) : pick(odd);
    }

    function text() {
        var r = random();
        if (r < 0.1)
            return pick(["", null, undefined, " ", "%", "_", "ё", "Ё", "ЩЁТКА", "3P", "3 Р", "3-р"]);
        if (r < 0.15) {
            var many = [];
            for (var i = 0; i < 40; ++i)
                many.push(pick(facts.titles).split(" ")[0] + i);
            return many.join(" ");
        }
        if (r < 0.3) {
            var s = "";
            var n = 1 + Math.floor(random() * 6);
            for (var j = 0; j < n; ++j)
                s += pick(letters.split(""));
            return s;
        }
        if (r < 0.4)
            return String(pick(facts.products)).slice(0, 3 + Math.floor(random() * 5));
        var title = String(pick(facts.titles));
        var words = title.split(/\s+/);
        var word = pick(words);
        var from = Math.floor(random() * Math.max(1, word.length - 2));
        var piece = word.slice(from, from + 2 + Math.floor(random() * 6));
        var cased = random() < 0.3 ? piece.toUpperCase() : random() < 0.5 ? piece.toLowerCase() : piece;
        return random() < 0.3 ? cased + " " + pick(words).toLowerCase() : cased;
    }

    function bound() {
        var r = random();
        if (r < 0.3)
            return pick([undefined, null, "", 0, "0", -1, "abc", 9007199254740993, "1e3", 100000, 83333.33]);
        var p = pick(facts.prices);
        return typeof p === "number" ? Math.round(p * (0.5 + random())) : p;
    }

    function selection() {
        var selected = random() < 0.5 ? [] : {};
        var n = Math.floor(random() * 4);
        for (var i = 0; i < n && facts.specRows.length > 0; ++i) {
            var row = pick(facts.specRows);
            var values = selected[row.spec_id] || [];
            values.push(random() < 0.85 ? row.value : pick(["", null, "нет такого"]));
            if (random() < 0.3)
                values.push(pick(facts.specRows).value);
            selected[row.spec_id] = values;
        }
        if (random() < 0.1)
            selected["не число"] = ["16"];
        return selected;
    }

    function brand() {
        return pick([undefined, null, 0, 1, 2, 3, 4, "3", "", "x"]);
    }

    function titleOf(list) {
        return random() < 0.7 ? pick(list) : pick([undefined, null, "", "Нет такой", "дом"]);
    }

    function ids(list) {
        var picked = [];
        var n = Math.floor(random() * 8);
        for (var i = 0; i < n; ++i)
            picked.push(anyId(list));
        return picked;
    }

    // ---- the operations ----

    function compareAll(label) {
        catalogueName = label;
        seed = 7;
        readFacts();
        var f = facts;
        var i;
        both("getAll", [], function (db) { return db.getAll(); });
        both("getAllCategories", [], function (db) { return db.getAllCategories(); });
        both("getFileCategories", [], function (db) { return db.getFileCategories(); });
        both("getSpecCategories", [], function (db) { return db.getSpecCategories(); });
        both("getDbVersion", [], function (db) { return db.getDbVersion(); });
        both("getFilesSize", [], function (db) { return db.getFilesSize(); });
        both("getSpheres", [], function (db, sinks) { db.getSpheres(sinks.list); return listModelRows(sinks.list); });
        both("getFuncs", [], function (db) { return db.getFuncs([]); });
        both("getBanner", [], function (db) { var b = db.getBanner(); return b === null ? null : typeof b.url; });
        for (i = 0; i < rounds; ++i) {
            var input = [text(), brand(), titleOf(f.spheres), titleOf(f.funcs), random() < 0.5];
            if (random() < 0.3)
                input[0] = undefined;
            both("getAll", input, function (db) { return db.getAll(input[0], input[1], input[2], input[3], input[4]); });
        }
        for (i = 0; i < rounds; ++i) {
            var id = anyId(f.categories);
            both("getCategory", [id], function (db) { return db.getCategory(id); });
            both("getDescendants", [id], function (db) { return db.getDescendants(id); });
            both("getAncestors", [id], function (db) { return db.getAncestors(id); });
            both("getCategoriesFromParent", [id], function (db) { return db.getCategoriesFromParent(id); });
            both("getCategoryImages", [id], function (db) { return db.getCategoryImages(id); });
            both("getCategoryFiles", [id], function (db) { return db.getCategoryFiles(id); });
            both("getSpecProdGroup", [id], function (db) { return db.getSpecProdGroup(id); });
            var inCat = random() < 0.5 ? ids(f.categories) : undefined;
            var c = [id, text(), brand(), titleOf(f.spheres), titleOf(f.funcs), inCat];
            if (random() < 0.5)
                c[1] = undefined;
            both("getCategories", c, function (db, sinks) {
                db.getCategories(sinks.list, c[0], c[1], c[2], c[3], c[4], c[5]);
                return listModelRows(sinks.list);
            });
            both("getSphereByTitle", [c[3]], function (db) { return db.getSphereByTitle(c[3]); });
            both("getFuncByTitle", [c[4]], function (db) { return db.getFuncByTitle(c[4]); });
        }
        for (i = 0; i < rounds; ++i) {
            var pid = anyId(f.products);
            both("getProduct", [pid], function (db) { return db.getProduct(pid); });
            both("getProductImages", [pid], function (db) { return db.getProductImages(pid); });
            both("getProductFiles", [pid], function (db) { return db.getProductFiles(pid); });
            var isMain = random() < 0.5 ? 1 : undefined;
            both("getSpec", [pid, isMain], function (db) { return db.getSpec(pid, isMain); });
            var list = ids(f.products);
            both("getPackageQuantities", [list], function (db) { return db.getPackageQuantities(list); });
            both("getProductsInOrder", [list], function (db) { return db.getProductsInOrder([], list); });
        }
        for (i = 0; i < rounds; ++i) {
            var g = [anyId(f.groups), random() < 0.5 ? undefined : text(), bound(), bound(), random() < 0.4 ? undefined : selection()];
            both("getProducts into an array", g, function (db) { return db.getProducts([], g[0], g[1], g[2], g[3], g[4]); });
            both("getProducts into a list model", g, function (db, sinks) {
                db.getProducts(sinks.list, g[0], g[1], g[2], g[3], g[4]);
                return listModelRows(sinks.list);
            });
            both("getProducts into a product list", g, function (db, sinks) {
                db.getProducts(sinks.products, g[0], g[1], g[2], g[3], g[4]);
                return productModelRows(sinks.products);
            });
            var top = [anyId(f.categories), g[2], g[3], g[4]];
            both("getCategoriesFromFilter", top, function (db) { return db.getCategoriesFromFilter(top[0], top[1], top[2], top[3]); });
        }
        for (i = 0; i < rounds; ++i) {
            var s = [text(), random() < 0.2, random() < 0.3 ? anyId(f.categories) : undefined];
            if (s[1])
                s[0] = ids(f.products).join(random() < 0.5 ? ", " : " x ");
            both("searchProducts", s, function (db) {
                var rows = [];
                db.searchProducts({ append: function (row) { rows.push(row); } }, s[0], s[1], s[2]);
                return rows;
            });
        }
        // with a source of candidates, as the product index is one: a few of the products
        var some = JSON.stringify(f.products.slice(0, 50));
        var source = function (words, name) { return name === catalogueName ? some : undefined; };
        Reference.setProductCandidates(source);
        DbConnect.setProductCandidates(source);
        for (i = 0; i < rounds / 4; ++i) {
            var t = text();
            both("searchProducts with candidates", [t], function (db) { return db.searchProducts([], t, false); });
        }
        Reference.setProductCandidates(null);
        DbConnect.setProductCandidates(null);
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "tiny", false));
        verify(testEnv.installCatalogue(testEnv.demoCatalogue, "demo", false));
        makeAwkward("awkward");
    }

    function test_operations_data() {
        return [
            { tag: "tiny", catalogue: "tiny" },
            { tag: "demo", catalogue: "demo" },
            { tag: "awkward data", catalogue: "awkward" }
        ];
    }

    function test_operations(data) {
        compared = 0;
        compareAll(data.catalogue);
        verify(compared > 3000, "compared " + compared);
    }

    // Before any catalogue is installed, every answer is the empty one on both roads.
    function test_withoutCatalogue() {
        catalogueName = "";
        both("getAll", [], function (db) { return db.getAll(); });
        both("getSpheres", [], function (db) { return db.getSpheres([]); });
        both("getProduct", [5], function (db) { return db.getProduct(5); });
        both("getSpecProdGroup", [5], function (db) { return db.getSpecProdGroup(5); });
        both("getDbVersion", [], function (db) { return db.getDbVersion(); });
        both("searchProducts", ["ВА"], function (db) { return db.searchProducts([], "ВА"); });
        both("getProducts", [5], function (db, sinks) { db.getProducts(sinks.products, 5); return productModelRows(sinks.products); });
    }
}
