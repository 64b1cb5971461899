import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0 as Sql
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as DbConnect

// What the filter panel counts ("Показать (N)") and what "Показать" then lists are the same
// products: the search words, the price bounds typed without or with VAT, prices stored as texts
// and prices beyond 2^53, on a product group of this test's own.
TestCase {
    id: root
    name: "FilterCounts"

    readonly property string catalogueName: "filter counts"
    readonly property int group: 10

    ProductListModel { id: list }
    FacetCounter { id: counter; databaseName: root.catalogueName }

    // id, title, price in hundredths without VAT
    readonly property var products: [
        [1, "Автомат ВА-1 слово1", 83332],      // shown with VAT as 999,98
        [2, "Автомат ВА-1 слово2", 83333],      // 999,996 → 1 000,00
        [3, "Автомат ВА-1 слово3", 83334],      // 1 000,008 → 1 000,01
        [4, "Автомат по запросу", "по запросу"],
        [5, "Автомат без цены", ""],
        [6, "Автомат дорогой", "9007199254740993"],  // 2^53 + 1
        [7, "Автомат ещё дороже", "9223372036854775807"],
        [8, "Автомат нулевой", 0],
        [9, "Автомат отрицательный", -100]
    ]

    function initTestCase() {
        var db = Sql.LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.transaction(function (tx) {
            tx.executeSql("CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER,"
                          + " title TEXT, name TEXT, price_value INTEGER)");
            tx.executeSql("CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER)");
            tx.executeSql("CREATE TABLE spec_values (product_category_id INTEGER, spec_id INTEGER, spec_group_id INTEGER,"
                          + " title TEXT, is_main INTEGER, \"values\" TEXT)");
            products.forEach(function (p) {
                tx.executeSql("INSERT INTO product VALUES (?, ?, ?, ?, ?)", [p[0], root.group, p[1], "avtomat", p[2]]);
            });
        });
        DbConnect.getDatabase(catalogueName);
    }

    function test_countsAreTheList_data() {
        return [
            { tag: "no bound", ids: [1, 2, 3, 4, 5, 6, 7, 8, 9] },
            { tag: "a word past the 32nd is not looked for",
              search: thirtyTwoWords() + " несуществующее", ids: [1, 2, 3, 4, 5, 6, 7, 8, 9] },
            { tag: "a lower bound leaves out prices that are texts", from: 100, ids: [1, 2, 3, 6, 7] },
            { tag: "an upper bound leaves them out too", to: 83333, ids: [1, 2, 8, 9] },
            { tag: "beyond 2^53 compared exactly: the upper bound", to: 9007199254740992, ids: [1, 2, 3, 8, 9] },
            { tag: "beyond 2^53 compared exactly: the lower bound", from: 9007199254740992, ids: [6, 7] },
            // the script holds 2^53 + 1 as 2^53, which is not the stored price
            { tag: "beyond 2^53 compared exactly: the price itself", from: 9007199254740993, to: 9007199254740993,
              ids: [] },
            { tag: "without VAT a bound is the stored price", from: "833.33", to: "833.33", ids: [2] },
            { tag: "with VAT a bound is the shown price", vat: true, from: "1000", to: "1000", ids: [2] },
            { tag: "with VAT, the shown 999,98", vat: true, from: "999.98", to: "999.98", ids: [1] },
            { tag: "with VAT, from the shown 1 000,00", vat: true, from: "1000", to: "1000.01", ids: [2, 3] },
            { tag: "with VAT, up to the shown 999,99", vat: true, to: "999.99", ids: [1, 8, 9] }
        ];
    }

    // 32 different words every product title holds (pieces of "Автомат" and "ВА-1").
    function thirtyTwoWords() {
        var pieces = {};
        ["Автомат", "автомат", "АВТОМАТ"].forEach(function (word) {
            for (var from = 0; from < word.length; ++from)
                for (var to = from + 1; to <= word.length; ++to)
                    pieces["w" + word.slice(from, to)] = word.slice(from, to);
        });
        var words = Object.keys(pieces).map(function (k) { return pieces[k]; });
        verify(words.length >= 32, words.length + " pieces");
        return words.slice(0, 32).join(" ");
    }

    // Prices in the table are typed in roubles; the numeric ones in hundredths.
    function bound(value, upper, vat) {
        if (value === undefined)
            return undefined;
        return typeof value === "string" ? DbConnect.priceBound(value, vat, upper) : value;
    }

    function test_countsAreTheList(data) {
        var from = bound(data.from, false, data.vat === true);
        var to = bound(data.to, true, data.vat === true);
        list.clear();
        DbConnect.getProducts(list, group, data.search, from, to, []);
        var listed = [];
        for (var i = 0; i < list.count; ++i)
            listed.push(list.get(i).product_id);
        compare(listed.sort(function (a, b) { return a - b; }), data.ids, "the list");
        var counted = counter.count(group, data.search || "", from, to, {});
        compare(counted.total, listed.length, "the count above the list");
    }

    function test_priceBound_data() {
        return [
            { tag: "empty", text: "", vat: false, upper: false, expected: undefined },
            { tag: "not a number", text: "abc", vat: true, upper: false, expected: undefined },
            { tag: "zero", text: "0", vat: true, upper: true, expected: undefined },
            { tag: "negative", text: "-5", vat: false, upper: false, expected: undefined },
            { tag: "without VAT", text: "120", vat: false, upper: false, expected: 12000 },
            { tag: "without VAT, kopecks", text: "833.33", vat: false, upper: true, expected: 83333 },
            { tag: "VAT lower 120", text: "120", vat: true, upper: false, expected: 10000 },
            { tag: "VAT upper 120", text: "120", vat: true, upper: true, expected: 10000 },
            { tag: "VAT lower 1000", text: "1000", vat: true, upper: false, expected: 83333 },
            { tag: "VAT upper 1000", text: "1000", vat: true, upper: true, expected: 83333 },
            { tag: "VAT lower 1000.01", text: "1000.01", vat: true, upper: false, expected: 83334 },
            { tag: "VAT upper 999.99", text: "999.99", vat: true, upper: true, expected: 83332 }
        ];
    }

    function test_priceBound(data) {
        compare(DbConnect.priceBound(data.text, data.vat, data.upper), data.expected);
    }
}
