// The catalogue queries as the screens asked them before the backend's query service: the same
// statements, read through LocalStorage alone. The comparison test runs every operation both
// ways and wants equal answers; keep this file as it is unless the statements themselves change.
.import QtQuick.LocalStorage 2.0 as Sql

var db = null;
// The logical name the tables below were read from, and the state of its file then (the backend
// reader's stamp). The screens select the catalogue before every question, so the tables are
// kept while the same catalogue, its file unchanged, is selected again.
var openedName = null;
var openedStamp = null;
// The category table's links (parents and children), read once per opened catalogue.
var categoryLinks = null;
// The rows of the category table in display order, read once per opened catalogue; getAll()
// hands out fresh copies, since the screens change the nodes they get.
var categoryRows = null;
// The published specification groups by id, read once per opened catalogue; handed out as
// copies.
var specGroups = null;
// getSpecProdGroup()'s answers by idKey(category id), read once per opened catalogue; handed out
// as copies.
var specLists = {};

// When set to an array, every statement run is appended to it as { sql, params } (the query
// benchmark replays them through the sqlite3 tool).
var statementLog = null;

var ARROW_IMAGE = "content/arrow_down.png";

function forgetTables() {
    categoryLinks = null;
    categoryRows = null;
    specGroups = null;
    specLists = {};
}

// An empty name is no catalogue (none is installed yet): nothing is opened, and every question
// has an empty answer without a statement run or a failure logged.
function getDatabase(name) {
    if (name === undefined || name === null || String(name) === "") {
        forgetTables();
        openedName = null;
        openedStamp = null;
        db = null;
        return db;
    }
    try {
        db = Sql.LocalStorage.openDatabaseSync(name, "0.1", "MainDatabase", 100);
    } catch (e) {
        db = null;
        openedName = null;
        openedStamp = null;
        forgetTables();
        console.error("Cannot open the catalogue database \"" + name + "\": " + errorText(e));
        return db;
    }
    forgetTables();
    openedName = name;
    return db;
}

// ---- helpers ----------------------------------------------------------------------------------

function errorText(e) {
    if (e && e.message !== undefined)
        return e.code !== undefined ? e.message + " (code " + e.code + ")" : e.message;
    return String(e);
}

function logFailure(prefix, sql, e) {
    console.error(prefix + sql);
    console.error(errorText(e));
}

var NO_ROWS = { length: 0, item: function () { return undefined; } };

// Runs one SELECT in a read transaction and returns its rows (length, item(i)); throws on failure.
// Without a catalogue there are no rows.
// The rows come from the backend's reader when it can give them (much faster for many rows),
// otherwise from LocalStorage, which also reports the failures; `withoutNulls` leaves members
// that are null out of the backend's rows.
function selectRows(sql, params, withoutNulls) {
    if (!db)
        return NO_ROWS;
    var result = null;
    if (statementLog)
        statementLog.push({ sql: sql, params: params || [] });
    db.readTransaction(function (tx) {
        result = tx.executeSql(sql, params || []);
    });
    return result.rows;
}

// The rows of a SELECT as arrays of their values: { columns: names in order, rows: [[values]] }.
// Throws on failure, as selectRows() does; without a catalogue there are no rows.
function selectTable(sql, params) {
    if (!db)
        return { columns: [], rows: [] };
    var rows = selectRows(sql, params);
    var columns = rows.length > 0 ? Object.keys(rows.item(0)) : [];
    var values = [];
    for (var i = 0; i < rows.length; ++i) {
        var row = rows.item(i);
        values.push(columns.map(function (column) { return row[column]; }));
    }
    return { columns: columns, rows: values };
}

// The values of one column (by its place in the statement) of the rows of a SELECT, in order.
// Throws on failure, as selectRows() does.
function selectColumn(sql, params, place) {
    if (!db)
        return [];
    return selectTable(sql, params).rows.map(function (row) { return row[place]; });
}

// An array of rows in the form LocalStorage gives them (length, item(i)).
function listRows(list) {
    return { length: list.length, list: list, item: function (i) { return list[i]; } };
}

function rowsToArray(rows) {
    if (rows.list)
        return rows.list;
    var list = [];
    var count = rows.length;
    for (var i = 0; i < count; ++i)
        list.push(rows.item(i));
    return list;
}

function firstRow(sql, params) {
    try {
        var rows = selectRows(sql, params);
        return rows.length > 0 ? rows.item(0) : undefined;
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
        return undefined;
    }
}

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

// Has a backend product list (ProductListModel) append the rows of a product statement whose
// title, name or article number hold every word; without a catalogue there are none.
function appendBackendRows(model, sql, params, words) {
    if (!db)
        return model;
    if (statementLog)
        statementLog.push({ sql: sql, params: params });
    model.appendRows(openedName, sql, params, words);
    return model;
}

// Objects here are indexed by idKey(id), never by the bare id: in this engine Map and Set look
// up in linear time, and fresh objects with number-like keys are slow to fill.
function idKey(id) {
    return "k" + id;
}

