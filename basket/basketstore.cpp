/*
 * Keeps the basket in the SQLite database that LocalStorage also names, and serves it to scripts
 * as QJSValue objects. Public operations first call createTable(), which opens the shared
 * connection on first use through database(); writes then go through exec() and reads through
 * readTable(). Changes made of several statements run inside transaction(), so they take effect
 * whole or not at all. readBasketRows() stands apart: it opens its own read-only connection and
 * needs neither a BasketStore nor a script engine.
 */
#include "basketstore.h"

#include "catalogue/jsvalues.h"
#include "catalogue/readtable.h"
#include "platform/libraryfilename.h"
#include "storage/offlinestorage.h"
#include "storage/sqlitebinding.h"

#include <QDebug>
#include <QFileInfo>
#include <QJSEngine>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <memory>
#include <sqlite3.h>

using namespace JsValues;

namespace {

const QString kDeleteProduct = QStringLiteral("DELETE FROM basket WHERE product_id = ?");
// Removes a product's earlier rows while sparing the one just inserted, whose basket_id is the
// second parameter.
const QString kDeleteOtherRows = QStringLiteral("DELETE FROM basket WHERE product_id = ? AND basket_id <> ?");
// Title and measure are NOT NULL columns, so COALESCE stores empty text where the product has
// none.
const QString kInsertProduct = QStringLiteral(
    "INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume)"
    " VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?, ?, ?)");
// All the rows of one JSON array of [product_id, quantity, title, measure, price_value, weight,
// volume] arrays in one statement: a statement per row costs more than the writing itself.
const QString kInsertRows = QStringLiteral(
    "INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume)"
    " SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, '$[2]'),"
    " json_extract(value, '$[3]'), json_extract(value, '$[4]'), json_extract(value, '$[5]'),"
    " json_extract(value, '$[6]') FROM json_each(?) ORDER BY CAST(key AS INTEGER)");
const QString kQuantityOf = QStringLiteral("SELECT quantity FROM basket WHERE product_id = ?");

QString basketFile() {
    return OfflineStorage::databasePath(OfflineStorage::baseName(QString::fromLatin1(OfflineStorage::kBasketName)));
}

void logFailure(const QString &sql, const QString &error) {
    qCritical().noquote() << QStringLiteral("Error execute query: ") + sql;
    qCritical().noquote() << error;
}

// The script's Number(product.product_id), 0 for a product without one.
double productIdOf(const QJSValue &product) {
    if (!product.isObject()) {
        return 0;
    }
    const QJSValue id = product.property(QStringLiteral("product_id"));
    if (!isGiven(id)) {
        return 0;
    }
    const double n = id.toNumber();
    // An id that is no number, such as "abc", becomes 0 too; callers treat 0 as no product.
    return std::isnan(n) ? 0 : n;
}

// Missing, null, the number 0 and empty text: the product is to leave the basket.
bool isAbsentQuantity(const QJSValue &quantity) {
    return quantity.isUndefined() || quantity.isNull() || (quantity.isNumber() && quantity.toNumber() == 0) ||
           (quantity.isString() && quantity.toString().isEmpty());
}

// Tests the value's text, so 3 and "3" pass while 2.5, "+3" and " 3" do not.
bool isWholeQuantity(const QJSValue &quantity) {
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    return whole.match(quantity.toString()).hasMatch();
}

// parseInt(String(value), 10) of the script, bound as the script's number would be.
QVariant parsedQuantity(const QJSValue &value) {
    // Takes leading digits and ignores what follows: "12 pcs" gives 12, "2.9" gives 2 and "abc"
    // gives NaN.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?[0-9]+)"));
    const QRegularExpressionMatch match = leading.match(value.toString());
    return match.hasMatch() ? bindableNumber(QJSValue(match.captured(1)).toNumber()) : QVariant(qQNaN());
}

// A missing text becomes a null string in a valid variant, so replaceBasket() writes it as text
// and not as JSON null, which the NOT NULL columns would refuse.
QVariant textValue(const QJSValue &value) {
    return value.isUndefined() || value.isNull() ? QString() : value.toString();
}

// An invalid variant stands for SQL NULL, which these three columns allow.
QVariant optionalValue(const QJSValue &value) {
    return isGiven(value) ? bindable(value) : QVariant();
}

// The order must match both the column list of kInsertProduct and the indexes '$[0]' to '$[6]' of
// kInsertRows. The quantity is passed in because callers work it out differently.
QVariantList rowValues(const QJSValue &row, const QVariant &quantity) {
    return {bindableNumber(productIdOf(row)),
            quantity,
            textValue(row.property(QStringLiteral("title"))),
            textValue(row.property(QStringLiteral("measure"))),
            optionalValue(row.property(QStringLiteral("price_value"))),
            optionalValue(row.property(QStringLiteral("weight"))),
            optionalValue(row.property(QStringLiteral("volume")))};
}

// SQLite keeps a type per value, not per column. Checking it first keeps NULL or text from being
// converted to 0, so a missing price stays apart from a price of 0.
std::optional<double> numberIn(sqlite3_stmt *statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        return sqlite3_column_double(statement, column);
    }
    return std::nullopt;
}

