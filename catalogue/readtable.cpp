/*
 * Runs one SQL statement against an open SQLite handle and copies its whole result into memory.
 * Control goes through preparing, checking and binding the values, naming the columns and stepping
 * through the rows; a failure at any stage returns early with the error text set. The success flag
 * is set only after the last row, so a partly read table never passes for a complete one.
 */
#include "readtable.h"

#include "storage/sqlitebinding.h"

#include <memory>
#include <sqlite3.h>

ReadTable readTable(sqlite3 *db, const QString &statement, const QVariantList &values) {
    ReadTable table;
    if (!db) {
        table.error = QStringLiteral("no catalogue is open");
        return table;
    }
    sqlite3_stmt *raw = nullptr;
    // The length is in bytes, two per UTF-16 unit: 10 characters give 20. Text with only blanks or
    // a comment prepares without an error but yields no statement, hence the null check.
    if (sqlite3_prepare16_v2(db, statement.utf16(), statement.size() * int(sizeof(QChar)), &raw, nullptr) !=
            SQLITE_OK ||
        !raw) {
        table.error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        return table;
    }
    // From here on each return finalizes the statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> query(raw, sqlite3_finalize);
    // SQLite reads an unbound parameter as NULL, so too few values would run and give wrong rows
    // without an error.
    if (sqlite3_bind_parameter_count(raw) != values.size()) {
        table.error =
            QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(sqlite3_bind_parameter_count(raw));
        return table;
    }
    for (int i = 0; i < values.size(); ++i) {
        // Parameters count from 1, the list from 0.
        if (bindAsSqlDriver(raw, i + 1, values.at(i)) != SQLITE_OK) {
            table.error = QString::fromUtf8(sqlite3_errmsg(db));
            return table;
        }
    }
    const int count = sqlite3_column_count(raw);
    for (int i = 0; i < count; ++i) {
        // named as Qt's SQLite driver names a column: without double quotes, after the last dot
        QString name = QString::fromUtf8(sqlite3_column_name(raw, i)).remove(QLatin1Char('"'));
        // "p.title" becomes "title"; without a dot lastIndexOf gives -1, so the name is kept
        // whole.
        table.columns << name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    }
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(raw, i)) {
                case SQLITE_INTEGER:
                    row[i] = static_cast<qlonglong>(sqlite3_column_int64(raw, i));
                    break;
                case SQLITE_FLOAT:
                    row[i] = sqlite3_column_double(raw, i);
                    break;
                case SQLITE_TEXT: {
                    // UTF-8 decodes much faster here than SQLite converts to UTF-16; a text that is
                    // not valid UTF-8 is left to SQLite, whose conversion Qt's driver gives.
                    QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, i)),
                                                     sqlite3_column_bytes(raw, i));
                    // A genuine U+FFFD in valid text also lands here, which costs only time.
                    if (text.contains(QChar::ReplacementCharacter)) {
                        text = QString::fromUtf16(static_cast<const ushort *>(sqlite3_column_text16(raw, i)),
                                                  sqlite3_column_bytes16(raw, i) / int(sizeof(ushort)));
                    }
                    row[i] = text;
                } break;
                case SQLITE_BLOB:
                    row[i] = QByteArray(static_cast<const char *>(sqlite3_column_blob(raw, i)),
                                        sqlite3_column_bytes(raw, i));
                    break;
                // NULL leaves the cell the invalid QVariant it was created as.
                default:
                    break;
            }
        }
        table.rows.append(std::move(row));
    }
    // The loop also ends on errors, such as a locked database.
    if (step != SQLITE_DONE) {
        table.error = QString::fromUtf8(sqlite3_errmsg(db));
        return table;
    }
    table.ok = true;
    return table;
}