// Appends a value to the list an object holds under the key.
function pushTo(lists, key, value) {
    var list = lists[key];
    if (list)
        list.push(value);
    else
        lists[key] = [value];
}

// "?, ?, ?" for a list bound one placeholder per element.
function placeholders(count) {
    var marks = [];
    for (var i = 0; i < count; ++i)
        marks.push("?");
    return marks.join(", ");
}

// Ids arrive as numbers or as their text; bind numbers so the comparison is numeric whatever
// type the column was declared with.
function idValue(value) {
    if (typeof value === "string" && /^-?[0-9]+$/.test(value))
        return Number(value);
    return value;
}

function isGiven(value) {
    return value !== undefined && value !== null && value !== "";
}

// A price bound counts only when it is a number other than 0.
function isBound(value) {
    if (!isGiven(value))
        return false;
    var n = Number(value);
    return !isNaN(n) && n !== 0;
}

function brandGiven(brand) {
    if (!isGiven(brand))
        return false;
    var n = Number(brand);
    return !isNaN(n) && n !== 0;
}

function searchGiven(search) {
    return search !== undefined && search !== null && String(search) !== "";
}

// The words of a typed text: the pieces between runs of characters other than Latin letters,
// Cyrillic letters а to я (either case) and digits. Empty pieces are kept.
function splitTerms(text) {
    return String(text).split(/[^A-Za-zА-Яа-я0-9]+/);
}

// At most this many words of a typed text are looked up: each adds conditions to the statement,
// and SQLite refuses an expression tree beyond its depth limit (about a thousand words).
var MAX_SEARCH_WORDS = 32;

// The words a search looks for: those of splitTerms() in their order, each once, the first
// MAX_SEARCH_WORDS of them. A word repeated asks nothing more than the word once.
function searchWords(text) {
    var seen = {};
    var words = [];
    var terms = splitTerms(text);
    for (var i = 0; i < terms.length && words.length < MAX_SEARCH_WORDS; ++i) {
        var key = "w" + terms[i];
        if (seen[key])
            continue;
        seen[key] = true;
        words.push(terms[i]);
    }
    return words;
}

function likePattern(term) {
    return "%" + term + "%";
}

// The spellings of a word a title may hold it in: as typed, in lower case, with a capital first
// letter, and for short words (designations such as "ВА", "УЗО") in capitals. LIKE folds the
// case of Latin letters only, so without these a Cyrillic word would miss every title that
// begins it with a capital ("кабель" in "Кабель ВВГ").
function caseVariants(term) {
    var lower = term.toLowerCase();
    var variants = [term, lower, lower.charAt(0).toUpperCase() + lower.slice(1)];
    if (term.length <= 4)
        variants.push(term.toUpperCase());
    return variants.filter(function (variant, i) { return variants.indexOf(variant) === i; });
}

// "The column contains the term", with `anyCase` in any of its usual spellings. A term without
// Latin letters is looked up with instr(), which SQLite evaluates much faster than LIKE; the
// terms never hold LIKE's wildcards.
function containsTerm(column, term, params, anyCase) {
    var latin = /[A-Za-z]/.test(term);
    var forms = anyCase && /[а-яА-Я]/.test(term) ? caseVariants(term) : [term];
    var contains = function (form) {
        if (latin) {
            params.push(likePattern(form));
            return column + " LIKE ?";
        }
        params.push(form);
        return "instr(" + column + ", ?) > 0";
    };
    if (forms.length === 1)
        return contains(forms[0]);
    // Spellings that differ in their first letter only share the rest: a text without it holds
    // none of them, so it is looked for once before each spelling is (most texts hold no word
    // typed, and each look scans the whole text).
    var rest = sharedRest(forms);
    var guard = rest !== "" ? contains(rest) + " AND " : "";
    return "(" + guard + "(" + forms.map(contains).join(" OR ") + "))";
}

// What every spelling has after its first letter, or "" when they differ further on.
function sharedRest(forms) {
    var rest = forms[0].slice(1);
    for (var i = 1; i < forms.length; ++i) {
        if (forms[i].slice(1) !== rest)
            return "";
    }
    return rest;
}

// A product whose title or name contains the word or, with `inArticle`, whose article number
// does; article numbers are integers, so only a word of digits (or the empty one) can be in one.
function productTermCondition(term, inArticle, params) {
    var parts = [containsTerm("title", term, params, true), containsTerm("name", term, params)];
    if (inArticle && /^[0-9]*$/.test(term))
        parts.push(containsTerm("CAST(product_id AS TEXT)", term, params));
    return "(" + parts.join(" OR ") + ")";
}

// Whether every word occurs, in any case, in the product's title, name or article number; an
// empty word asks only for a title.
function productHasTerms(row, terms) {
    var title = row.title === null || row.title === undefined ? "" : String(row.title);
    var haystacks = [title.toLowerCase(),
                     row.name === null || row.name === undefined ? "" : String(row.name).toLowerCase(),
                     String(row.product_id)];
    for (var i = 0; i < terms.length; ++i) {
        var term = terms[i].toLowerCase();
        if (term === "") {
            if (title === "")
                return false;
            continue;
        }
        if (haystacks.every(function (text) { return text.indexOf(term) < 0; }))
            return false;
    }
    return true;
}

