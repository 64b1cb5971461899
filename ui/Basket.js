// The basket (the user's "specification"): products with quantities in the offline storage
// database "basket", apart from the catalogue so that it survives catalogue updates. Each row is
// a snapshot of the product taken when it was added. This script is the only writer; the
// spreadsheet export reads the same table.
.import QtQuick.LocalStorage 2.0 as Sql

var db = null;

var CREATE_TABLE = "CREATE TABLE IF NOT EXISTS basket ("
        + "basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
        + "product_id INTEGER NOT NULL, "
        + "quantity INTEGER NOT NULL, "
        + "title VARCHAR(255) NOT NULL, "
        + "measure VARCHAR(12) NOT NULL, "
        + "price_value INTEGER NULL, "
        + "weight REAL NULL, "
        + "volume REAL NULL)";
var DELETE_PRODUCT = "DELETE FROM basket WHERE product_id = ?";
var DELETE_OTHER_ROWS = "DELETE FROM basket WHERE product_id = ? AND basket_id <> ?";
// LocalStorage binds an empty text as NULL: COALESCE stores the empty text a product without a
// title or a unit has, where the NOT NULL columns would refuse the row.
var INSERT_PRODUCT = "INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume)"
        + " VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?, ?, ?)";

// The largest quantity, either sign, a basket row takes: the quantity fields hold five digits.
// A larger number would not fit the screens, and in the spreadsheet it would lose digits.
var MAX_QUANTITY = 99999;

function getDatabase() {
    if (!db)
        db = Sql.LocalStorage.openDatabaseSync("basket", "0.1", "BasketDatabase", 100);
    return db;
}

function errorText(e) {
    if (e && e.message !== undefined)
        return e.code !== undefined ? e.message + " (code " + e.code + ")" : e.message;
    return String(e);
}

function logFailure(sql, e) {
    console.error("Error execute query: " + sql);
    console.error(errorText(e));
}

// Runs one statement in its own read-write transaction and returns its result; throws on failure.
function execute(sql, params) {
    var result = null;
    getDatabase().transaction(function (tx) {
        result = tx.executeSql(sql, params || []);
    });
    return result;
}

function createTable() {
    try {
        execute(CREATE_TABLE, []);
    } catch (e) {
        logFailure(CREATE_TABLE, e);
    }
}

function productIdOf(product) {
    if (!product || product.product_id === undefined || product.product_id === null || product.product_id === "")
        return 0;
    var id = Number(product.product_id);
    return isNaN(id) ? 0 : id;
}

// Missing, null, the number 0 and empty text: the product is to leave the basket.
function isAbsentQuantity(quantity) {
    return quantity === undefined || quantity === null || quantity === 0 || quantity === "";
}

function optionalValue(value) {
    return (value === undefined || value === null || value === "") ? null : value;
}

function textValue(value) {
    return (value === undefined || value === null) ? "" : String(value);
}

// Puts the product into the basket with the quantity, replacing its earlier row. An absent or
// non-integer quantity takes it out. The new row is written first and the earlier one removed
// after it in the same transaction, so an insert that fails leaves the earlier row in place
// (LocalStorage commits what ran before a failing statement). A whole quantity beyond
// MAX_QUANTITY is refused and changes nothing. True when the basket now holds what was asked.
function addToBasket(product, quantity) {
    var productId = productIdOf(product);
    if (productId === 0)
        return false;
    createTable();
    var insert = !isAbsentQuantity(quantity) && /^-?[0-9]+$/.test(String(quantity));
    if (insert && Math.abs(parseInt(String(quantity), 10)) > MAX_QUANTITY) {
        console.error("Basket: quantity " + String(quantity) + " of product " + productId + " refused: more than "
                      + MAX_QUANTITY);
        return false;
    }
    var current = insert ? INSERT_PRODUCT : DELETE_PRODUCT;
    try {
        getDatabase().transaction(function (tx) {
            if (!insert) {
                tx.executeSql(DELETE_PRODUCT, [productId]);
                return;
            }
            var added = tx.executeSql(INSERT_PRODUCT, [productId, parseInt(String(quantity), 10),
                                                       textValue(product.title), textValue(product.measure),
                                                       optionalValue(product.price_value),
                                                       optionalValue(product.weight),
                                                       optionalValue(product.volume)]);
            current = DELETE_OTHER_ROWS;
            tx.executeSql(DELETE_OTHER_ROWS, [productId, Number(added.insertId)]);
        });
    } catch (e) {
        logFailure(current, e);
        return false;
    }
    return true;
}

function deleteFromBasket(productId) {
    createTable();
    try {
        execute(DELETE_PRODUCT, [productId]);
    } catch (e) {
        logFailure(DELETE_PRODUCT, e);
    }
}

