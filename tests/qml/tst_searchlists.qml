import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as DbConnect

// The search screen's backend lists against the rows the query layer gives as script values: the
// product search and the products of given ids, on the tiny and the demo catalogue, the same rows
// in the same order with the same values, each with the members it was appended with; the copy of
// one list into another; a catalogue file replaced under the same name read again.
TestCase {
    id: root
    name: "SearchLists"

    readonly property string catalogueName: "0database01.03.2016"

    Component {
        id: freshList
        ProductListModel { }
    }

    // The catalogue file installed last (a case that replaces it installs it again).
    property string installed: ""

    function install(file) {
        if (file !== installed) {
            verify(testEnv.installCatalogue(file, catalogueName, true));
            installed = file;
        }
        verify(DbConnect.getDatabase(catalogueName) !== null);
    }


    // A list's row holds each value of the script row; a missing value (null) reads as nothing
    // in a text column and as 0 in a number column, as the screens' list models read it.
    function compareRows(list, rows, members) {
        compare(list.count, rows.length, "rows");
        for (var i = 0; i < rows.length; ++i) {
            var got = list.get(i);
            for (var column in rows[i]) {
                var value = rows[i][column];
                if (value === null)
                    verify(got[column] === undefined || got[column] === 0, column + " of row " + i + ": " + got[column]);
                else
                    compare(got[column], value, column + " of row " + i);
            }
            for (var member in members)
                compare(got[member], members[member], member + " of row " + i);
        }
    }

    function test_searchResults_data() {
        return [
            { tag: "tiny, a word", file: "tiny", text: "выключатель" },
            { tag: "tiny, two words", file: "tiny", text: "ВА-101 3P" },
            { tag: "tiny, article numbers", file: "tiny", text: "123456, 567890 99999", onlyId: true },
            { tag: "tiny, below a category", file: "tiny", text: "выключатель", category: 11 },
            { tag: "tiny, below a category without descendants", file: "tiny", text: "выключатель", category: 9999 },
            { tag: "tiny, nothing found", file: "tiny", text: "несуществующий" },
            { tag: "tiny, no words", file: "tiny", text: " ,; " },
            { tag: "demo, a word", file: "demo", text: "автомат" },
            { tag: "demo, a short word", file: "demo", text: "16" },
            { tag: "demo, two words", file: "demo", text: "выключатель C16" }
        ];
    }

    function test_searchResults(data) {
        install(data.file === "demo" ? testEnv.demoCatalogue : testEnv.tinyCatalogue);
        var rows = DbConnect.searchProducts([], data.text, data.onlyId, data.category || 0);
        var list = createTemporaryObject(freshList, root);
        DbConnect.searchProducts(list, data.text, data.onlyId, data.category || 0);
        compareRows(list, rows, {});
        var sectioned = createTemporaryObject(freshList, root);
        DbConnect.searchProducts(sectioned, data.text, data.onlyId, data.category || 0, { heading: "found", resultGroup: "found" });
        compareRows(sectioned, rows, { heading: "found", resultGroup: "found" });
        compare(sectioned.values("product_id"), rows.map(function (row) { return row.product_id; }));
    }

    // Rows of given ids come in the order of the ids; ids without a product are left out; a later
    // append brings its own members and leaves the rows before as they were.
    function test_productsInOrder() {
        install(testEnv.tinyCatalogue);
        var ids = [567890, 1, 123456, 99999, 123456];
        var rows = DbConnect.getProductsInOrder([], ids);
        compare(rows.map(function (row) { return row.product_id; }), [567890, 123456, 99999, 123456]);
        var list = createTemporaryObject(freshList, root);
        DbConnect.getProductsInOrder(list, ids, { resultGroup: "more", heading: "more|layout" });
        compareRows(list, rows, { resultGroup: "more", heading: "more|layout" });
        DbConnect.getProductsInOrder(list, [345678], { resultGroup: "checkDigit", heading: "checkDigit" });
        compare(list.values("heading"), ["more|layout", "more|layout", "more|layout", "more|layout", "checkDigit"]);
        compare(list.values("product_id"), [567890, 123456, 99999, 123456, 345678]);
        DbConnect.getProductsInOrder(list, [], { heading: "none" });
        compare(list.count, 5);
        compare(list.values("absent"), [undefined, undefined, undefined, undefined, undefined]);
    }

    // The table's copy of the results: the same rows with the section's members, the results
    // themselves without them.
    function test_copyOfTheResults() {
        install(testEnv.tinyCatalogue);
        var results = createTemporaryObject(freshList, root);
        DbConnect.searchProducts(results, "выключатель", false, 0);
        verify(results.count > 3);
        var shown = createTemporaryObject(freshList, root);
        DbConnect.getProductsInOrder(shown, [678901], { resultGroup: "typed", heading: "typed" });
        shown.clear();
        compare(shown.appendFrom(results, { resultGroup: "found", heading: "found" }), results.count);
        compareRows(shown, DbConnect.searchProducts([], "выключатель", false, 0), { resultGroup: "found", heading: "found" });
        compare(results.get(0).heading, undefined);
        compare(shown.appendFrom(null), 0);
    }

    // Another catalogue put in place of the one searched gives its own rows.
    function test_fileReplacedUnderTheSameName() {
        install(testEnv.tinyCatalogue);
        var list = createTemporaryObject(freshList, root);
        DbConnect.searchProducts(list, "выключатель", false, 0);
        var before = list.values("product_id");
        installed = "";
        install(testEnv.demoCatalogue);
        list.clear();
        DbConnect.searchProducts(list, "выключатель", false, 0);
        var rows = DbConnect.searchProducts([], "выключатель", false, 0);
        verify(JSON.stringify(list.values("product_id")) !== JSON.stringify(before));
        compareRows(list, rows, {});
    }
}
