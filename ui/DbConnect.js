// Catalogue queries of the screens: each operation asks the backend's catalogue service
// (Catalogue), which runs its fixed statements with every value from the user or another screen
// bound, keeps the tables it reads once for the whole program, and answers with script values.
// A failing statement is logged there and gives an empty or partial result. What stays here is
// how the answers go into the screens' lists, and the pure helpers the screens share.
.import org.nevkApp.backend 1.0 as Backend

// The logical name of the catalogue the screen selected; empty is none (nothing installed yet):
// every question then has an empty answer without a statement run or a failure logged.
var openedName = "";
// Kept for the screens that test it: null without a catalogue, else its logical name.
var db = null;

// When set to an array, every statement run is appended to it as { sql, params } (the query
// benchmark replays them through the sqlite3 tool).
var statementLog = null;

function getDatabase(name) {
    if (name === undefined || name === null || String(name) === "") {
        openedName = "";
        db = null;
        return db;
    }
    openedName = String(name);
    db = openedName;
    ask().select(openedName);
    return db;
}

// The service, recording the statements it runs while statementLog is set.
function ask() {
    Backend.Catalogue.recordStatements = statementLog !== null;
    return Backend.Catalogue;
}

// Hands back a result after taking the statements recorded for statementLog.
function answer(result) {
    if (statementLog)
        Array.prototype.push.apply(statementLog, Backend.Catalogue.takeStatements());
    return result;
}

// ---- appending to the screens' lists ------------------------------------------------------------

// The copy of a row a list model gets. A list model keeps no null members (it warns and reads
// them as absent), so they are left out.
function modelCopy(item) {
    var copy = {};
    for (var k in item) {
        if (item[k] !== null && item[k] !== undefined)
            copy[k] = item[k];
    }
    return copy;
}

// Appends to a list model, or to a plain array.
function appendItem(model, item) {
    if (typeof model.append !== "function")
        model.push(item);
    else
        model.append(modelCopy(item));
}

// Appends rows to a list model in one call (a list model takes a list at once much faster than
// row by row), to a plain array, or to any other object with append(row), row by row.
function appendItems(model, items) {
    if (items.length === 0)
        return;
    if (typeof model.append !== "function")
        Array.prototype.push.apply(model, items);
    else if (model.count !== undefined)
        model.append(items.map(modelCopy));
    else
        items.forEach(function (item) { appendItem(model, item); });
}

// ---- utilities ----------------------------------------------------------------------------------

function transliterate(text, engToRus) {
    return ask().transliterate(text === undefined || text === null ? "" : String(text), engToRus === true);
}

// The words of a typed text: the pieces between runs of characters other than Latin letters,
// Cyrillic letters а to я (either case) and digits. Empty pieces are kept.
function splitTerms(text) {
    return ask().splitTerms(String(text));
}

// The parts of a natural sort key: runs of digits as numbers, other runs as texts.
function naturalParts(key) {
    if (typeof key !== "string" || key === "")
        return [];
    var parts = [];
    var re = /[0-9]+|[^0-9]+/g;
    var m;
    while ((m = re.exec(key)) !== null) {
        var piece = m[0];
        var c = piece.charCodeAt(0);
        if (c >= 48 && c <= 57)
            parts.push({ number: true, value: Number(piece) });
        else
            parts.push({ number: false, value: piece });
    }
    return parts;
}

function compareNaturalParts(a, b) {
    var n = Math.min(a.length, b.length);
    for (var i = 0; i < n; ++i) {
        var pa = a[i], pb = b[i];
        if (pa.number !== pb.number)
            return pa.number ? -1 : 1;
        if (pa.value !== pb.value)
            return pa.value < pb.value ? -1 : 1;
    }
    return a.length - b.length;
}

