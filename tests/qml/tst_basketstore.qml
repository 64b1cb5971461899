import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0 as Sql
import "qrc:/Basket.js" as Basket

// The basket store through the real LocalStorage database "basket" of this test's offline storage.
TestCase {
    id: root
    name: "BasketStore"

    ListModel {
        id: basketModel
    }

    function product(id, extra) {
        var p = { product_id: id, title: "Выключатель " + id, measure: "шт", price_value: 1000 + id,
                  weight: 0.25, volume: 0.001 };
        for (var k in extra)
            p[k] = extra[k];
        return p;
    }

    // The rows as plain objects, read through the script itself.
    function rows() {
        return Basket.getProductsFrombasket([]);
    }

    // A statement on the basket database outside the script, for setting up faults.
    function executeDirectly(sql) {
        Sql.LocalStorage.openDatabaseSync("basket", "0.1", "BasketDatabase", 100).transaction(function (tx) {
            tx.executeSql(sql);
        });
    }

    function init() {
        Basket.clearBasket();
        basketModel.clear();
    }

    function test_quantity_data() {
        return [
            { tag: "number 1", quantity: 1, stored: true, expected: 1 },
            { tag: "text 3", quantity: "3", stored: true, expected: 3 },
            { tag: "text 0 keeps a row", quantity: "0", stored: true, expected: 0 },
            { tag: "text -2", quantity: "-2", stored: true, expected: -2 },
            { tag: "number -5", quantity: -5, stored: true, expected: -5 },
            { tag: "a lone minus", quantity: "-", stored: false },
            { tag: "empty text", quantity: "", stored: false },
            { tag: "number 0", quantity: 0, stored: false },
            { tag: "null", quantity: null, stored: false },
            { tag: "missing", stored: false },
            { tag: "a fraction", quantity: "2.5", stored: false },
            { tag: "a fractional number", quantity: 2.5, stored: false },
            { tag: "digits and letters", quantity: "12a", stored: false },
            { tag: "blank around digits", quantity: " 4", stored: false },
            { tag: "five digits, the field's most", quantity: "99999", stored: true, expected: 99999 },
            { tag: "five digits negative", quantity: "-99999", stored: true, expected: -99999 },
            { tag: "six digits refused, earlier row kept", quantity: "100000", refused: true },
            { tag: "twenty digits refused", quantity: "12345678901234567890", refused: true },
            { tag: "twenty digits negative refused", quantity: "-12345678901234567890", refused: true }
        ];
    }

    // Every add replaces the earlier row; a quantity that is absent or not an integer takes the
    // product out of the basket.
    function test_quantity(data) {
        verify(Basket.addToBasket(product(42), 7));
        compare(Basket.getFromBasket()[42], 7);
        compare(Basket.addToBasket(product(42), data.quantity), !data.refused, "the write reports its outcome");
        var stored = rows();
        if (data.refused) {
            compare(stored.length, 1);
            compare(stored[0].quantity, 7);
        } else if (data.stored) {
            compare(stored.length, 1);
            compare(stored[0].product_id, 42);
            compare(stored[0].quantity, data.expected);
        } else {
            compare(stored.length, 0);
        }
    }

    function test_missingProductIdChangesNothing_data() {
        return [
            { tag: "id 0", p: { product_id: 0, title: "x", measure: "шт" } },
            { tag: "id text 0", p: { product_id: "0", title: "x", measure: "шт" } },
            { tag: "no id", p: { title: "x", measure: "шт" } },
            { tag: "no product", p: undefined }
        ];
    }

    function test_missingProductIdChangesNothing(data) {
        Basket.addToBasket(product(5), 2);
        Basket.addToBasket(data.p, 4);
        var stored = rows();
        compare(stored.length, 1);
        compare(stored[0].product_id, 5);
        compare(stored[0].quantity, 2);
    }

    function test_repeatedAddReplacesAndMovesToEnd() {
        Basket.addToBasket(product(1), 1);
        Basket.addToBasket(product(1), 1);
        compare(rows().length, 1);
        compare(Basket.getBasketQuantity(), 1);

        Basket.addToBasket(product(2), 4);
        Basket.addToBasket(product(1), 3);
        var stored = rows();
        compare(stored.map(function (r) { return r.product_id; }), [2, 1]);
        compare(stored[1].quantity, 3);
        verify(stored[1].basket_id > stored[0].basket_id);
    }

    function test_snapshotStoredUnchanged_data() {
        return [
            { tag: "apostrophe", title: "Розетка O'Brien", measure: "шт" },
            { tag: "quotes and commas", title: "Кабель \"ВВГнг\", 3×2,5; 100 м", measure: "м" },
            { tag: "sql-looking text", title: "x'); DELETE FROM basket; --", measure: "уп." }
        ];
    }

    function test_snapshotStoredUnchanged(data) {
        Basket.addToBasket(product(7), 1);
        Basket.addToBasket(product(8, { title: data.title, measure: data.measure, price_value: 12345,
                                       weight: 1.5, volume: 0.02 }), 2);
        var stored = rows();
        compare(stored.length, 2);
        compare(stored[1].title, data.title);
        compare(stored[1].measure, data.measure);
        compare(stored[1].price_value, 12345);
        compare(stored[1].weight, 1.5);
        compare(stored[1].volume, 0.02);
    }

    // A catalogue record may lack the unit or the title; the row still enters, with empty text.
    function test_missingTextStoredEmpty_data() {
        return [
            { tag: "no unit", p: { product_id: 60, title: "Без единицы" }, title: "Без единицы", measure: "" },
            { tag: "null unit", p: { product_id: 61, title: "Единица null", measure: null },
              title: "Единица null", measure: "" },
            { tag: "empty unit", p: { product_id: 62, title: "Пустая единица", measure: "" },
              title: "Пустая единица", measure: "" },
            { tag: "no title", p: { product_id: 63, measure: "шт" }, title: "", measure: "шт" },
            { tag: "neither", p: { product_id: 64 }, title: "", measure: "" }
        ];
    }

    function test_missingTextStoredEmpty(data) {
        verify(Basket.addToBasket(data.p, 2));
        var stored = rows();
        compare(stored.length, 1);
        compare(stored[0].product_id, data.p.product_id);
        compare(stored[0].title, data.title);
        compare(stored[0].measure, data.measure);
        compare(Basket.getBasketQuantity(), 2);
    }

    function test_missingValuesStoredAsNull() {
        Basket.addToBasket({ product_id: 9, title: "Без цены", measure: "шт" }, 2);
        Basket.addToBasket({ product_id: 10, title: "Пустая цена", measure: "шт", price_value: "",
                             weight: null, volume: undefined }, 1);
        var stored = rows();
        compare(stored.length, 2);
        for (var i = 0; i < stored.length; ++i) {
            compare(stored[i].price_value, null);
            compare(stored[i].weight, null);
            compare(stored[i].volume, null);
        }
    }

    function test_getFromBasket() {
        Basket.addToBasket(product(17), 3);
        Basket.addToBasket(product(42), 5);
        var all = Basket.getFromBasket();
        compare(all[17], 3);
        compare(all[42], 5);
        compare(all[18], undefined);
        compare(all[0], undefined);
        compare(Basket.getFromBasket(0)[17], 3);
        var one = Basket.getFromBasket(42);
        compare(one[42], 5);
        compare(one[17], undefined);
    }

    function test_deleteAndClear() {
        Basket.addToBasket(product(17), 3);
        Basket.addToBasket(product(42), 5);
        Basket.deleteFromBasket(17);
        compare(rows().map(function (r) { return r.product_id; }), [42]);
        Basket.deleteFromBasket(99);
        compare(rows().length, 1);
        Basket.clearBasket();
        compare(rows().length, 0);
    }

    function test_emptyBasketTotals() {
        compare(Basket.getBasketQuantity(), 0);
        var data = Basket.getBasketData();
        compare(data.sum, null);
        compare(data.volume, null);
        compare(data.weight, null);
    }

    function test_totals() {
        Basket.addToBasket(product(1, { price_value: 999, weight: 0.5, volume: 0.25 }), 3);
        Basket.addToBasket(product(2, { price_value: null, weight: 2, volume: null }), 4);
        Basket.addToBasket(product(3), "0");
        compare(Basket.getBasketQuantity(), 7);  // units, not products; the "0" row adds nothing
        var data = Basket.getBasketData();
        compare(data.sum, 2997);                 // the unpriced row adds nothing
        compare(data.weight, 9.5);
        compare(data.volume, 0.75);
    }

    function test_modelGetsEveryRowAppended() {
        basketModel.append({ product_id: 1, quantity: 1, title: "already there", measure: "шт" });
        Basket.addToBasket(product(11), 2);
        Basket.addToBasket(product(12), 3);
        Basket.getProductsFrombasket(basketModel);
        compare(basketModel.count, 3);
        compare(basketModel.get(1).product_id, 11);
        compare(basketModel.get(2).title, "Выключатель 12");
        compare(basketModel.get(2).quantity, 3);
    }

    // The removal and the insert of an add share one transaction: when the insert fails, the
    // earlier row of the product stays.
    function test_failedInsertKeepsEarlierRow() {
        Basket.addToBasket(product(30), 6);
        executeDirectly("CREATE TRIGGER reject_insert BEFORE INSERT ON basket WHEN NEW.title = 'reject' "
                        + "BEGIN SELECT RAISE(ABORT, 'insert rejected'); END");
        try {
            verify(!Basket.addToBasket(product(30, { title: "reject" }), 9), "a failed insert is reported");
        } finally {
            executeDirectly("DROP TRIGGER reject_insert");
        }
        var stored = rows();
        compare(stored.length, 1);
        compare(stored[0].quantity, 6);
        compare(stored[0].title, "Выключатель 30");
    }

    // A table made by an earlier run stays as it is.
    function test_existingTableKept() {
        Basket.addToBasket(product(50), 2);
        Basket.createTable();
        Basket.createTable();
        compare(rows().length, 1);
    }

    // A whole specification in place of the basket: from row objects or from the JSON text an
    // opened specification hands over; nulls, quotes and the order kept.
    function test_replaceBasket_data() {
        return [
            { tag: "row objects", rows: [product(7, { title: "Кабель \"ВВГ\" O'Line", price_value: null }),
                                         product(3, { weight: null, volume: null })] },
            { tag: "JSON text", rows: JSON.stringify([[7, 2, "Кабель \"ВВГ\" O'Line", "шт", null, 0.25, 0.001],
                                                      [3, 2, "Выключатель 3", "шт", 1003, null, null]]) },
        ];
    }
    function test_replaceBasket(data) {
        Basket.addToBasket(product(99), 4);
        var given = typeof data.rows === "string" ? data.rows
                  : data.rows.map(function (r) { r.quantity = 2; return r; });
        verify(Basket.replaceBasket(given));
        var stored = rows();
        compare(stored.length, 2);
        compare(stored[0].product_id, 7);
        compare(stored[0].title, "Кабель \"ВВГ\" O'Line");
        compare(stored[0].price_value, null);
        compare(stored[1].product_id, 3);
        compare(stored[1].weight, null);
        compare(Basket.getBasketQuantity(), 4);
    }

    // Imported quantities add to what is there; the changed row moves to the end.
    function test_addQuantitiesToBasket() {
        Basket.addToBasket(product(1), 5);
        Basket.addToBasket(product(2), 1);
        verify(Basket.addQuantitiesToBasket([{ product_id: 1, quantity: 3, title: "Выключатель 1", measure: "шт",
                                               price_value: 2000, weight: null, volume: null },
                                             product(4, { quantity: 2 }), { product_id: 0, quantity: 9 }]));
        var stored = rows();
        compare(stored.map(function (r) { return r.product_id; }), [2, 1, 4]);
        compare(Basket.getFromBasket()[1], 8);
        compare(stored[1].price_value, 2000);  // the catalogue's record of the import
        compare(Basket.getFromBasket()[4], 2);
    }

    // The store makes the database where LocalStorage keeps "basket", with the descriptor that
    // tells the catalogue installer's clean-up to leave it alone, and LocalStorage opens it as its own.
    function test_databaseDescribedAsTheBasket() {
        Basket.addToBasket(product(5), 1);
        compare(testEnv.descriptorOf("basket"), "0.1 BasketDatabase");
        var count = -1;
        Sql.LocalStorage.openDatabaseSync("basket", "0.1", "BasketDatabase", 100).readTransaction(function (tx) {
            count = tx.executeSql("SELECT COUNT(*) AS n FROM basket").rows.item(0).n;
        });
        compare(count, 1);
    }
}
