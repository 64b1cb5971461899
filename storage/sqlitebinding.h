#pragma once

#include <QVariant>

struct sqlite3_stmt;

// Binds a value to the statement's parameter (from 1) as Qt's SQLite driver binds it, so a
// statement run straight on SQLite finds what the same statement run through the driver (and so
// through LocalStorage) finds: null, bytes as a blob, integers, reals, and anything else as its
// text. Returns SQLite's status.
int bindAsSqlDriver(sqlite3_stmt *statement, int index, const QVariant &value);