// The size comes in bytes and is halved to UTF-16 units: a two-letter measure has 4 bytes and
// gives 2. A NULL cell has 0 bytes and gives an empty string.
QString textIn(sqlite3_stmt *statement, int column) {
    return QString::fromUtf16(static_cast<const ushort *>(sqlite3_column_text16(statement, column)),
                              sqlite3_column_bytes16(statement, column) / int(sizeof(ushort)));
}

}  // namespace

// Rows are appended to what the caller passes in, and those read before a failure stay there, so
// the contents count only when the result is true.
bool readBasketRows(QVector<BasketRow> &rows, QString *error, bool *opened) {
    const QString file = basketFile();
    sqlite3 *db = nullptr;
    // If the file check fails, db is still null, which is how the error text below tells a missing
    // file from one SQLite could not open.
    if (!QFileInfo(file).isFile() ||
        sqlite3_open_v2(libraryFileName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no basket database ") + file;
        // SQLite may hand out a handle even when opening fails, and it must be closed; closing
        // null does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    // Declared before the statement's guard, so it is destroyed after it: the statement is
    // finalized first, then the connection closes.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> connection(db, sqlite3_close_v2);
    if (opened) {
        *opened = true;
    }
    // Waits up to 5 seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT basket_id, product_id, quantity, title, measure, price_value, weight, volume"
                           " FROM basket ORDER BY basket_id",
                           -1, &raw, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> query(raw, sqlite3_finalize);
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        BasketRow row;
        row.basketId = sqlite3_column_int64(raw, 0);
        row.productId = numberIn(raw, 1).value_or(0);
        row.quantity = numberIn(raw, 2).value_or(0);
        row.title = textIn(raw, 3);
        row.measure = textIn(raw, 4);
        row.price = numberIn(raw, 5);
        row.weight = numberIn(raw, 6);
        row.volume = numberIn(raw, 7);
        rows.append(row);
    }
    // The loop ends on the last row and on an error alike; only SQLITE_DONE means the whole table
    // was read.
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

BasketStore::BasketStore(QObject *parent) : QObject(parent) {}

BasketStore::~BasketStore() {
    sqlite3_close_v2(m_db);
}

// Nothing here makes product_id unique; addToBasket() and addQuantitiesToBasket() keep one row per
// product by deleting the others. As basket_id only grows, a product written again moves to the
// end of the basket.
const char *BasketStore::createTableStatement() {
    return "CREATE TABLE IF NOT EXISTS basket ("
           "basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
           "product_id INTEGER NOT NULL, "
           "quantity INTEGER NOT NULL, "
           "title VARCHAR(255) NOT NULL, "
           "measure VARCHAR(12) NOT NULL, "
           "price_value INTEGER NULL, "
           "weight REAL NULL, "
           "volume REAL NULL)";
}

// This is the engine the object has been exposed to; it is null for an object no engine knows, so
// methods that build script values need that link.
QJSEngine *BasketStore::engine() const {
    return qjsEngine(this);
}

// Opens the connection once and keeps it until the destructor. After a failed attempt m_db is null
// again, so the next call makes a new one.
sqlite3 *BasketStore::database() {
    if (m_db) {
        return m_db;
    }
    const QString file = basketFile();
    // Asked before the open, which may itself create the file.
    const bool made = !QFileInfo(file).exists();
    if (sqlite3_open_v2(libraryFileName(file).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        qCritical().noquote() << "Basket: cannot open" << file << sqlite3_errmsg(m_db);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return nullptr;
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (made) {
        // the descriptor LocalStorage writes for the database it makes
        QSettings descriptor(
            OfflineStorage::descriptorPath(OfflineStorage::baseName(QString::fromLatin1(OfflineStorage::kBasketName))),
            QSettings::IniFormat);
        descriptor.setValue(QStringLiteral("Name"), QString::fromLatin1(OfflineStorage::kBasketName));
        descriptor.setValue(QStringLiteral("Version"), QString::fromLatin1(OfflineStorage::kVersion));
        descriptor.setValue(QStringLiteral("Description"), QString::fromLatin1(OfflineStorage::kBasketDescription));
        descriptor.setValue(QStringLiteral("EstimatedSize"), 100);
        descriptor.setValue(QStringLiteral("Driver"), QStringLiteral("QSQLITE"));
    }
    return m_db;
}

// Runs one statement to its end and logs a failure with its SQL. Parameters fill the placeholders
// in order, and insertId is written only on success.
bool BasketStore::exec(const QString &sql, const QVariantList &params, qint64 *insertId) {
    sqlite3 *db = database();
    if (!db) {
        logFailure(sql, QStringLiteral("the basket database does not open"));
        return false;
    }
    sqlite3_stmt *raw = nullptr;
    bool ok = sqlite3_prepare16_v2(db, sql.utf16(), sql.size() * int(sizeof(QChar)), &raw, nullptr) == SQLITE_OK;
    // SQLite numbers parameters from 1, the list from 0; the first failed bind ends the loop and
    // skips execution.
    for (int i = 0; ok && i < params.size(); ++i) {
        ok = bindAsSqlDriver(raw, i + 1, params.at(i)) == SQLITE_OK;
    }
    if (ok) {
        int step;
        // Any result rows are discarded; stepping on to SQLITE_DONE completes the statement.
        while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        ok = step == SQLITE_DONE;
    }
    if (!ok) {
        // The message is read before the finalize, as later SQLite calls may replace it.
        logFailure(sql, QString::fromUtf8(sqlite3_errmsg(db)));
    } else if (insertId) {
        *insertId = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(raw);
    return ok;
}

// The work returns false to undo everything. It must not call transaction() itself, because SQLite
// refuses a BEGIN inside an open transaction.
bool BasketStore::transaction(const std::function<bool()> &work) {
    sqlite3 *db = database();
    // IMMEDIATE takes the write lock at the start, so work that reads before it writes cannot lose
    // the lock to another writer in between.
    if (!db || !exec(QStringLiteral("BEGIN IMMEDIATE"), {})) {
        return false;
    }
    if (work() && exec(QStringLiteral("COMMIT"), {})) {
        return true;
    }
    // Reached when either the work or the COMMIT fails; without it the transaction would stay open
    // on the shared connection and the next BEGIN would fail.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void BasketStore::createTable() {
    exec(QString::fromLatin1(createTableStatement()), {});
}

bool BasketStore::addToBasket(const QJSValue &product, const QJSValue &quantity) {
    const double productId = productIdOf(product);
    if (productId == 0) {
        return false;
    }
    createTable();
    // An absent quantity and one that is not whole, such as 2.5, both take the delete branch
    // below.
    const bool insert = !isAbsentQuantity(quantity) && isWholeQuantity(quantity);
    // The limit itself is allowed and holds for negative quantities too. The refusal comes before
    // the transaction, so the product's existing row stays as it was.
    if (insert && std::abs(parsedQuantity(quantity).toDouble()) > kMaxQuantity) {
        // The id is printed through QJSValue because arg() on a double would shorten 1234567 to
        // 1.23457e+06.
        qCritical().noquote() << QStringLiteral("Basket: quantity %1 of product %2 refused: more than %3")
                                     .arg(quantity.toString(), QJSValue(productId).toString())
                                     .arg(kMaxQuantity);
        return false;
    }
    // The new row is written first and the earlier one removed after it.
    return transaction([&] {
        if (!insert) {
            return exec(kDeleteProduct, {bindableNumber(productId)});
        }
        qint64 added = 0;
        // The left side must succeed first: it fills in the new row's id, which the delete needs
        // to spare that row.
        return exec(kInsertProduct, rowValues(product, parsedQuantity(quantity)), &added) &&
               exec(kDeleteOtherRows, {bindableNumber(productId), added});
    });
}

void BasketStore::deleteFromBasket(const QJSValue &productId) {
    createTable();
    exec(kDeleteProduct, {bindable(productId)});
}

// Returns an array keyed by product id, not by position: 3 units of product 42 appear under key
// 42. Without an id, or with 0, it covers the whole basket.
QJSValue BasketStore::getFromBasket(const QJSValue &productId) {
    createTable();
    const bool only = isGiven(productId) && productId.toNumber() != 0;
    const QString sql =
        only ? QStringLiteral("SELECT * FROM basket WHERE product_id = ?") : QStringLiteral("SELECT * FROM basket");
    const ReadTable table = readTable(database(), sql, only ? QVariantList{bindable(productId)} : QVariantList());
    if (!table.ok) {
        logFailure(sql, table.error);
    }
    QJSValue result = engine()->newArray();
    const int id = table.column(QStringLiteral("product_id"));
    const int quantity = table.column(QStringLiteral("quantity"));
    for (const auto &row : table.rows) {
        result.setProperty(keyOf(row.at(id)), fromCell(engine(), row.at(quantity)));
    }
    return result;
}

// Adds up units, not rows: quantities 2 and 3 give 5. The aggregate yields one row even for an
// empty table, with NULL as its sum.
double BasketStore::getBasketQuantity() {
    createTable();
    const QString sql = QStringLiteral("SELECT SUM(quantity) as c FROM basket");
    const ReadTable table = readTable(database(), sql);
    if (!table.ok) {
        logFailure(sql, table.error);
        return 0;
    }
    return table.rows.isEmpty() ? 0 : numberOf(table.rows.first().at(0));
}

QJSValue BasketStore::rows() {
    createTable();
    const QString sql = QStringLiteral("SELECT * FROM basket;");
    const ReadTable table = readTable(database(), sql);
    if (!table.ok) {
        logFailure(sql, table.error);
    }
    QJSValue list = engine()->newArray(uint(table.rows.size()));
    for (int i = 0; i < table.rows.size(); ++i) {
        QJSValue row = engine()->newObject();
        for (int c = 0; c < table.columns.size(); ++c) {
            // Column names become property names, so a change to the table's columns shows
            // directly in the scripts.
            row.setProperty(table.columns.at(c), fromCell(engine(), table.rows.at(i).at(c)));
        }
        list.setProperty(quint32(i), row);
    }
    return list;
}

// SUM skips NULL products, so an item without a price, volume or weight adds nothing to that
// total. The sum stays in hundredths: price 1999 and quantity 3 give 5997. On failure the object
// has no properties.
QJSValue BasketStore::getBasketData() {
    createTable();
    const QString sql = QStringLiteral(
        "SELECT SUM(price_value * quantity) as sum_product, SUM(volume * quantity) as sum_volume,"
        " SUM(weight * quantity) as sum_weight FROM basket");
    const ReadTable table = readTable(database(), sql);
    QJSValue data = engine()->newObject();
    if (!table.ok || table.rows.isEmpty()) {
        logFailure(sql, table.error);
        return data;
    }
    data.setProperty(QStringLiteral("sum"), fromCell(engine(), table.rows.first().at(0)));
    data.setProperty(QStringLiteral("volume"), fromCell(engine(), table.rows.first().at(1)));
    data.setProperty(QStringLiteral("weight"), fromCell(engine(), table.rows.first().at(2)));
    return data;
}

void BasketStore::clearBasket() {
    createTable();
    exec(QStringLiteral("DELETE FROM basket;"), {});
}

bool BasketStore::replaceBasket(const QJSValue &rows) {
    createTable();
    QString json;
    // A string is taken as ready JSON in the form kInsertRows expects and goes on without
    // conversion.
    if (rows.isString()) {
        json = rows.toString();
    } else {
        QJSValue arrays = engine()->newArray();
        // A value without a length counts as having no rows, and the basket then ends up empty.
        const int count = rows.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            const QJSValue row = rows.property(quint32(i));
            QJSValue values = engine()->newArray(7);
            // An object with product_id 7, quantity "3" and title "A" alone becomes
            // [7,3,"A","",null,null,null]. A quantity without leading digits is NaN, which JSON
            // writes as null; the NOT NULL column then refuses it and the whole replacement is
            // rolled back.
            const QVariantList cells = rowValues(row, parsedQuantity(row.property(QStringLiteral("quantity"))));
            for (int c = 0; c < cells.size(); ++c) {
                const QVariant &cell = cells.at(c);
                const bool number = cell.userType() == QMetaType::Int || cell.userType() == QMetaType::Double;
                values.setProperty(
                    quint32(c), !cell.isValid() ? QJSValue(QJSValue::NullValue)
                                                : (number ? QJSValue(cell.toDouble()) : engine()->toScriptValue(cell)));
            }
            arrays.setProperty(quint32(i), values);
        }
        // The engine's own JSON.stringify takes care of quoting and escaping in titles.
        json = engine()
                   ->globalObject()
                   .property(QStringLiteral("JSON"))
                   .property(QStringLiteral("stringify"))
                   .call({arrays})
                   .toString();
    }
    return replaceWithRowArrays(json);
}

bool BasketStore::replaceWithRowArrays(const QString &json) {
    createTable();
    // Malformed JSON makes the insert fail after the delete has run; the rollback then brings the
    // old basket back.
    return transaction([&] { return exec(QStringLiteral("DELETE FROM basket;"), {}) && exec(kInsertRows, {json}); });
}

bool BasketStore::addQuantitiesToBasket(const QJSValue &rows) {
    createTable();
    const int count = rows.property(QStringLiteral("length")).toInt();
    return transaction([&] {
        for (int i = 0; i < count; ++i) {
            const QJSValue row = rows.property(quint32(i));
            const double productId = productIdOf(row);
            if (productId == 0) {
                // A row without a usable id is passed over and the others are still added.
                continue;
            }
            // Read inside the transaction, so it sees rows written earlier in this loop: with 2 in
            // the basket, the same product listed with 3 and then 4 ends at 9.
            const ReadTable found = readTable(database(), kQuantityOf, {bindableNumber(productId)});
            if (!found.ok) {
                logFailure(kQuantityOf, found.error);
                return false;
            }
            double quantity = parsedQuantity(row.property(QStringLiteral("quantity"))).toDouble();
            // If the product has several rows, their quantities are folded into the single new
            // one.
            for (const auto &cell : found.rows) {
                quantity += numberOf(cell.at(0));
            }
            qint64 added = 0;
            // Title, measure, price, weight and volume come from the given row and replace the
            // stored ones; only the quantity is carried over.
            if (!exec(kInsertProduct, rowValues(row, parsedQuantity(QJSValue(quantity))), &added) ||
                !exec(kDeleteOtherRows, {bindableNumber(productId), added})) {
                // Returning false undoes the products already handled in this call as well.
                return false;
            }
        }
        return true;
    });
}
