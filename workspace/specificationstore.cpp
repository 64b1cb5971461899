/*
 * Stores specifications in an SQLite file: a header row each, its catalogue rows and its free
 * lines in tables of their own, plus one row for the current state. Opening the file runs the
 * schema steps through migrate(), and operations that find the store closed return an empty or
 * failed result. Writes run in a transaction, so a header and its rows are stored together or not
 * at all. The helpers insertRows() and writeFreeLines() start no transaction and count on their
 * caller's. Free lines under id 0 belong to the current specification, which has no header row.
 */
#include "specificationstore.h"

#include "app/paths.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const kLogicalName = "specifications";
// Fixed width with the largest unit first, so the text sorts in time order and SQL can use ORDER
// BY changed directly. It carries neither milliseconds nor a time zone, so two saves within one
// second get equal text; the queries break such ties by id.
const char *const kTimeFormat = "yyyy-MM-ddTHH:mm:ss";

QString timeText(const QDateTime &moment) {
    return moment.toString(QString::fromLatin1(kTimeFormat));
}

// A null QString binds as NULL; the text columns are NOT NULL.
QString text(const QString &value) {
    return value.isNull() ? QStringLiteral("") : value;
}

// Text that does not fit the format gives an invalid QDateTime, not an error.
QDateTime timeOf(const QVariant &value) {
    return QDateTime::fromString(value.toString(), QString::fromLatin1(kTimeFormat));
}

// The column order is tied to the indexes in summaryOf(), and callers append their own WHERE or
// ORDER BY. SUM over no rows is NULL, and NULL plus a number is NULL, so each sum is coalesced to
// 0 before the addition. A row without a price adds nothing. For example, 2 pieces at 1000 and a
// free line of 3 at 500 give 2000 + 1500 = 3500, while the row count is 1, as free lines are not
// counted in it.
const char *const kSelectSummaries =
    "SELECT s.id, s.name, s.created, s.changed, s.catalogue_date, s.customer, s.note, s.cleared,"
    " (SELECT COUNT(*) FROM specification_row r WHERE r.specification_id = s.id),"
    " (SELECT COALESCE(SUM(r.price_value * r.quantity), 0) FROM specification_row r"
    "  WHERE r.specification_id = s.id)"
    " + (SELECT COALESCE(SUM(f.price_value * f.quantity), 0) FROM free_line f WHERE f.specification_id = s.id)"
    " FROM specification s";

SpecificationStore::Summary summaryOf(const QSqlQuery &q) {
    SpecificationStore::Summary s;
    s.id = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    s.created = timeOf(q.value(2));
    s.changed = timeOf(q.value(3));
    s.catalogueDate = q.value(4).toString();
    s.customer = q.value(5).toString();
    s.note = q.value(6).toString();
    s.cleared = q.value(7).toInt() != 0;
    s.rows = q.value(8).toInt();
    s.total = q.value(9).toLongLong();
    return s;
}

}  // namespace

// The lambda hands the schema work to migrate(), with the version to start from.
SpecificationStore::SpecificationStore(const QString &file)
    : SqliteStore(QString::fromLatin1(kLogicalName), QStringLiteral("SpecificationsDatabase")) {
    open(file, kSchemaVersion, [this](int from) { return migrate(from); });
}

QString SpecificationStore::defaultFile() {
    return fileOf(QString::fromLatin1(kLogicalName));
}

