/*
 * Writes a SQLite catalogue from one list of table definitions, which gives the CREATE statements,
 * the column names and the number of placeholders for inserts. Calls go open, then any number of
 * inserts, then finish; open begins the transaction that finish commits. insert returns nothing:
 * failures are kept in m_error and make finish return false. Prepared statements are cached per
 * table and have to be finalized before the connection closes.
 */
#include "cataloguewriter.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// Table name and column definitions, in the column order the rows are given in.
struct TableDef {
    const char *name;
    // Commas may only separate columns, because columns() splits on them: a type such as
    // NUMERIC(10,2) would count as two.
    const char *columns;
};

// Inserts name no columns, so changing, adding or moving a column here means changing the calls
// that fill that table.
const TableDef kTables[] = {
    {"product_category",
     "product_category_id INTEGER PRIMARY KEY, parent_id INTEGER, title TEXT, name TEXT, brand_id INTEGER, "
     "sort_order INTEGER, is_prod_group INTEGER, nav_path TEXT, nav_path_title TEXT, description TEXT, "
     "characteristics TEXT, designation TEXT"},
    {"product",
     "product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT, name TEXT, price_value INTEGER, "
     "measure TEXT, measure_rate NUMERIC, package_quantity INTEGER, weight REAL, volume REAL, packWidth NUMERIC, "
     "packHeight NUMERIC, packDepth NUMERIC, barcode TEXT, description TEXT"},
    {"files",
     "file_id INTEGER PRIMARY KEY, url TEXT, filename TEXT, size INTEGER, size_str TEXT, ext TEXT, title TEXT, "
     "file_category_id INTEGER, sort_order INTEGER"},
    {"file_category", "file_category_id INTEGER PRIMARY KEY, title TEXT, sort_order INTEGER, is_published INTEGER"},
    {"product_category_has_file", "product_category_id INTEGER, file_id INTEGER"},
    {"product_has_file", "product_id INTEGER, file_id INTEGER"},
    {"product_category_sphere", "product_category_sphere_id INTEGER PRIMARY KEY, title TEXT"},
    {"product_category_func", "product_category_func_id INTEGER PRIMARY KEY, title TEXT"},
    {"product_category_has_sphere", "product_category_id INTEGER, product_category_sphere_id INTEGER"},
    {"product_category_has_func", "product_category_id INTEGER, product_category_func_id INTEGER"},
    {"spec_group", "spec_group_id INTEGER PRIMARY KEY, title TEXT, sort_order INTEGER, is_published INTEGER"},
    {"spec",
     "spec_id INTEGER PRIMARY KEY, title TEXT, spec_group_id INTEGER, is_main INTEGER, spec_description_id INTEGER, "
     "description TEXT"},
    {"object_has_spec", "object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER"},
    {"object_has_spec_description", "object_id INTEGER, spec_description_id INTEGER"},
    {"spec_values",
     "product_category_id INTEGER, spec_id INTEGER, spec_group_id INTEGER, title TEXT, is_main INTEGER, "
     "\"values\" TEXT"},
    {"info", "date TEXT"},
    {"banner", "uri TEXT, bg_file_id INTEGER"},
};

// Indexes a server-side export carries so that the program's lookups by category, product and
// specification stay fast on a large catalogue.
const char *const kIndexes[] = {
    "CREATE INDEX product_category_parent ON product_category(parent_id)",
    "CREATE INDEX product_category_of_product ON product(product_category_id)",
    "CREATE INDEX object_has_spec_object ON object_has_spec(object_id)",
    "CREATE INDEX object_has_spec_spec_value ON object_has_spec(spec_id, value)",
    "CREATE INDEX product_has_file_product ON product_has_file(product_id)",
    "CREATE INDEX product_category_has_file_category ON product_category_has_file(product_category_id)",
    "CREATE INDEX spec_values_category ON spec_values(product_category_id)",
};