// A new array in natural order; equal keys keep their order.
function naturalSort(array, extractor) {
    if (!array)
        return [];
    var decorated = [];
    for (var i = 0; i < array.length; ++i) {
        var key = extractor ? extractor(array[i]) : array[i];
        decorated.push({ index: i, parts: naturalParts(key), element: array[i] });
    }
    decorated.sort(function (x, y) {
        return compareNaturalParts(x.parts, y.parts) || (x.index - y.index);
    });
    var sorted = [];
    for (var j = 0; j < decorated.length; ++j)
        sorted.push(decorated[j].element);
    return sorted;
}

function intersectKey(value) {
    return typeof value + "\u0001" + value;
}

// The elements of array1 that also occur (strictly equal) in array2, in array1's order.
function array_intersect(array1, array2) {
    var result = [];
    if (!array1 || !array2)
        return result;
    var present = {};
    var objects = [];
    for (var i = 0; i < array2.length; ++i) {
        var v = array2[i];
        if (v !== null && typeof v === "object")
            objects.push(v);
        else
            present[intersectKey(v)] = true;
    }
    for (var j = 0; j < array1.length; ++j) {
        var w = array1[j];
        var found = (w !== null && typeof w === "object") ? objects.indexOf(w) >= 0
                                                          : present.hasOwnProperty(intersectKey(w));
        if (found)
            result.push(w);
    }
    return result;
}

// A price field's text as a bound in hundredths of a rouble without VAT, or undefined for none;
// typed `withVat` as prices are then shown, it takes every product whose shown price lies within.
function priceBound(text, withVat, upper) {
    return ask().priceBound(text === undefined || text === null ? "" : String(text), Boolean(withVat), Boolean(upper));
}

// ---- categories ---------------------------------------------------------------------------------

function getSphereByTitle(title) {
    return answer(ask().getSphereByTitle(openedName, title));
}

function getFuncByTitle(title) {
    return answer(ask().getFuncByTitle(openedName, title));
}

// The category tree of the main page. Filtered, it holds the matching categories and their
// ancestors (a node stays when it matches or keeps children), without other descendants.
function getAll(search, brand, sphere, func, isOpen) {
    return answer(ask().getAll(openedName, search, brand, sphere, func, Boolean(isOpen)));
}

function getAllCategories() {
    return answer(ask().getAllCategories(openedName));
}

function getDescendants(catId) {
    return answer(ask().getDescendants(openedName, catId));
}

function getAncestors(catId) {
    return answer(ask().getAncestors(openedName, catId));
}

function getCategory(id) {
    return answer(ask().getCategory(openedName, id));
}

function getCategoriesFromParent(idCat) {
    return answer(ask().getCategoriesFromParent(openedName, idCat));
}

function getCategories(model, id, search, brand, sphere, func, inCat) {
    var items = answer(ask().getCategories(openedName, id, search, brand, sphere, func, inCat));
    for (var i = 0; i < items.length; ++i)
        appendItem(model, items[i]);
    return model;
}

// ---- products -----------------------------------------------------------------------------------

function getProducts(model, cat_id, search, priceFrom, priceTo, selectedSpec) {
    // The backend's product list reads the rows itself: they never become script objects.
    if (typeof model.appendRows === "function") {
        if (db)
            answer(ask().appendProducts(openedName, model, cat_id, search, priceFrom, priceTo, selectedSpec));
        return model;
    }
    // A list model keeps no null members: its rows come without them and go in as they come.
    var listModel = typeof model.append === "function" && model.count !== undefined;
    var rows = answer(ask().getProducts(openedName, cat_id, search, priceFrom, priceTo, selectedSpec, listModel));
    if (listModel) {
        if (rows.length > 0)
            model.append(rows);
    } else {
        appendItems(model, rows);
    }
    return model;
}

function getProduct(id) {
    return answer(ask().getProduct(openedName, id));
}

// product id → package_quantity for the given products (those packed by more than one).
function getPackageQuantities(ids) {
    return answer(ask().getPackageQuantities(openedName, ids || []));
}

