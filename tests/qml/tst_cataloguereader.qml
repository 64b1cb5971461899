import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0
import "qrc:/DbConnect.js" as DbConnect

// The query script reads rows through the backend's catalogue reader where it can: they must be
// the rows LocalStorage gives, member for member, with the same types and order, and a failure
// must stay the failure LocalStorage reports.
TestCase {
    id: root
    name: "CatalogueReader"

    readonly property string catalogueName: "0database01.03.2016"

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName, true));
        verify(DbConnect.getDatabase(catalogueName) !== null);
    }

    function localStorageRows(sql, params) {
        var rows = [];
        LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100).readTransaction(function (tx) {
            var result = tx.executeSql(sql, params);
            for (var i = 0; i < result.rows.length; ++i)
                rows.push(result.rows.item(i));
        });
        return rows;
    }

    // Each member of each row: the same name at the same place, the same type and value.
    function compareRows(actual, expected) {
        compare(actual.length, expected.length, "rows");
        for (var i = 0; i < expected.length; ++i) {
            var keys = Object.keys(expected[i]);
            compare(Object.keys(actual[i]), keys, "members of row " + i);
            for (var k = 0; k < keys.length; ++k) {
                var a = actual[i][keys[k]], e = expected[i][keys[k]];
                compare(typeof a, typeof e, "type of " + keys[k] + " in row " + i);
                if (e instanceof ArrayBuffer)
                    compare(a.byteLength, e.byteLength, keys[k] + " in row " + i);
                else
                    verify(a === e, keys[k] + " in row " + i + ": " + a + " for " + e);
            }
        }
    }

    function withoutNulls(rows) {
        return rows.map(function (row) {
            var copy = {};
            for (var k in row) {
                if (row[k] !== null)
                    copy[k] = row[k];
            }
            return copy;
        });
    }

    // `reader`: whether the backend's reader gives the rows (otherwise LocalStorage does).
    function test_rowsAsLocalStorageGivesThem_data() {
        return [
            { tag: "categories", sql: "SELECT * FROM product_category ORDER BY product_category_id", reader: true },
            { tag: "products", sql: "SELECT * FROM product ORDER BY product_id", reader: true },
            { tag: "a column name twice", reader: true,
              sql: "SELECT * FROM object_has_spec LEFT JOIN spec ON spec.spec_id = object_has_spec.spec_id" },
            { tag: "bound values", sql: "SELECT * FROM product WHERE product_category_id = ? AND price_value >= ?",
              params: [111, 1.5], reader: true },
            { tag: "bound text, null and flag", sql: "SELECT ? AS t, ? AS n, ? AS b", params: ["a\"b", null, true],
              reader: true },
            { tag: "computed values", reader: true,
              sql: "SELECT 1.5 AS r, -2 AS i, 'a\"b\\c/' || char(10) || char(1) || char(8232) AS t, NULL AS n,"
                   + " 0.1 + 0.2 AS f, 1e300 AS e, -1e-300 AS s, 9007199254740992 AS max, 2 AS r" },
            { tag: "an integer a number cannot hold", sql: "SELECT 9007199254740993 AS big", reader: false },
            { tag: "a blob", sql: "SELECT x'00ff10' AS b, 1 AS i", reader: false },
            { tag: "a text that is no UTF-8", sql: "SELECT CAST(x'41c328' AS TEXT) AS t", reader: false },
            { tag: "no rows", sql: "SELECT * FROM product WHERE product_id = -1", reader: true }
        ];
    }

    function test_rowsAsLocalStorageGivesThem(data) {
        var params = data.params || [];
        var expected = localStorageRows(data.sql, params);
        var rows = DbConnect.selectRows(data.sql, params);
        compare(rows.list !== undefined, data.reader, "read by the backend's reader");
        compareRows(DbConnect.rowsToArray(rows), expected);
        var lean = DbConnect.rowsToArray(DbConnect.selectRows(data.sql, params, true));
        compareRows(data.reader ? lean : withoutNulls(lean), withoutNulls(expected));
        var table = DbConnect.selectTable(data.sql, params);
        compareRows(table.rows.map(function (values) {
            var row = {};
            for (var c = 0; c < table.columns.length; ++c)
                row[table.columns[c]] = values[c];
            return row;
        }), expected);
        // each column alone, as the table has it
        for (var place = 0; place < table.columns.length; ++place) {
            var column = DbConnect.selectColumn(data.sql, params, place);
            compare(column.length, table.rows.length, "values of column " + place);
            for (var i = 0; i < column.length; ++i) {
                var value = column[i], inTable = table.rows[i][place];
                if (inTable instanceof ArrayBuffer)
                    compare(value.byteLength, inTable.byteLength, "column " + place + " of row " + i);
                else
                    verify(value === inTable, "column " + place + " of row " + i + ": " + value);
            }
        }
    }

    function test_failureAsLocalStorageReportsIt() {
        var expected = "";
        try {
            localStorageRows("SELECT * FROM no_such_table", []);
        } catch (e) {
            expected = e.message;
        }
        verify(expected !== "");
        var read = [
            function () { DbConnect.selectRows("SELECT * FROM no_such_table", []); },
            function () { DbConnect.selectColumn("SELECT * FROM no_such_table", [], 0); }
        ];
        for (var i = 0; i < read.length; ++i) {
            var message = "";
            try {
                read[i]();
            } catch (e) {
                message = e.message;
            }
            compare(message, expected);
        }
    }
}