// Brings the schema up step by step from version `from`: 0 runs both blocks, 1 only the second,
// and 2 or more nothing. The first statement that fails ends the run with false. A further change
// belongs in a new block after these, since files already at version 2 skip both.
bool SpecificationStore::migrate(int from) {
    QStringList statements;
    // AUTOINCREMENT keeps SQLite from giving a deleted specification's id to a later one, so an
    // open_id remembered in current_state cannot come to mean another specification. The row
    // tables rely on ON DELETE CASCADE, which SQLite carries out only while foreign keys are
    // enabled on the connection.
    if (from < 1) {
        statements << QStringLiteral(
                          "CREATE TABLE IF NOT EXISTS specification ("
                          " id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
                          " name TEXT NOT NULL,"
                          " created TEXT NOT NULL,"
                          " changed TEXT NOT NULL,"
                          " catalogue_date TEXT NOT NULL DEFAULT '',"
                          " customer TEXT NOT NULL DEFAULT '',"
                          " note TEXT NOT NULL DEFAULT '',"
                          " cleared INTEGER NOT NULL DEFAULT 0)")
                   << QStringLiteral(
                          "CREATE TABLE IF NOT EXISTS specification_row ("
                          " specification_id INTEGER NOT NULL REFERENCES specification(id) ON DELETE CASCADE,"
                          " position INTEGER NOT NULL,"
                          " product_id INTEGER NOT NULL,"
                          " quantity INTEGER NOT NULL,"
                          " title TEXT NOT NULL,"
                          " measure TEXT NOT NULL,"
                          " price_value INTEGER NULL,"
                          " weight REAL NULL,"
                          " volume REAL NULL,"
                          " PRIMARY KEY (specification_id, position))");
    }
    // A NULL specification_id passes the foreign key check and no cascade reaches it, so the
    // current specification's lines outlive the deletion of any saved one. The CHECK on
    // current_state limits that table to a single row, which saveCurrent() overwrites.
    if (from < 2) {
        // Lines outside the catalogue; those of the current specification (the basket) have no
        // specification id.
        statements << QStringLiteral(
                          "CREATE TABLE IF NOT EXISTS free_line ("
                          " specification_id INTEGER NULL REFERENCES specification(id) ON DELETE CASCADE,"
                          " position INTEGER NOT NULL,"
                          " title TEXT NOT NULL,"
                          " measure TEXT NOT NULL,"
                          " quantity INTEGER NOT NULL,"
                          " price_value INTEGER NOT NULL)")
                   << QStringLiteral("CREATE INDEX IF NOT EXISTS free_line_of ON free_line (specification_id)");
        // What the current specification is: the saved one it came from, whether it has changed
        // since, and the catalogue its rows were last compared with (their marks and withdrawn rows).
        statements << QStringLiteral(
            "CREATE TABLE IF NOT EXISTS current_state ("
            " id INTEGER PRIMARY KEY CHECK (id = 1),"
            " open_id INTEGER NOT NULL DEFAULT 0,"
            " fingerprint TEXT NOT NULL DEFAULT '',"
            " checked_catalogue TEXT NOT NULL DEFAULT '',"
            " marks TEXT NOT NULL DEFAULT '{}',"
            " missing TEXT NOT NULL DEFAULT '[]')");
    }
    for (const QString &sql : statements) {
        if (!execute(sql)) {
            return false;
        }
    }
    return true;
}

// Cleared baskets are listed among the saved specifications and told apart by their cleared flag.
// An empty result can mean that nothing is saved, that the store is closed or that the query
// failed.
QVector<SpecificationStore::Summary> SpecificationStore::list() {
    QVector<Summary> result;
    if (!isOpen()) {
        return result;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QString::fromLatin1(kSelectSummaries) + " ORDER BY s.changed DESC, s.id DESC")) {
        fail(QStringLiteral("list"), q.lastError().text());
        return result;
    }
    while (q.next()) {
        result.append(summaryOf(q));
    }
    return result;
}

