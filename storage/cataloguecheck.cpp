/*
 * Puts a database file through a chain of checks on one read-only connection: that it opens, that
 * its pages are sound, that the needed tables exist and that a date is given. The first check to
 * fail ends the chain, and its words are the result; an empty string means that all of them
 * passed, so a caller tests for emptiness.
 */
#include "cataloguecheck.h"

#include "backendconnection.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace CatalogueCheck {

// Names here must be lower case: problem() folds the file's own names with toLower() before it
// looks these up.
const QStringList &requiredTables() {
    static const QStringList tables = {
        QStringLiteral("product_category"),
        QStringLiteral("product"),
        QStringLiteral("files"),
        QStringLiteral("file_category"),
        QStringLiteral("product_category_has_file"),
        QStringLiteral("product_has_file"),
        QStringLiteral("product_category_sphere"),
        QStringLiteral("product_category_func"),
        QStringLiteral("product_category_has_sphere"),
        QStringLiteral("product_category_has_func"),
        QStringLiteral("spec_group"),
        QStringLiteral("spec"),
        QStringLiteral("object_has_spec"),
        QStringLiteral("object_has_spec_description"),
        QStringLiteral("spec_values"),
        QStringLiteral("info"),
        QStringLiteral("banner"),
    };
    return tables;
}

QString problem(const QString &file) {
    BackendConnection connection(file, true);
    if (!connection.isOpen()) {
        return QStringLiteral("it does not open as a database: ") + connection.errorText();
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // quick_check reads every page and checks its structure (not the indexes' contents): what a
    // screen would otherwise meet as "database disk image is malformed".
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        return QStringLiteral("SQLite cannot check it: ") + query.lastError().text();
    }
    // A sound file gives the single row "ok"; other rows each describe a problem, and the first
    // three go into the message.
    QStringList damage;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok")) {
            damage << line;
        }
    }
    // next() is false at the end of the rows and on an error alike, so without this test a check
    // broken off halfway would pass as finding no damage.
    if (query.lastError().isValid()) {
        return QStringLiteral("SQLite cannot check it: ") + query.lastError().text();
    }
    if (!damage.isEmpty()) {
        return QStringLiteral("it is damaged: ") + damage.mid(0, 3).join(QStringLiteral("; "));
    }
    QSet<QString> tables;
    // A view serves as well as a table, since a SELECT reads both the same way.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"))) {
        return QStringLiteral("its tables cannot be listed: ") + query.lastError().text();
    }
    while (query.next()) {
        tables.insert(query.value(0).toString().toLower());
    }
    QStringList missing;
    for (const QString &table : requiredTables()) {
        if (!tables.contains(table)) {
            missing << table;
        }
    }
    if (!missing.isEmpty()) {
        return QStringLiteral("it has no table ") + missing.join(QStringLiteral(", "));
    }
    // Only the first row counts. A NULL date becomes an empty text and is refused like one of
    // blanks.
    if (!query.exec(QStringLiteral("SELECT date FROM info")) || !query.next() ||
        query.value(0).toString().trimmed().isEmpty()) {
        return QStringLiteral("it gives no date");
    }
    return QString();
}

}  // namespace CatalogueCheck