// Orders a list of ids (or rows) by a sort key taken from a lookup, equal keys by ascending id.
function compareSortOrder(a, b) {
    if (a.sortOrder !== b.sortOrder) {
        if (a.sortOrder === null || a.sortOrder === undefined)
            return -1;
        if (b.sortOrder === null || b.sortOrder === undefined)
            return 1;
        return a.sortOrder < b.sortOrder ? -1 : 1;
    }
    var ia = Number(a.id), ib = Number(b.id);
    if (ia !== ib)
        return ia < ib ? -1 : 1;
    return 0;
}

// ---- utilities --------------------------------------------------------------------------------

var CYRILLIC = ["щ", "ш", "ч", "ц", "ю", "я", "ё", "ж", "ъ", "ы", "э", "а", "б", "в", "г", "д", "е",
                "з", "и", "й", "к", "л", "м", "н", "о", "п", "р", "с", "т", "у", "ф", "х", "ь"];
var LATIN = ["shh", "sh", "ch", "cz", "yu", "ya", "yo", "zh", "``", "y'", "e`", "a", "b", "v", "g", "d", "e",
             "z", "i", "j", "k", "l", "m", "n", "o", "p", "r", "s", "t", "u", "f", "x", "`"];

function replaceAll(text, from, to) {
    return text.split(from).join(to);
}