function getFromBasket(productId) {
    createTable();
    var only = productId !== undefined && productId !== null && productId !== "" && Number(productId) !== 0;
    var sql = only ? "SELECT * FROM basket WHERE product_id = ?" : "SELECT * FROM basket";
    var result = [];
    try {
        var rows = execute(sql, only ? [productId] : []).rows;
        for (var i = 0; i < rows.length; ++i) {
            var row = rows.item(i);
            result[row.product_id] = row.quantity;
        }
    } catch (e) {
        logFailure(sql, e);
    }
    return result;
}

function getBasketQuantity() {
    createTable();
    var sql = "SELECT SUM(quantity) as c FROM basket";
    try {
        var rows = execute(sql, []).rows;
        return rows.length > 0 ? Number(rows.item(0).c) : 0;
    } catch (e) {
        logFailure(sql, e);
        return 0;
    }
}

// Appends to a list model, or to a plain array. A list model keeps no null members (it warns
// and reads them as absent), so they are left out of the copy it gets.
function appendRow(model, row) {
    if (typeof model.append !== "function") {
        model.push(row);
        return;
    }
    var copy = {};
    for (var k in row) {
        if (row[k] !== null)
            copy[k] = row[k];
    }
    model.append(copy);
}

function getProductsFrombasket(model) {
    createTable();
    var sql = "SELECT * FROM basket;";
    try {
        var rows = execute(sql, []).rows;
        for (var i = 0; i < rows.length; ++i)
            appendRow(model, rows.item(i));
    } catch (e) {
        logFailure(sql, e);
    }
    return model;
}

function getBasketData() {
    createTable();
    var sql = "SELECT SUM(price_value * quantity) as sum_product, SUM(volume * quantity) as sum_volume,"
            + " SUM(weight * quantity) as sum_weight FROM basket";
    try {
        var rows = execute(sql, []).rows;
        var row = rows.item(0);
        return { sum: row.sum_product, volume: row.sum_volume, weight: row.sum_weight };
    } catch (e) {
        logFailure(sql, e);
        return {};
    }
}

function clearBasket() {
    createTable();
    var sql = "DELETE FROM basket;";
    try {
        execute(sql, []);
    } catch (e) {
        logFailure(sql, e);
    }
}

// All the rows of one JSON array of [product_id, quantity, title, measure, price_value, weight,
// volume] arrays in one statement: a statement per row costs more than the writing itself.
var INSERT_ROWS = "INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume)"
        + " SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, '$[2]'),"
        + " json_extract(value, '$[3]'), json_extract(value, '$[4]'), json_extract(value, '$[5]'),"
        + " json_extract(value, '$[6]') FROM json_each(?) ORDER BY CAST(key AS INTEGER)";

// Puts these rows (each with the columns of a basket row, or the JSON text of such arrays as
// INSERT_ROWS reads) into the basket in place of everything in it, in one transaction: a saved
// specification opened, or a cleared one brought back.
function replaceBasket(rows) {
    createTable();
    var current = "DELETE FROM basket;";
    try {
        getDatabase().transaction(function (tx) {
            tx.executeSql("DELETE FROM basket;", []);
            current = INSERT_ROWS;
            tx.executeSql(INSERT_ROWS, [typeof rows === "string" ? rows : JSON.stringify(rows.map(function (row) {
                return [productIdOf(row), parseInt(String(row.quantity), 10), textValue(row.title),
                        textValue(row.measure), optionalValue(row.price_value), optionalValue(row.weight),
                        optionalValue(row.volume)];
            }))]);
        });
        return true;
    } catch (e) {
        logFailure(current, e);
        return false;
    }
}

// Adds these rows' quantities to the basket in one transaction: an article already there gets the
// sum of both quantities (its row is written anew, so it moves to the end, as every change does).
function addQuantitiesToBasket(rows) {
    createTable();
    var current = "SELECT quantity FROM basket WHERE product_id = ?";
    try {
        getDatabase().transaction(function (tx) {
            for (var i = 0; i < rows.length; ++i) {
                var productId = productIdOf(rows[i]);
                if (productId === 0)
                    continue;
                current = "SELECT quantity FROM basket WHERE product_id = ?";
                var found = tx.executeSql(current, [productId]).rows;
                var quantity = parseInt(String(rows[i].quantity), 10);
                for (var j = 0; j < found.length; ++j)
                    quantity += Number(found.item(j).quantity);
                current = INSERT_PRODUCT;
                var added = insertRow(tx, rows[i], quantity);
                current = DELETE_OTHER_ROWS;
                tx.executeSql(DELETE_OTHER_ROWS, [productId, Number(added.insertId)]);
            }
        });
        return true;
    } catch (e) {
        logFailure(current, e);
        return false;
    }
}

function insertRow(tx, row, quantity) {
    return tx.executeSql(INSERT_PRODUCT, [productIdOf(row), parseInt(String(quantity), 10),
                                          textValue(row.title), textValue(row.measure),
                                          optionalValue(row.price_value), optionalValue(row.weight),
                                          optionalValue(row.volume)]);
}