// Reads the header first, so an unknown id ends here with nullopt and a text in m_error instead of
// passing for a specification without rows.
std::optional<SpecificationStore::Specification> SpecificationStore::load(qint64 id) {
    if (!isOpen()) {
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(kSelectSummaries) + " WHERE s.id = ?");
    q.addBindValue(id);
    if (!q.exec()) {
        fail(QStringLiteral("load"), q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) {
        m_error = QStringLiteral("no specification %1").arg(id);
        return std::nullopt;
    }
    Specification spec;
    spec.summary = summaryOf(q);
    QSqlQuery rows(m_db);
    rows.setForwardOnly(true);
    rows.prepare(
        QStringLiteral("SELECT product_id, quantity, title, measure, price_value, weight, volume"
                       " FROM specification_row WHERE specification_id = ? ORDER BY position"));
    rows.addBindValue(id);
    if (!rows.exec()) {
        fail(QStringLiteral("load rows"), rows.lastError().text());
        return std::nullopt;
    }
    spec.rows.reserve(spec.summary.rows);
    while (rows.next()) {
        SpecificationRow row;
        row.productId = rows.value(0).toLongLong();
        row.quantity = rows.value(1).toLongLong();
        row.title = rows.value(2).toString();
        row.measure = rows.value(3).toString();
        // toLongLong() would turn NULL into 0, so NULL is kept as a null QVariant: a missing price
        // stays distinct from a price of 0. Weight and volume follow the same rule.
        row.priceValue = rows.value(4).isNull() ? QVariant() : QVariant(rows.value(4).toLongLong());
        row.weight = rows.value(5).isNull() ? QVariant() : QVariant(rows.value(5).toDouble());
        row.volume = rows.value(6).isNull() ? QVariant() : QVariant(rows.value(6).toDouble());
        spec.rows.append(row);
    }
    spec.freeLines = freeLines(id);
    return spec;
}

QVector<FreeLine> SpecificationStore::freeLines(qint64 id) {
    QVector<FreeLine> lines;
    if (!isOpen()) {
        return lines;
    }
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("SELECT title, measure, quantity, price_value FROM free_line WHERE specification_id IS ?"
                       " ORDER BY position"));
    // Id 0 becomes a typed NULL. The query compares with IS because `= NULL` matches no row in
    // SQL; IS works for ordinary ids as well.
    q.addBindValue(id == 0 ? QVariant(QVariant::LongLong) : QVariant(id));
    if (!q.exec()) {
        fail(QStringLiteral("free lines"), q.lastError().text());
        return lines;
    }
    while (q.next()) {
        FreeLine line;
        line.title = q.value(0).toString();
        line.measure = q.value(1).toString();
        line.quantity = q.value(2).toLongLong();
        line.priceValue = q.value(3).toLongLong();
        lines.append(line);
    }
    return lines;
}

// Replaces all the free lines of one specification, or of the current one for id 0, in a
// transaction of its own. The header's changed time is left as it was.
bool SpecificationStore::setFreeLines(qint64 id, const QVector<FreeLine> &lines) {
    if (!isOpen() || !begin()) {
        return false;
    }
    if (!writeFreeLines(id, lines)) {
        // The message is saved before rollback() and put back after it, so the failure that caused
        // the rollback stays the one reported.
        const QString error = m_error;
        rollback();
        m_error = error;
        return false;
    }
    return commit();
}

// Deletes the old lines and inserts the given ones, so an empty list simply clears them. The
// caller must have begun a transaction, or a failure halfway would leave the old lines gone and
// the new ones incomplete.
bool SpecificationStore::writeFreeLines(qint64 id, const QVector<FreeLine> &lines) {
    const QVariant key = id == 0 ? QVariant(QVariant::LongLong) : QVariant(id);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM free_line WHERE specification_id IS ?"));
    q.addBindValue(key);
    if (!q.exec()) {
        return fail(QStringLiteral("free lines"), q.lastError().text());
    }
    q.prepare(
        QStringLiteral("INSERT INTO free_line (specification_id, position, title, measure, quantity, price_value)"
                       " VALUES (?, ?, ?, ?, ?, ?)"));
    // Positions are numbered afresh from 1 in list order: after the second of three lines is
    // removed, the remaining two are written as 1 and 2. The prepared statement is reused, so each
    // pass binds all six values by index.
    for (int i = 0; i < lines.size(); ++i) {
        q.bindValue(0, key);
        q.bindValue(1, i + 1);
        q.bindValue(2, text(lines.at(i).title));
        q.bindValue(3, text(lines.at(i).measure));
        q.bindValue(4, lines.at(i).quantity);
        q.bindValue(5, lines.at(i).priceValue);
        if (!q.exec()) {
            return fail(QStringLiteral("free line %1").arg(i + 1), q.lastError().text());
        }
    }
    return true;
}

// Only inserts, with positions from 1. The id must have no rows yet, because (specification_id,
// position) is the primary key and a leftover row at position 1 would make the first insert fail.
bool SpecificationStore::insertRows(qint64 id, const QVector<SpecificationRow> &rows) {
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("INSERT INTO specification_row (specification_id, position, product_id, quantity, title,"
                       " measure, price_value, weight, volume) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows.size(); ++i) {
        const SpecificationRow &row = rows.at(i);
        q.bindValue(0, id);
        q.bindValue(1, i + 1);
        q.bindValue(2, row.productId);
        q.bindValue(3, row.quantity);
        q.bindValue(4, text(row.title));
        q.bindValue(5, text(row.measure));
        // A null value is bound as a NULL of the column's own type, the counterpart of the null
        // checks in load().
        q.bindValue(6, row.priceValue.isNull() ? QVariant(QVariant::LongLong) : row.priceValue);
        q.bindValue(7, row.weight.isNull() ? QVariant(QVariant::Double) : row.weight);
        q.bindValue(8, row.volume.isNull() ? QVariant(QVariant::Double) : row.volume);
        if (!q.exec()) {
            return fail(QStringLiteral("row %1").arg(i + 1), q.lastError().text());
        }
    }
    return true;
}

