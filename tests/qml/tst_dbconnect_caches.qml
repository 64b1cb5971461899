import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0
import org.nevkApp.backend 1.0 as Backend
import "qrc:/DbConnect.js" as DbConnect

// What the query script keeps of an opened catalogue (the category table and its links with the
// categories below and above each, the specification groups, the spec lists of categories) is read afresh once the catalogue's file
// has changed, and what it hands out are copies that a caller may change.
TestCase {
    id: root
    name: "DbConnectCaches"

    readonly property string catalogueName: "0database01.03.2016"

    // Installed once: a file put in place of an open one cannot be written through LocalStorage.
    // Each case changes rows of its own.
    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName, true));
    }

    function init() {
        verify(DbConnect.getDatabase(catalogueName) !== null);
    }

    function write(sql) {
        LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100).transaction(function (tx) {
            tx.executeSql(sql);
        });
    }

    function test_changedCatalogueReadAfresh_data() {
        return [
            { tag: "category tree", read: function () { return DbConnect.getAll()[0].title; },
              change: "UPDATE product_category SET title = 'Модули' WHERE product_category_id = 10",
              before: "Модульное оборудование", after: "Модули" },
            { tag: "category links", read: function () { return DbConnect.getDescendants(10); },
              change: "UPDATE product_category SET parent_id = 20 WHERE product_category_id = 12",
              before: [11, 111, 112, 12], after: [11, 111, 112] },
            { tag: "category ancestors", read: function () { return DbConnect.getAncestors(211)[1]; },
              change: "UPDATE product_category SET parent_id = 30 WHERE product_category_id = 21",
              before: 20, after: 30 },
            { tag: "specification groups", read: function () { return DbConnect.getSpecCategories()[3].title; },
              change: "UPDATE spec_group SET title = 'Среда' WHERE spec_group_id = 3",
              before: "Условия эксплуатации", after: "Среда" },
            { tag: "spec list of a category",
              read: function () { return DbConnect.getSpecProdGroup(111)[0].items[0].json; },
              change: "UPDATE spec_values SET \"values\" = '[\"7\",\"5\"]' WHERE product_category_id = 111 AND spec_id = 1",
              before: ["10", "16", "25", "32", "40", "63"], after: ["5", "7"] }
        ];
    }

    function test_changedCatalogueReadAfresh(data) {
        compare(data.read(), data.before);
        verify(DbConnect.getDatabase(catalogueName) !== null);
        compare(data.read(), data.before, "kept while the file is unchanged");
        write(data.change);
        verify(DbConnect.getDatabase(catalogueName) !== null);
        compare(data.read(), data.after);
    }

    // Selecting the changed catalogue starts reading its category tree ahead; changed again
    // before the tree is asked for, the tree comes from the file as it is then.
    function test_treeReadAheadOfAFileChangedSinceIsNotUsed() {
        write("UPDATE product_category SET title = 'Первое' WHERE product_category_id = 40");
        verify(DbConnect.getDatabase(catalogueName) !== null);
        tryVerify(function () { return !Backend.Catalogue.readingAhead(); }, 5000, "the read ahead done")
        write("UPDATE product_category SET title = 'Второе' WHERE product_category_id = 40");
        var titles = DbConnect.getAll().map(function (node) { return node.title; });
        verify(titles.indexOf("Второе") >= 0, titles);
    }

    function test_linksHandedOutAsCopies() {
        var below = DbConnect.getDescendants(10);
        var expected = below.slice();
        below.pop();
        below.push(999);
        compare(DbConnect.getDescendants(10), expected);
        var above = DbConnect.getAncestors(111);
        expected = above.slice();
        above.length = 0;
        compare(DbConnect.getAncestors(111), expected);
    }

    function test_specListsHandedOutAsCopies() {
        var first = DbConnect.getSpecProdGroup(111);
        var expected = JSON.stringify(first);
        first[0].items[0].json.push("999");
        first[0].group.title = "changed";
        first[1].items.pop();
        first.pop();
        compare(JSON.stringify(DbConnect.getSpecProdGroup(111)), expected);
    }
}
