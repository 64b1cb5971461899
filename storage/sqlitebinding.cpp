/*
 * Picks the SQLite bind call from the type a QVariant holds, so that each value gets the storage
 * class the Qt driver would give it.
 */
#include "sqlitebinding.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

int bindAsSqlDriver(sqlite3_stmt *statement, int index, const QVariant &value) {
    // Tested before the type, so a null QString binds as NULL and not as an empty text.
    if (value.isNull()) {
        return sqlite3_bind_null(statement, index);
    }
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as the local buffer is gone before the
            // statement runs.
            return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        }
        case QMetaType::Bool:
        case QMetaType::Int:
            return sqlite3_bind_int(statement, index, value.toInt());
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(statement, index, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(statement, index, value.toDouble());
        default: {
            const QString text = value.toString();
            // The length counts bytes, not characters: "abc" passes 6.
            return sqlite3_bind_text16(statement, index, text.utf16(), text.size() * int(sizeof(QChar)),
                                       SQLITE_TRANSIENT);
        }
    }
}
