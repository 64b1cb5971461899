import QtQuick 2.5
import QtTest 1.1
import QtQuick.LocalStorage 2.0

// Shared steps of the screens' tests: installing the tiny catalogue, building the screens and
// finding their items.
TestCase {
    id: testCase

    when: windowShown

    // Finds the first item below `parent` with this objectName whose `where` holds.
    function findItem(parent, name, where) {
        if (!parent)
            return null;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var kid = kids[i];
            if (kid.objectName === name && (!where || where(kid)))
                return kid;
            var found = findItem(kid, name, where);
            if (found)
                return found;
        }
        if (parent.contentItem && parent.contentItem !== parent) {
            var inContent = findItem(parent.contentItem, name, where);
            if (inContent)
                return inContent;
        }
        return null;
    }

    // Every item below `parent` with this objectName.
    function findAll(parent, name, out) {
        out = out || [];
        if (!parent)
            return out;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            if (kids[i].objectName === name)
                out.push(kids[i]);
            findAll(kids[i], name, out);
        }
        return out;
    }

    // Whether the item and all its ancestors are visible.
    function shown(item) {
        for (var it = item; it; it = it.parent)
            if (!it.visible)
                return false;
        return true;
    }

    function clickItem(item) {
        verify(item, "item to click exists");
        mouseClick(item, item.width / 2, item.height / 2);
    }

    function typeText(item, text) {
        item.forceActiveFocus();
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }

    // Statements on the basket database, as the basket store keeps it.
    function basketSql(sql, params) {
        var db = LocalStorage.openDatabaseSync("basket", "0.1", "BasketDatabase", 100);
        var rows = null;
        db.transaction(function (tx) {
            tx.executeSql("CREATE TABLE IF NOT EXISTS basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                          + "product_id INTEGER NOT NULL, quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, "
                          + "measure VARCHAR(12) NOT NULL, price_value INTEGER NULL, weight REAL NULL, volume REAL NULL)");
            rows = tx.executeSql(sql, params || []).rows;
        });
        return rows;
    }

    function basketQuantity(productId) {
        var rows = basketSql("SELECT quantity FROM basket WHERE product_id = ?", [productId]);
        return rows.length === 0 ? undefined : rows.item(0).quantity;
    }

    function basketRowCount() {
        return basketSql("SELECT COUNT(*) AS c FROM basket").item(0).c;
    }

    // The table row of a product in a product list, once the list has made it.
    function productRow(list, productId) {
        var found = null;
        tryVerify(function () {
            for (var i = 0; i < list.count; ++i) {
                var item = list.itemAtIndex(i);
                var article = item ? findItem(item, "productArticleText") : null;
                if (article && article.text === String(productId) && item.rowIndex === i) {
                    found = item;
                    return true;
                }
            }
            return false;
        }, 5000, "row of product " + productId);
        return found;
    }
}