// Writes header, rows and free lines as one unit and returns the new id. Ids start at 1, which
// leaves 0 free to mean failure.
qint64 SpecificationStore::create(const Summary &summary, const QVector<SpecificationRow> &rows,
                                  const QVector<FreeLine> &freeLines) {
    if (!isOpen() || !begin()) {
        return 0;
    }
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("INSERT INTO specification (name, created, changed, catalogue_date, customer, note, "
                       "cleared) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // A valid created time is kept, otherwise the present moment is used; changed falls back to
    // that same value, so a new specification starts with both times equal.
    const QDateTime now = summary.created.isValid() ? summary.created : QDateTime::currentDateTime();
    q.addBindValue(text(summary.name));
    q.addBindValue(timeText(now));
    q.addBindValue(timeText(summary.changed.isValid() ? summary.changed : now));
    q.addBindValue(text(summary.catalogueDate));
    q.addBindValue(text(summary.customer));
    q.addBindValue(text(summary.note));
    q.addBindValue(summary.cleared ? 1 : 0);
    if (!q.exec()) {
        // The text is taken from the query before rollback(), and the failure is recorded after
        // it.
        const QString error = q.lastError().text();
        rollback();
        fail(QStringLiteral("create"), error);
        return 0;
    }
    const qint64 id = q.lastInsertId().toLongLong();
    if (!insertRows(id, rows) || !writeFreeLines(id, freeLines)) {
        const QString error = m_error;
        rollback();
        m_error = error;
        return 0;
    }
    // The id counts only once the commit has succeeded; before that the header could still be
    // undone.
    return commit() ? id : 0;
}

// Replaces the catalogue rows and updates the changed time and catalogue date; name, customer,
// note and created time stay. A null freeLines leaves the stored free lines alone, while a pointer
// to an empty list deletes them.
bool SpecificationStore::replaceRows(qint64 id, const QVector<SpecificationRow> &rows, const QString &catalogueDate,
                                     const QVector<FreeLine> *freeLines) {
    if (!isOpen() || !begin()) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE specification SET changed = ?, catalogue_date = ? WHERE id = ?"));
    q.addBindValue(timeText(QDateTime::currentDateTime()));
    q.addBindValue(text(catalogueDate));
    q.addBindValue(id);
    // An UPDATE that matches no row still succeeds in SQL, so the affected count is what reveals
    // an unknown id. The query then has no error of its own, hence the substitute text on the next
    // line.
    bool ok = q.exec() && q.numRowsAffected() == 1;
    QString error = ok ? QString() : (q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no such row"));
    if (ok) {
        // The old rows must go before insertRows() runs, as the new ones start again at position 1
        // and would collide with them on the primary key.
        QSqlQuery del(m_db);
        del.prepare(QStringLiteral("DELETE FROM specification_row WHERE specification_id = ?"));
        del.addBindValue(id);
        ok = del.exec();
        error = del.lastError().text();
    }
    if (ok) {
        ok = insertRows(id, rows) && (!freeLines || writeFreeLines(id, *freeLines));
        error = m_error;
    }
    if (!ok) {
        rollback();
        return fail(QStringLiteral("save"), error);
    }
    return commit();
}

// Also moves the changed time, so a renamed specification rises to the top of list().
bool SpecificationStore::rename(qint64 id, const QString &name) {
    if (!isOpen() || !begin()) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE specification SET name = ?, changed = ? WHERE id = ?"));
    q.addBindValue(text(name));
    q.addBindValue(timeText(QDateTime::currentDateTime()));
    q.addBindValue(id);
    if (!q.exec() || q.numRowsAffected() != 1) {
        const QString error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no such row");
        rollback();
        return fail(QStringLiteral("rename"), error);
    }
    return commit();
}

// Copies through load() and create(), keeping catalogue date, customer and note.
qint64 SpecificationStore::duplicate(qint64 id, const QString &name) {
    const auto spec = load(id);
    if (!spec) {
        return 0;
    }
    Summary copy = spec->summary;
    copy.name = name;
    // Invalid times make create() stamp the copy with the present moment. Dropping the cleared
    // flag turns a copied cleared basket into an ordinary specification, which the pruning in
    // keepCleared() does not touch.
    copy.created = QDateTime();
    copy.changed = QDateTime();
    copy.cleared = false;
    return create(copy, spec->rows, spec->freeLines);
}

// Deletes only the header row; its catalogue rows and free lines go through the cascades declared
// in migrate().
bool SpecificationStore::remove(qint64 id) {
    return deleteRow(QStringLiteral("specification"), id);
}

// Stores the basket as a cleared specification and prunes older ones in the same transaction, so
// an old basket is given up only if the new one is really kept.
qint64 SpecificationStore::keepCleared(const QVector<SpecificationRow> &rows, const QString &catalogueDate,
                                       const QDateTime &when, const QVector<FreeLine> &freeLines) {
    if (!isOpen() || !begin()) {
        return 0;
    }
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("INSERT INTO specification (name, created, changed, catalogue_date, cleared)"
                       " VALUES (?, ?, ?, ?, 1)"));
    q.addBindValue(QStringLiteral("Очищено ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    q.addBindValue(timeText(when));
    q.addBindValue(timeText(when));
    q.addBindValue(text(catalogueDate));
    bool ok = q.exec();
    QString error = q.lastError().text();
    const qint64 id = ok ? q.lastInsertId().toLongLong() : 0;
    if (ok) {
        ok = insertRows(id, rows) && writeFreeLines(id, freeLines);
        error = m_error;
    }
    if (ok) {
        // The basket just inserted counts towards the limit. With a limit of 3 and cleared ids 4,
        // 7, 9 and 12 in order of change, the inner query yields 12, 9 and 7, and 4 is deleted.
        // The order follows the changed time, so renaming a cleared entry makes it count as
        // recent.
        QSqlQuery prune(m_db);
        prune.prepare(
            QStringLiteral("DELETE FROM specification WHERE cleared = 1 AND id NOT IN (SELECT id FROM"
                           " specification WHERE cleared = 1 ORDER BY changed DESC, id DESC LIMIT ?)"));
        prune.addBindValue(kClearedKept);
        ok = prune.exec();
        error = prune.lastError().text();
    }
    if (!ok) {
        rollback();
        fail(QStringLiteral("keep cleared"), error);
        return 0;
    }
    return commit() ? id : 0;
}

// Before anything has been saved there is no row, and the default state is returned. The current
// free lines are not part of it; they are read with freeLines(0).
SpecificationStore::CurrentState SpecificationStore::loadCurrent() {
    CurrentState state;
    if (!isOpen()) {
        return state;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT open_id, fingerprint, checked_catalogue, marks, missing FROM current_state"
                               " WHERE id = 1"))) {
        fail(QStringLiteral("current state"), q.lastError().text());
        return state;
    }
    if (q.next()) {
        state.openId = q.value(0).toLongLong();
        state.fingerprint = q.value(1).toString();
        state.checkedCatalogue = q.value(2).toString();
        state.marks = q.value(3).toString();
        state.missing = SpecificationRow::listFromJson(q.value(4).toString());
    }
    return state;
}

// Replaces the single row as a whole, so the caller must pass the full state: a field left at its
// default overwrites the stored value.
bool SpecificationStore::saveCurrent(const CurrentState &state) {
    if (!isOpen() || !begin()) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("INSERT OR REPLACE INTO current_state (id, open_id, fingerprint, checked_catalogue, marks,"
                       " missing) VALUES (1, ?, ?, ?, ?, ?)"));
    q.addBindValue(state.openId);
    q.addBindValue(text(state.fingerprint));
    q.addBindValue(text(state.checkedCatalogue));
    // Empty marks are written as an empty JSON object, the same as the column's default, so the
    // column does not hold empty text.
    q.addBindValue(state.marks.isEmpty() ? QStringLiteral("{}") : state.marks);
    q.addBindValue(SpecificationRow::listToJson(state.missing));
    if (!q.exec()) {
        const QString error = q.lastError().text();
        rollback();
        return fail(QStringLiteral("current state"), error);
    }
    return commit();
}