function transliterate(text, engToRus) {
    var result = (text === undefined || text === null) ? "" : String(text);
    var from = engToRus === true ? LATIN : CYRILLIC;
    var to = engToRus === true ? CYRILLIC : LATIN;
    for (var i = 0; i < from.length; ++i) {
        result = replaceAll(result, from[i], to[i]);
        result = replaceAll(result, from[i].toUpperCase(), to[i].toUpperCase());
    }
    return result.toLowerCase();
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

// ---- categories -------------------------------------------------------------------------------

function getSphereByTitle(title) {
    return firstRow("SELECT * FROM product_category_sphere WHERE title = ?", [title]);
}

function getFuncByTitle(title) {
    return firstRow("SELECT * FROM product_category_func WHERE title = ?", [title]);
}

// The filter conditions on a category (table or alias `c`): every search word in the title or,
// transliterated, in the name; the brand; the sphere and the function given by their titles.
function categoryConditions(c, search, brand, sphere, func) {
    var clauses = [];
    var params = [];
    if (searchGiven(search)) {
        var terms = searchWords(search);
        for (var i = 0; i < terms.length; ++i) {
            clauses.push("(" + containsTerm(c + ".title", terms[i], params, true) + " OR "
                         + containsTerm(c + ".name", transliterate(terms[i]), params) + ")");
        }
    }
    if (brandGiven(brand)) {
        clauses.push(c + ".brand_id = ?");
        params.push(Number(brand));
    }
    if (isGiven(sphere)) {
        var s = getSphereByTitle(sphere);
        if (s) {
            clauses.push(linkedTo(c, "product_category_has_sphere", "product_category_sphere_id"));
            params.push(s.product_category_sphere_id);
        }
    }
    if (isGiven(func)) {
        var f = getFuncByTitle(func);
        if (f) {
            clauses.push(linkedTo(c, "product_category_has_func", "product_category_func_id"));
            params.push(f.product_category_func_id);
        }
    }
    return { clauses: clauses, params: params };
}

// "The category is linked to the sphere (or function) bound as the parameter". The link tables
// have no index; a sub-query that does not refer to the outer row is run once and looked up per
// category, where a correlated one would scan the link table for every category. Each category
// is listed once however many links it has.
function linkedTo(c, linkTable, linkColumn) {
    return c + ".product_category_id IN (SELECT product_category_id FROM " + linkTable + " WHERE "
           + linkColumn + " = ?)";
}

// The columns of product_category; a catalogue may carry more, which are copied as well.
var CATEGORY_COLUMNS = ["product_category_id", "parent_id", "title", "name", "brand_id", "sort_order",
                        "is_prod_group", "nav_path", "nav_path_title", "description", "characteristics",
                        "designation"];

// A tree node: a copy of the category row (an array of its values, at the places the table's
// `at` gives for CATEGORY_COLUMNS and `extraAt` for the other columns) with its children, level
// and initial state. Written as one literal, which this engine builds much faster than objects
// filled field by field.
function categoryNode(row, table, level, collapsed) {
    var at = table.at;
    var node = {
        product_category_id: row[at[0]], parent_id: row[at[1]], title: row[at[2]],
        name: row[at[3]], brand_id: row[at[4]], sort_order: row[at[5]], is_prod_group: row[at[6]],
        nav_path: row[at[7]], nav_path_title: row[at[8]], description: row[at[9]],
        characteristics: row[at[10]], designation: row[at[11]],
        subItems: [], lvl: level, collapsed: collapsed, arrow: ARROW_IMAGE
    };
    for (var i = 0; i < table.extra.length; ++i)
        node[table.extra[i]] = row[table.extraAt[i]];
    return node;
}

// The rows of a whole-table category read (see selectTable()), or null (logged) when the table
// cannot be read.
function categoryTable(sql) {
    try {
        return selectTable(sql, []);
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
        return null;
    }
}

var CATEGORY_TREE_SQL = "SELECT * FROM product_category ORDER BY sort_order ASC, product_category_id ASC";
// The category above the top ones, never shown.
var ROOT_ID = 1;
var ROOT_KEY = idKey(ROOT_ID);

// The category table in display order (sort_order, then id), read once per opened catalogue:
// per parent the child rows in that order, and each category's parent. The rows are never handed
// out: the screens get copies. Null when the table cannot be read.
// Both are held by the id itself on objects without a prototype, where an id and its text share
// one place (5 and "5", as idKey() has them): this engine keeps numeric keys in an indexed store,
// while 2,500 named keys ("k5") would take longer to add than the whole rest of the tree.
function loadCategoryTree() {
    if (categoryRows)
        return categoryRows;
    var read = categoryTable(CATEGORY_TREE_SQL);
    if (!read)
        return null;
    var columns = read.columns;
    var table = { at: CATEGORY_COLUMNS.map(function (column) {
                      var i = columns.indexOf(column);
                      return i < 0 ? columns.length : i;  // past the end: undefined, as a missing member
                  }),
                  extra: [], extraAt: [], childrenOf: Object.create(null), placeOf: Object.create(null),
                  stamp: 0 };
    for (var c = 0; c < columns.length; ++c) {
        if (CATEGORY_COLUMNS.indexOf(columns[c]) < 0 && table.extra.indexOf(columns[c]) < 0) {
            table.extra.push(columns[c]);
            table.extraAt.push(c);
        }
    }
    var idAt = table.at[0], parentAt = table.at[1];
    var rows = read.rows;
    for (var i = 0; i < rows.length; ++i) {
        var row = rows[i];
        var id = row[idAt];
        var place = table.placeOf[id] || (table.placeOf[id] = { parentId: null, mark: 0 });
        place.parentId = row[parentAt];
        var entry = { id: id, row: row, place: place };
        if (idKey(id) !== ROOT_KEY)  // the root is never shown
            pushTo(table.childrenOf, place.parentId, entry);
    }
    categoryRows = table;
    return table;
}

// The nodes below the category with id `parentId`; with `kept` (a stamp), only those whose
// place is marked with that stamp.
// Every row sits in the list of its one parent and the root in none, so the walk from the root
// meets each category once even when the data has loops.
function buildTree(table, parentId, level, collapsed, kept) {
    var children = table.childrenOf[parentId];
    var result = [];
    if (!children)
        return result;
    for (var i = 0; i < children.length; ++i) {
        var entry = children[i];
        if (kept && entry.place.mark !== kept)
            continue;
        var node = categoryNode(entry.row, table, level, collapsed);
        node.subItems = buildTree(table, entry.id, level + 1, collapsed, kept);
        result.push(node);
    }
    return result;
}

// The category tree of the main page. Filtered, it holds the matching categories and their
// ancestors (a node stays when it matches or keeps children), without other descendants.
function getAll(search, brand, sphere, func, isOpen) {
    var table = loadCategoryTree();
    if (!table)
        return [];
    var collapsed = Boolean(isOpen);
    var filtered = searchGiven(search) || brandGiven(brand) || isGiven(sphere) || isGiven(func);
    if (!filtered)
        return buildTree(table, ROOT_ID, 0, collapsed, null);

    var where = categoryConditions("product_category", search, brand, sphere, func);
    if (where.clauses.length === 0)
        return [];
    // Each match comes with its key (idKey() of its id), which SQLite forms faster than the script.
    var filterSql = "SELECT product_category_id, 'k' || product_category_id AS category_key FROM product_category"
                    + " WHERE " + where.clauses.join(" AND ") + " ORDER BY sort_order";
    // Each filtered tree marks the places of the categories it keeps with a stamp of its own: the
    // marks live on the places made with the table, so no object with a key per category is
    // filled for a keystroke (that took longer in this engine than the rest of the tree).
    var kept = ++table.stamp;
    var count = 0;
    try {
        var found = selectColumn(filterSql, where.params, 1);
        count = found.length;
        // mark each match and its ancestors, up to the first one already marked (the root and
        // ids outside the table have no mark)
        for (var j = 0; j < count; ++j) {
            // the key without its "k": the id's text, whose place is the id's
            var place = table.placeOf[found[j].slice(1)];
            while (place !== undefined && place.mark !== kept) {
                place.mark = kept;
                place = table.placeOf[place.parentId];
            }
        }
    } catch (e) {
        logFailure("Error execute query2: ", filterSql, e);
        return [];
    }
    if (count === 0)
        return [];
    return buildTree(table, ROOT_ID, 0, collapsed, kept);
}

function getAllCategories() {
    var sql = "SELECT * FROM product_category";
    try {
        return rowsToArray(selectRows(sql, []));
    } catch (e) {
        logFailure("Error execute query2: ", sql, e);
        return [];
    }
}

// Parents and children of every category, in storage order. Null when the table cannot be read.
function loadCategoryLinks() {
    if (categoryLinks)
        return categoryLinks;
    var read = categoryTable("SELECT product_category_id, parent_id FROM product_category");
    if (!read)
        return null;
    var rows = read.rows;
    var links = { parentOf: {}, childrenOf: {}, count: rows.length, descendantsOf: {}, ancestorsOf: {} };
    for (var i = 0; i < rows.length; ++i) {
        var row = rows[i];
        links.parentOf[idKey(row[0])] = row[1];
        pushTo(links.childrenOf, idKey(row[1]), row[0]);
    }
    categoryLinks = links;
    return links;
}

// The categories below a category (depth first, in storage order), kept with the links.
function descendantsIn(links, catId) {
    var kept = links.descendantsOf[idKey(catId)];
    if (kept)
        return kept;
    var result = [];
    var visited = {};
    visited[idKey(catId)] = true;
    var walk = function (id) {
        var children = links.childrenOf[idKey(id)] || [];
        for (var i = 0; i < children.length; ++i) {
            var key = idKey(children[i]);
            if (visited[key])
                continue;
            visited[key] = true;
            result.push(children[i]);
            walk(children[i]);
        }
    };
    walk(catId);
    links.descendantsOf[idKey(catId)] = result;
    return result;
}

function getDescendants(catId) {
    var links = loadCategoryLinks();
    return links ? descendantsIn(links, catId).slice() : [];
}

// The parent, its parent and so on up from a category, kept with the links.
function ancestorsIn(links, catId) {
    var start = idKey(catId);
    var kept = links.ancestorsOf[start];
    if (kept)
        return kept;
    var result = [];
    var key = start;
    // a chain longer than the table has rows is a loop in the data
    while (links.parentOf.hasOwnProperty(key) && result.length < links.count) {
        var parent = links.parentOf[key];
        result.push(parent);
        key = idKey(parent);
    }
    links.ancestorsOf[start] = result;
    return result;
}

function getAncestors(catId) {
    var links = loadCategoryLinks();
    return links ? ancestorsIn(links, catId).slice() : [];
}

function getCategory(id) {
    return firstRow("SELECT * FROM product_category WHERE product_category_id = ?", [idValue(id)]);
}

function getCategoriesFromParent(idCat) {
    var sql = "SELECT product_category_id FROM product_category WHERE parent_id = ?";
    var result = [];
    try {
        var rows = selectRows(sql, [idValue(idCat)]);
        for (var i = 0; i < rows.length; ++i)
            result.push(rows.item(i).product_category_id);
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return result;
}

// Distinct ids of a list, in first-seen order.
function uniqueIds(list) {
    var seen = {};
    var result = [];
    for (var i = 0; i < list.length; ++i) {
        var key = idKey(list[i]);
        if (seen[key])
            continue;
        seen[key] = true;
        result.push(idValue(list[i]));
    }
    return result;
}

var CATEGORY_IMAGE = "FROM product_category_has_file h JOIN files f ON f.file_id = h.file_id"
        + " WHERE h.product_category_id = c.product_category_id AND f.file_category_id IS NULL"
        + " ORDER BY f.sort_order ASC, f.file_id ASC LIMIT 1";

function getCategories(model, id, search, brand, sphere, func, inCat) {
    var where = categoryConditions("c", search, brand, sphere, func);
    var clauses = ["c.parent_id = ?"].concat(where.clauses);
    var params = [idValue(id)].concat(where.params);
    if (inCat && inCat.length > 0) {
        var ids = uniqueIds(inCat);
        clauses.push("c.product_category_id IN (" + placeholders(ids.length) + ")");
        params = params.concat(ids);
    }
    var sql = "SELECT c.product_category_id, c.title, c.is_prod_group,"
            + " (SELECT f.file_id " + CATEGORY_IMAGE + ") AS image_file_id,"
            + " (SELECT f.url " + CATEGORY_IMAGE + ") AS image_url"
            + " FROM product_category c WHERE " + clauses.join(" AND ")
            + " ORDER BY c.sort_order ASC, c.product_category_id ASC";
    try {
        var rows = selectRows(sql, params);
        for (var i = 0; i < rows.length; ++i) {
            var row = rows.item(i);
            appendItem(model, {
                categotyId: row.product_category_id,
                categoryTitle: row.title === null ? "" : row.title,
                isProdGroup: row.is_prod_group ? Number(row.is_prod_group) : 0,
                fileId: row.image_file_id === null ? "" : String(row.image_file_id),
                imgSrc: row.image_url === null ? "" : String(row.image_url)
            });
        }
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return model;
}

// ---- products ---------------------------------------------------------------------------------

// One condition per selected specification (ascending spec id): the product has that
// specification with one of the selected values. Values of one specification are alternatives.
function specConditions(productColumn, selectedSpec) {
    var clauses = [];
    var params = [];
    if (!selectedSpec)
        return { clauses: clauses, params: params };
    var specIds = [];
    for (var k in selectedSpec) {
        if (/^[0-9]+$/.test(k))
            specIds.push(Number(k));
    }
    specIds.sort(function (a, b) { return a - b; });
    for (var i = 0; i < specIds.length; ++i) {
        var selected = selectedSpec[specIds[i]];
        if (!selected || typeof selected.length !== "number")
            continue;
        var values = [];
        for (var j = 0; j < selected.length; ++j) {
            if (selected[j] !== null && selected[j] !== undefined && selected[j] !== "")
                values.push(String(selected[j]));
        }
        if (values.length === 0)
            continue;
        clauses.push(productColumn + " IN (SELECT object_id FROM object_has_spec WHERE spec_id = ? AND value IN ("
                     + placeholders(values.length) + "))");
        params.push(specIds[i]);
        params = params.concat(values);
    }
    return { clauses: clauses, params: params };
}

function priceConditions(column, priceFrom, priceTo, clauses, params) {
    // The one change made to the statements since: a bound takes numeric prices only, as the
    // filter counts do.
    if (isBound(priceFrom) || isBound(priceTo))
        clauses.push("typeof(" + column + ") IN ('integer', 'real')");
    if (isBound(priceFrom)) {
        clauses.push(column + " >= ?");
        params.push(Number(priceFrom));
    }
    if (isBound(priceTo)) {
        clauses.push(column + " <= ?");
        params.push(Number(priceTo));
    }
}

function getProducts(model, cat_id, search, priceFrom, priceTo, selectedSpec) {
    var clauses = ["product_category_id = ?"];
    var params = [idValue(cat_id)];
    var spec = specConditions("product_id", selectedSpec);
    clauses = clauses.concat(spec.clauses);
    params = params.concat(spec.params);
    // The words are matched here rather than in SQL: SQLite folds the case of Latin letters only,
    // and a product group is small enough to compare its rows in either case.
    var terms = searchGiven(search) ? searchWords(search) : [];
    priceConditions("price_value", priceFrom, priceTo, clauses, params);
    var sql = "SELECT * FROM product WHERE " + clauses.join(" AND ");
    // The backend's product list reads the rows itself: they never become script objects.
    if (typeof model.appendRows === "function")
        return appendBackendRows(model, sql, params, terms);
    try {
        // A list model keeps no null members: without words to match, its rows are read without
        // them when the backend's reader gives the rows, and go in as they come.
        var listModel = typeof model.append === "function" && model.count !== undefined && terms.length === 0;
        var rows = selectRows(sql, params, listModel);
        if (listModel && rows.list) {
            if (rows.length > 0)
                model.append(rows.list);
            return model;
        }
        var count = rows.length;
        var found = [];
        // rows.item() builds a new object on every call: each row is taken once
        for (var j = 0; j < count; ++j) {
            var row = rows.item(j);
            if (productHasTerms(row, terms))
                found.push(row);
        }
        appendItems(model, found);
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return model;
}

function getProduct(id) {
    return firstRow("SELECT * FROM product WHERE product_id = ?", [idValue(id)]);
}

// product id → package_quantity for the given products (those packed by more than one).
function getPackageQuantities(ids) {
    var result = {};
    if (!ids || ids.length === 0)
        return result;
    // The ids as one bound JSON array: a basket of a thousand rows would otherwise bind a
    // thousand values, which costs more than the query.
    var sql = "SELECT product_id, package_quantity FROM product WHERE package_quantity > 1"
              + " AND product_id IN (SELECT value FROM json_each(?))";
    try {
        var rows = selectRows(sql, [JSON.stringify(ids.map(idValue))]);
        for (var i = 0; i < rows.length; ++i)
            result[rows.item(i).product_id] = rows.item(i).package_quantity;
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return result;
}

// Where searchProducts() learns which products can hold a text's words:
// function (words, catalogueName) giving a JSON array of product ids, or undefined when it cannot
// say (the search screen hands it the product index). None by default.
var productCandidates = null;

function setProductCandidates(source) {
    productCandidates = source;
}

function searchProducts(model, search, onlyId, catId) {
    var clauses = [];
    var params = [];
    var text = (search === undefined || search === null) ? "" : String(search);
    var words = [];
    if (onlyId) {
        var numbers = text.split(/[^0-9]+/).filter(function (piece) { return piece !== ""; });
        if (numbers.length > 0) {
            clauses.push("product_id IN (" + placeholders(numbers.length) + ")");
            params = params.concat(numbers.map(Number));
        }
    } else {
        words = searchWords(text).filter(function (term) { return term !== ""; });
        for (var i = 0; i < words.length; ++i)
            clauses.push(productTermCondition(words[i], words[i].length >= 6, params));
    }
    if (clauses.length === 0)
        return model;
    // The products that can hold the words, when an index can say: the statement then reads
    // those instead of every product, and finds the same rows.
    var candidates = words.length > 0 && productCandidates ? productCandidates(words, openedName) : undefined;
    if (candidates === "[]")
        return model;
    if (typeof candidates === "string") {
        clauses.push("product_id IN (SELECT value FROM json_each(?))");
        params.push(candidates);
    }
    if (isGiven(catId) && Number(catId) !== 0) {
        var below = getDescendants(catId);
        if (below.length === 0)
            return model;  // a category without descendants holds nothing to find
        clauses.push("product_category_id IN (" + placeholders(below.length) + ")");
        params = params.concat(below);
    }
    // The first 100 by title are chosen on the narrow (id, title) pairs of the matches; only
    // their full rows are read.
    var sql = "SELECT * FROM product WHERE product_id IN (SELECT product_id FROM product WHERE "
              + clauses.join(" AND ") + " ORDER BY title ASC, product_id ASC LIMIT 100)"
              + " ORDER BY title ASC, product_id ASC";
    console.log(sql);
    try {
        appendItems(model, rowsToArray(selectRows(sql, params)));
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return model;
}

function getCategoriesFromFilter(catId, priceFrom, priceTo, selectedSpec) {
    var below = getDescendants(catId);
    if (below.length === 0)
        return [];
    var clauses = ["product_category_id IN (" + placeholders(below.length) + ")"];
    var params = below.slice();
    priceConditions("price_value", priceFrom, priceTo, clauses, params);
    var spec = specConditions("product_id", selectedSpec);
    clauses = clauses.concat(spec.clauses);
    params = params.concat(spec.params);
    var sql = "SELECT DISTINCT product_category_id FROM product WHERE " + clauses.join(" AND ");
    var result = [];
    try {
        var rows = selectRows(sql, params);
        var links = loadCategoryLinks();
        for (var i = 0; i < rows.length; ++i) {
            var id = rows.item(i).product_category_id;
            result.push(id);
            if (links)
                Array.prototype.push.apply(result, ancestorsIn(links, id));
        }
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return result;
}

// ---- images and documents ---------------------------------------------------------------------

function imagesOf(linkTable, ownerColumn, id) {
    var sql = "SELECT files.*, l." + ownerColumn + " FROM " + linkTable + " l JOIN files ON files.file_id = l.file_id"
            + " WHERE l." + ownerColumn + " = ? AND files.file_category_id IS NULL"
            + " ORDER BY files.sort_order ASC, files.file_id ASC";
    try {
        return rowsToArray(selectRows(sql, [idValue(id)]));
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
        return [];
    }
}

function getCategoryImages(id) {
    return imagesOf("product_category_has_file", "product_category_id", id);
}

function getProductImages(id) {
    return imagesOf("product_has_file", "product_id", id);
}

// Rows of a query in an array indexed by one of their columns.
function indexedRows(sql, column) {
    var result = [];
    try {
        var rows = selectRows(sql, []);
        for (var i = 0; i < rows.length; ++i) {
            var row = rows.item(i);
            result[row[column]] = row;
        }
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return result;
}

function getFileCategories() {
    return indexedRows("SELECT * FROM file_category WHERE is_published = 1  ORDER BY sort_order ASC",
                       "file_category_id");
}

// Groups rows by a column, keeps the groups found in `groups` (indexed by id) and orders them by
// the group's sort_order, equal values by ascending id. Returns [{ key, items }].
function groupRows(rows, column, groups) {
    var byKey = {};
    var keys = [];
    for (var i = 0; i < rows.length; ++i) {
        var key = String(rows[i][column]);
        if (!byKey[idKey(key)])
            keys.push(key);
        pushTo(byKey, idKey(key), rows[i]);
    }
    var ordered = [];
    for (var j = 0; j < keys.length; ++j) {
        var group = groups[keys[j]];
        if (!group)
            continue;
        ordered.push({ id: keys[j], sortOrder: group.sort_order, group: group, items: byKey[idKey(keys[j])] });
    }
    ordered.sort(compareSortOrder);
    return ordered;
}

// The rows of a query grouped by `column` as [{ group: the id as text, items }], the groups kept
// and ordered as groupRows() does with the groups `readGroups()` gives.
function groupedQuery(sql, params, column, readGroups) {
    var rows;
    try {
        rows = rowsToArray(selectRows(sql, params));
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
        return [];
    }
    return groupRows(rows, column, readGroups()).map(function (g) { return { group: g.id, items: g.items }; });
}

function filesOf(linkTable, ownerColumn, id) {
    var sql = "SELECT files.* FROM " + linkTable + " l"
            + " LEFT JOIN files ON files.file_id = l.file_id"
            + " LEFT JOIN file_category fc ON fc.file_category_id = files.file_category_id"
            + " WHERE l." + ownerColumn + " = ? AND files.file_category_id IS NOT NULL AND fc.is_published = 1"
            + " ORDER BY files.sort_order ASC, files.file_id ASC";
    return groupedQuery(sql, [idValue(id)], "file_category_id", getFileCategories);
}

function getCategoryFiles(id) {
    return filesOf("product_category_has_file", "product_category_id", id);
}

function getProductFiles(id) {
    return filesOf("product_has_file", "product_id", id);
}

function getBanner() {
    var row = firstRow("SELECT uri FROM banner LEFT JOIN files ON files.file_id = banner.bg_file_id ORDER BY RANDOM() LIMIT 1", []);
    if (!row)
        return null;
    return { url: row.uri, file: row.uri };
}

// ---- filter vocabularies and specifications ---------------------------------------------------

function titlesInto(model, firstText, sql) {
    appendItem(model, { text: firstText });
    try {
        var rows = selectRows(sql, []);
        for (var i = 0; i < rows.length; ++i)
            appendItem(model, { text: rows.item(i).title });
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return model;
}

function getSpheres(model) {
    return titlesInto(model, "Все сферы применения", "SELECT * FROM product_category_sphere ORDER BY title ASC");
}

function getFuncs(model) {
    return titlesInto(model, "Все функции", "SELECT * FROM product_category_func ORDER BY title ASC");
}

function getSpecCategories() {
    if (!specGroups)
        specGroups = indexedRows("select * from spec_group WHERE is_published = 1 ORDER BY sort_order ASC",
                                 "spec_group_id");
    var copy = [];
    for (var id in specGroups)
        copy[id] = Object.assign({}, specGroups[id]);
    return copy;
}

function getSpec(prodId, isMain) {
    var sql = "SELECT * FROM object_has_spec LEFT JOIN spec ON spec.spec_id = object_has_spec.spec_id"
            + " WHERE object_has_spec.object_id = ? AND spec.spec_group_id IS NOT NULL"
            + (isMain ? " AND spec.is_main = 1" : "")
            + " ORDER BY object_has_spec.sort_order ASC";
    return groupedQuery(sql, [idValue(prodId)], "spec_group_id", getSpecCategories);
}

// The values of a JSON array, or the member values of a JSON object, in order.
function jsonValues(parsed) {
    if (Array.isArray(parsed))
        return parsed.slice();
    if (parsed !== null && typeof parsed === "object")
        return Object.keys(parsed).map(function (k) { return parsed[k]; });
    return [];
}

function getSpecProdGroup(categoryId) {
    var key = idKey(categoryId);
    var kept = specLists[key];
    if (kept !== undefined)
        return copySpecList(kept);
    var sql = "SELECT * FROM spec_values WHERE product_category_id = ?";
    var list = [];
    // Kept only when read whole by the backend's reader (numbers, texts and nulls) with values
    // that are no objects, so that copySpecList() copies everything.
    var complete = false;
    try {
        var rows = selectRows(sql, [idValue(categoryId)]);
        complete = rows.list !== undefined;
        for (var i = 0; i < rows.length; ++i) {
            var row = rows.item(i);
            try {
                row.json = naturalSort(jsonValues(JSON.parse(row.values)));
            } catch (parseError) {
                console.error("Cannot read the filter values of specification " + row.spec_id + " in category "
                              + categoryId + ": " + errorText(parseError));
                complete = false;
                break;
            }
            if (row.json.some(function (value) { return value !== null && typeof value === "object"; }))
                complete = false;
            list.push(row);
        }
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    var groups = groupRows(list, "spec_group_id", getSpecCategories());
    var result = groups.map(function (g) { return { group: g.group, items: g.items }; });
    if (complete && db)
        specLists[key] = copySpecList(result);
    return result;
}

// A copy of a spec list of getSpecProdGroup() whose values are no objects.
function copySpecList(list) {
    return list.map(function (block) {
        return {
            group: Object.assign({}, block.group),
            items: block.items.map(function (item) {
                var copy = Object.assign({}, item);
                copy.json = item.json.slice();
                return copy;
            })
        };
    });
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
    var row = firstRow("SELECT SUM(size) AS total FROM files", []);
    return row && row.total ? Number(row.total) : 0;
}

function getDbVersion() {
    var sql = "select * from info;";
    try {
        var rows = selectRows(sql, []);
        var date = rows.length > 0 ? rows.item(0).date : "";
        console.log("Db version: " + date);
        return date;
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
        return "";
    }
}

// Appends the product rows of the given ids to the model, in the order of the ids; ids without a
// product are left out. Returns the model.
function getProductsInOrder(model, ids) {
    if (!ids || ids.length === 0)
        return model;
    var sql = "SELECT * FROM product WHERE product_id IN (" + placeholders(ids.length) + ")";
    try {
        var rows = selectRows(sql, ids.map(Number));
        var byId = {};
        for (var i = 0; i < rows.length; ++i) {
            var row = rows.item(i);
            byId[idKey(row.product_id)] = row;
        }
        for (var j = 0; j < ids.length; ++j) {
            var found = byId[idKey(ids[j])];
            if (found)
                appendItem(model, found);
        }
    } catch (e) {
        logFailure("Error execute query: ", sql, e);
    }
    return model;
}
