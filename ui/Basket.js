// The basket (the user's "specification"): products with quantities, kept by the backend's basket
// store in the offline storage database "basket", apart from the catalogue so that it survives
// catalogue updates. Each row is a snapshot of the product taken when it was added. Every
// operation here is the store's; what stays here is how its rows go into the screens' lists.
.import org.nevkApp.backend 1.0 as Backend

// The largest quantity, either sign, a basket row takes: the quantity fields hold five digits.
var MAX_QUANTITY = 99999;

function createTable() {
    Backend.BasketStore.createTable();
}

// Puts the product into the basket with the quantity, replacing its earlier row. An absent or
// non-integer quantity takes it out; a whole quantity beyond MAX_QUANTITY is refused and changes
// nothing. True when the basket now holds what was asked.
function addToBasket(product, quantity) {
    return Backend.BasketStore.addToBasket(product, quantity);
}

function deleteFromBasket(productId) {
    Backend.BasketStore.deleteFromBasket(productId);
}

function getFromBasket(productId) {
    return Backend.BasketStore.getFromBasket(productId);
}

function getBasketQuantity() {
    return Backend.BasketStore.getBasketQuantity();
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
    var rows = Backend.BasketStore.rows();
    for (var i = 0; i < rows.length; ++i)
        appendRow(model, rows[i]);
    return model;
}

function getBasketData() {
    return Backend.BasketStore.getBasketData();
}

function clearBasket() {
    Backend.BasketStore.clearBasket();
}

// Puts these rows (each with the columns of a basket row, or the JSON text of [product_id,
// quantity, title, measure, price_value, weight, volume] arrays an opened specification hands
// over) into the basket in place of everything in it, in one transaction.
function replaceBasket(rows) {
    return Backend.BasketStore.replaceBasket(rows);
}

// Adds these rows' quantities to the basket in one transaction: an article already there gets the
// sum of both quantities (its row is written anew, so it moves to the end, as every change does).
function addQuantitiesToBasket(rows) {
    return Backend.BasketStore.addQuantitiesToBasket(rows);
}
