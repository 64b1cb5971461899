import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0 as Sql
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as DbConnect

// The product group's backend list against the list model the query layer fills: for every
// filter of the group the same rows in the same order with the same values, read through get()
// and through a delegate's roles, on a small catalogue this test writes with the values a list
// model reads in its own way (missing values, a price given as text, a column whose first value
// comes late or is of another kind than a later one). Both lists live through all the cases, as
// the screen's list does, so what a column became in one case holds in the next. A delegate of
// the list model never sees a column that first held a value after its first row was made (a
// price missing in every row of the first group would stay hidden in every later group); the
// backend list's delegates show what get() gives.
TestCase {
    id: root
    name: "ProductList"

    readonly property string catalogueName: "0database01.03.2016"
    // Every column of the product table, and one no row has.
    readonly property var roles: ["product_id", "product_category_id", "title", "name", "price_value", "measure",
                                  "weight", "extra", "absent"]

    ListModel {
        id: expected
    }

    ProductListModel {
        id: actual
    }

    Component {
        id: freshList
        ProductListModel { }
    }

    Repeater {
        id: actualRows
        model: actual
        delegate: Item { property var row: model }
    }

    // `extra` has no type, so it keeps numbers and texts as given.
    property var products: [
        // group 20: nothing but the id, the group, the title and the name, so the other columns
        // first hold a value in a later case
        [7, 20, "Кабель ВВГ", "kabel vvg", null, null, null, null],
        [8, 20, "Кабель NYM", "kabel nym", null, null, null, "текст"],
        // group 10
        [1, 10, "Выключатель ВА-101 1P", "vy'klyuchatel va-101 1p", null, "шт", null, null],
        [2, 10, "выключатель ва-101 2P", "vy'klyuchatel va-101 2p", 25000, "шт", 0.5, 7],
        [3, 10, null, "bez nazvaniya 2p", 30000, null, 1, "текст"],
        [4, 10, "Розетка двойная", null, "по запросу", "шт", 2.5, 3.5],
        [123456, 10, "УЗО 2P 16А", "uzo 2p 16a", 90000, "шт", 0.3, null],
        [5, 10, "", "pustoe nazvanie", 45000, "м", 12, 0]
    ]

    property var specs: [
        [2, 1, "16"], [123456, 1, "16"], [3, 1, "25"], [4, 1, "25"],
        [2, 2, "2"], [3, 2, "2"], [123456, 2, "2"]
    ]

    function initTestCase() {
        var db = Sql.LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.transaction(function (tx) {
            tx.executeSql("CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT,"
                          + " name TEXT, price_value INTEGER, measure TEXT, weight REAL, extra)");
            tx.executeSql("CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER)");
            var i;
            for (i = 0; i < products.length; ++i)
                tx.executeSql("INSERT INTO product VALUES (?, ?, ?, ?, ?, ?, ?, ?)", products[i]);
            for (i = 0; i < specs.length; ++i)
                tx.executeSql("INSERT INTO object_has_spec VALUES (?, ?, ?, 0)", specs[i]);
        });
        verify(DbConnect.getDatabase(catalogueName) !== null);
    }

    function selection(entries) {
        var selected = [];
        for (var k in entries)
            selected[k] = entries[k];
        return selected;
    }

    function described(value) {
        return typeof value + " " + JSON.stringify(value);
    }

    // In the order the screen meets them; see the catalogue above.
    function test_sameRowsAsTheListModel_data() {
        return [
            { tag: "a group whose columns are mostly empty", group: 20, count: 2 },
            { tag: "the whole group", group: 10, count: 6 },
            { tag: "a word in any case", group: 10, search: "ВЫКЛЮЧАТЕЛЬ", count: 2 },
            { tag: "a word in the title or the name", group: 10, search: "2p", count: 3 },
            { tag: "an article fragment", group: 10, search: "2345", count: 1 },
            { tag: "an empty word asks for a title", group: 10, search: " ", count: 4 },
            { tag: "two words", group: 10, search: "ва 1p", count: 1 },
            { tag: "a word nobody has", group: 10, search: "щиток", count: 0 },
            // the price "по запросу" is no price: outside any bound
            { tag: "price from", group: 10, priceFrom: 26000, count: 3 },
            { tag: "price range", group: 10, priceFrom: 26000, priceTo: 50000, count: 2 },
            { tag: "values of one characteristic", group: 10, selected: { 1: ["16", "25"] }, count: 4 },
            { tag: "two characteristics", group: 10, selected: { 1: ["16", null], 2: ["2"] }, count: 2 },
            { tag: "characteristic, price and word", group: 10, selected: { 2: ["2"] }, priceTo: 50000,
              search: "2p", count: 2 },
            { tag: "an empty group", group: 99, count: 0 },
            { tag: "the first group again", group: 20, count: 2 }
        ];
    }

    function test_sameRowsAsTheListModel(data) {
        expected.clear();
        actual.clear();
        var selected = data.selected ? selection(data.selected) : undefined;
        DbConnect.getProducts(expected, data.group, data.search, data.priceFrom, data.priceTo, selected);
        verify(DbConnect.getProducts(actual, data.group, data.search, data.priceFrom, data.priceTo, selected) === actual);
        compare(expected.count, data.count, "the case finds what it is meant to");
        compare(actual.count, expected.count);
        compare(actualRows.count, expected.count);
        for (var i = 0; i < expected.count; ++i) {
            var want = expected.get(i);
            var got = actual.get(i);
            compare(JSON.stringify(got), JSON.stringify(want), "row " + i);
            compare(Object.keys(got), Object.keys(want), "members of row " + i);
            for (var r = 0; r < roles.length; ++r) {
                var role = roles[r];
                compare(described(got[role]), described(want[role]), "row " + i + ", " + role + " through get()");
                compare(described(actualRows.itemAt(i).row[role]), described(want[role]),
                        "row " + i + ", " + role + " through the delegate");
            }
        }
        compare(actual.get(expected.count), expected.get(expected.count), "past the last row");
        compare(actual.get(-1), expected.get(-1));
    }

    // The list appends, as the list model does: the screen clears it first.
    function test_appendsToTheRowsItHas() {
        var list = createTemporaryObject(freshList, root);
        DbConnect.getProducts(list, 20);
        DbConnect.getProducts(list, 10, "УЗО");
        compare(list.count, 3);
        compare([list.get(0).product_id, list.get(1).product_id, list.get(2).product_id], [7, 8, 123456]);
        list.clear();
        compare(list.count, 0);
        compare(list.get(0), undefined);
    }

    Component {
        id: watchedList
        ProductListModel {
            property var countsSeen: []
            onCountChanged: countsSeen.push(count)
        }
    }

    function ids(list) {
        var result = [];
        for (var i = 0; i < list.count; ++i)
            result.push(list.get(i).product_id);
        return result;
    }

    // A replacement shows the old rows until it ends, then the rows appended after the innermost
    // beginReplace(), in one change: the count never passes through 0 on the way.
    function test_replaceInOneChange_data() {
        return [
            { tag: "another group", steps: ["begin", [20], "end"], during: [123456], after: [7, 8],
              counts: [2] },
            { tag: "nested", steps: ["begin", [20], "begin", [10, "УЗО"], "end", "end"], during: [123456],
              after: [123456], counts: [] },
            { tag: "nothing found", steps: ["begin", [10, "щиток"], "end"], during: [123456], after: [],
              counts: [0] },
            { tag: "cleared meanwhile", steps: ["begin", [20], "clear", "end"], during: [], after: [],
              counts: [0] }
        ];
    }

    function test_replaceInOneChange(data) {
        var list = createTemporaryObject(watchedList, root);
        DbConnect.getProducts(list, 10, "УЗО");
        list.countsSeen = [];
        for (var i = 0; i < data.steps.length; ++i) {
            var step = data.steps[i];
            if (step === "begin")
                list.beginReplace();
            else if (step === "end" && i < data.steps.length - 1)
                list.endReplace();
            else if (step === "clear")
                list.clear();
            else if (step !== "end")
                DbConnect.getProducts(list, step[0], step[1]);
        }
        compare(ids(list), data.during, "before the last endReplace()");
        list.endReplace();
        compare(ids(list), data.after);
        compare(list.countsSeen, data.counts);
        list.endReplace();
        compare(ids(list), data.after, "an endReplace() too many changes nothing");
    }

    Component {
        id: rowsOf
        Repeater {
            delegate: Item { property var row: model }
        }
    }

    SignalSpy {
        id: replacedSpy
        signalName: "rowsReplaced"
    }

    // A replacement puts the new rows in the old ones' places: a view keeps the items it made for
    // them, and they show what get() gives for the new rows, a column's first values among them
    // (group 20 holds no price, group 10 does).
    function test_replacementKeepsTheViewsItems_data() {
        return [
            { tag: "more rows, a column's first values", from: 20, to: 10, kept: true },
            { tag: "fewer rows", from: 10, to: 20, kept: true },
            { tag: "the same rows", from: 10, to: 10, kept: true },
            { tag: "no rows", from: 10, to: 99 }
        ];
    }

    function test_replacementKeepsTheViewsItems(data) {
        var list = createTemporaryObject(freshList, root);
        DbConnect.getProducts(list, data.from);
        var view = createTemporaryObject(rowsOf, root, { model: list });
        var first = view.itemAt(0);
        verify(first !== null);
        var read = createTemporaryObject(freshList, root);
        DbConnect.getProducts(read, data.to);
        replacedSpy.target = list;
        replacedSpy.clear();
        list.beginReplace();
        DbConnect.getProducts(list, data.to);
        list.endReplace();
        compare(replacedSpy.count, 1);
        compare(list.count, read.count);
        compare(view.count, read.count);
        if (data.kept && read.count > 0)
            verify(view.itemAt(0) === first, "the view kept the item of the first row");
        for (var i = 0; i < read.count; ++i) {
            var want = list.get(i);
            compare(want.product_id, read.get(i).product_id, "row " + i);
            for (var r = 0; r < roles.length; ++r)
                compare(described(view.itemAt(i).row[roles[r]]), described(want[roles[r]]), "row " + i + ", " + roles[r]);
        }
        if (data.to === 10)
            compare(view.itemAt(1).row.price_value, 25000, "a price read into a row that had none");
    }

    // Without a catalogue, or when the catalogue has no product table, the list stays empty and
    // no statement is run for it.
    function test_noCatalogueNoRows() {
        var actual = createTemporaryObject(freshList, root);
        compare(DbConnect.getDatabase(""), null);
        DbConnect.statementLog = [];
        try {
            DbConnect.getProducts(actual, 10);
            compare(DbConnect.statementLog, []);
        } finally {
            DbConnect.statementLog = null;
        }
        compare(actual.count, 0);

        var empty = "0database02.03.2016";
        Sql.LocalStorage.openDatabaseSync(empty, "0.1", "MainDatabase", 100).transaction(function (tx) {
            tx.executeSql("CREATE TABLE info (date TEXT)");
        });
        DbConnect.getDatabase(empty);
        DbConnect.getProducts(actual, 10);
        compare(actual.count, 0);
        DbConnect.getDatabase(catalogueName);
        DbConnect.getProducts(actual, 10);
        compare(actual.count, 6, "the catalogue again");
    }

    // A catalogue put in place of the one the list read, under the same name (an update), is
    // read anew, not through the connection the list kept to the file it replaced.
    function test_replacedFileIsReadAgain_data() {
        return [
            { tag: "demo replaced by tiny", first: testEnv.demoCatalogue, group: 154, before: 31,
              then: testEnv.tinyCatalogue, after: 0 },
            { tag: "tiny replaced by demo", first: testEnv.tinyCatalogue, group: 111, before: 8,
              then: testEnv.demoCatalogue, after: 26 }
        ];
    }

    function test_replacedFileIsReadAgain(data) {
        var name = "0database03.03.2016";
        var list = createTemporaryObject(freshList, root);
        try {
            verify(testEnv.installCatalogue(data.first, name, false));
            DbConnect.getDatabase(name);
            DbConnect.getProducts(list, data.group);
            compare(list.count, data.before);
            verify(testEnv.installCatalogue(data.then, name, false));
            list.clear();
            DbConnect.getDatabase(name);
            DbConnect.getProducts(list, data.group);
            compare(list.count, data.after);
        } finally {
            DbConnect.getDatabase(catalogueName);
        }
    }
}