// The match is exact, including case. The pointer refers to the static list and is null for an
// unknown name.
const TableDef *findTable(const QString &name) {
    for (const TableDef &t : kTables) {
        if (name == QLatin1String(t.name)) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace

// Does the clean-up when finish() was not reached; after finish() the cache is empty and m_db is
// null, so nothing is left to do. Statements go first because sqlite3_close refuses while any are
// open.
CatalogueWriter::~CatalogueWriter() {
    for (sqlite3_stmt *s : qAsConst(m_statements)) {
        sqlite3_finalize(s);
    }
    if (m_db) {
        sqlite3_close(m_db);
    }
}

QStringList CatalogueWriter::tables() {
    QStringList names;
    for (const TableDef &t : kTables) {
        names << QString::fromLatin1(t.name);
    }
    return names;
}

// Takes the first word of each definition, without quotes: ` "values" TEXT` becomes `values`. An
// unknown table gives an empty list, which statement() uses as its test.
QStringList CatalogueWriter::columns(const QString &table) {
    QStringList names;
    if (const TableDef *t = findTable(table)) {
        for (const QString &definition : QString::fromLatin1(t->columns).split(',')) {
            names << definition.trimmed().section(' ', 0, 0).remove('"');
        }
    }
    return names;
}

bool CatalogueWriter::exec(const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Keeps an earlier message, since later failures are often only its consequences.
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(message));
        }
        // SQLite allocates the message, so it must be given back through sqlite3_free.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool CatalogueWriter::open(const QString &path) {
    // Otherwise the CREATE TABLE statements would meet the tables of an earlier run.
    QFile::remove(path);
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK) {
        m_error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    bool ok = exec("PRAGMA journal_mode=OFF") && exec("PRAGMA synchronous=OFF") && exec("BEGIN");
    for (const TableDef &t : kTables) {
        const QByteArray sql = QByteArray("CREATE TABLE ") + t.name + " (" + t.columns + ")";
        // exec stands left of `&&`, so the remaining tables are still tried after a failure while
        // `ok` stays false.
        ok = exec(sql.constData()) && ok;
    }
    return ok;
}

// Prepares the INSERT for a table on first use and hands out the cached one afterwards. The cache
// owns it, so callers must not finalize it.
sqlite3_stmt *CatalogueWriter::statement(const char *table) {
    const QString key = QString::fromLatin1(table);
    auto it = m_statements.constFind(key);
    if (it != m_statements.constEnd()) {
        return it.value();
    }
    const int count = columns(key).size();
    if (count == 0) {
        m_error = QStringLiteral("no table %1").arg(key);
        return nullptr;
    }
    // One placeholder per column: `info` gets VALUES (?) and `banner` gets VALUES (?,?).
    QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?";
    for (int i = 1; i < count; ++i) {
        sql += ",?";
    }
    sql += ")";
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return nullptr;
    }
    m_statements.insert(key, s);
    return s;
}

void CatalogueWriter::insert(const char *table, std::initializer_list<QVariant> values) {
    sqlite3_stmt *s = m_db ? statement(table) : nullptr;
    if (!s) {
        return;
    }
    // SQLite numbers parameters from 1. A list shorter than the table leaves the trailing columns
    // NULL, as the bindings are cleared after each row.
    int index = 1;
    for (const QVariant &v : values) {
        if (v.isNull()) {
            sqlite3_bind_null(s, index);
        } else {
            // Types not listed go in as text through toString(); a column with numeric affinity
            // then converts text that looks like a number.
            switch (static_cast<int>(v.type())) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::Bool:
                    sqlite3_bind_int64(s, index, v.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(s, index, v.toDouble());
                    break;
                default: {
                    const QByteArray text = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `text`
                    // is gone before sqlite3_step runs.
                    sqlite3_bind_text(s, index, text.constData(), text.size(), SQLITE_TRANSIENT);
                }
            }
        }
        ++index;
    }
    if (sqlite3_step(s) != SQLITE_DONE && m_error.isEmpty()) {
        m_error = QStringLiteral("insert into %1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // A stepped statement must be reset before it can be bound again. The error message is read
    // above, before this.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// Returns false without an open database, so a second call also fails. After a failed insert it
// still builds the indexes and commits, which means a file exists even when the result is false.
bool CatalogueWriter::finish() {
    if (!m_db) {
        return false;
    }
    for (sqlite3_stmt *s : qAsConst(m_statements)) {
        sqlite3_finalize(s);
    }
    // Keeps the destructor from finalizing the same statements again.
    m_statements.clear();
    bool ok = m_error.isEmpty();
    // Created after the rows, so each index is built in one pass instead of being updated on each
    // insert.
    for (const char *sql : kIndexes) {
        ok = exec(sql) && ok;
    }
    ok = exec("COMMIT") && ok;
    sqlite3_close(m_db);
    m_db = nullptr;
    return ok;
}