// What searchProducts() learns which products can hold a text's words from: the product index
// (or a function (words, catalogueName) giving a JSON array of product ids, or undefined when it
// cannot say). None by default.
var productCandidates = null;

function setProductCandidates(source) {
    productCandidates = source;
}

function searchProducts(model, search, onlyId, catId) {
    appendItems(model, answer(ask().searchProducts(openedName, search, Boolean(onlyId), catId, productCandidates)));
    return model;
}

function getCategoriesFromFilter(catId, priceFrom, priceTo, selectedSpec) {
    return answer(ask().getCategoriesFromFilter(openedName, catId, priceFrom, priceTo, selectedSpec));
}

// Appends the product rows of the given ids to the model, in the order of the ids; ids without a
// product are left out. Returns the model.
function getProductsInOrder(model, ids) {
    var rows = answer(ask().getProductsInOrder(openedName, ids || []));
    for (var i = 0; i < rows.length; ++i)
        appendItem(model, rows[i]);
    return model;
}

// ---- images and documents -----------------------------------------------------------------------

function getCategoryImages(id) {
    return answer(ask().getCategoryImages(openedName, id));
}

function getProductImages(id) {
    return answer(ask().getProductImages(openedName, id));
}

function getFileCategories() {
    return answer(ask().getFileCategories(openedName));
}

function getCategoryFiles(id) {
    return answer(ask().getCategoryFiles(openedName, id));
}

function getProductFiles(id) {
    return answer(ask().getProductFiles(openedName, id));
}

function getBanner() {
    return answer(ask().getBanner(openedName));
}

// ---- filter vocabularies and specifications -----------------------------------------------------

function titlesInto(model, firstText, titles) {
    appendItem(model, { text: firstText });
    for (var i = 0; i < titles.length; ++i)
        appendItem(model, { text: titles[i] });
    return model;
}

function getSpheres(model) {
    return titlesInto(model, "Все сферы применения", answer(ask().getSphereTitles(openedName)));
}

function getFuncs(model) {
    return titlesInto(model, "Все функции", answer(ask().getFuncTitles(openedName)));
}

function getSpecCategories() {
    return answer(ask().getSpecCategories(openedName));
}

function getSpec(prodId, isMain) {
    return answer(ask().getSpec(openedName, prodId, Boolean(isMain)));
}

function getSpecProdGroup(categoryId) {
    return answer(ask().getSpecProdGroup(openedName, categoryId));
}

// A category's spec list in the shape getSpecProdGroup() gives, from the category's entry in the
// specification index: { sort order: { group: spec_group record, items: [{ group: spec record,
// items: [{ id, value }] }] } }. The index holds texts: ids and the flag become numbers and the
// values go into natural order. Specifications outside a published group (the key "") are left
// out, as getSpecProdGroup() leaves them out.
function specListFromIndex(entry) {
    var keys = Object.keys(entry || {}).filter(function (key) { return key !== ""; });
    keys.sort(function (a, b) { return Number(a) - Number(b); });
    return keys.map(function (key) {
        var block = entry[key] || {};
        var specs = block.items || [];
        return {
            group: block.group || {},
            items: specs.map(function (spec) {
                var record = spec.group || {};
                var item = {};
                for (var column in record)
                    item[column] = record[column];
                item.spec_id = Number(record.spec_id);
                item.spec_group_id = Number(record.spec_group_id);
                item.is_main = Number(record.is_main) || 0;
                item.json = naturalSort((spec.items || []).map(function (v) { return v.value; }));
                return item;
            })
        };
    });
}

// The bytes the catalogue's files add up to (every row of `files`, as the bulk download takes
// them); 0 without a catalogue or when the table cannot be read.
function getFilesSize() {
    return answer(ask().getFilesSize(openedName));
}

function getDbVersion() {
    var date = answer(ask().getDbVersion(openedName));
    if (date === undefined)
        return "";
    console.log("Db version: " + date);
    return date;
}
