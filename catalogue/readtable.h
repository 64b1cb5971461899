#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

// The rows of one statement as SQLite gave them: integers as qlonglong, reals as double, texts,
// blobs as bytes, NULL as an invalid QVariant. Column names as the statement names them.
struct ReadTable {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    bool ok = false;
    QString error;

    int column(const QString &name) const { return columns.indexOf(name); }
};

// Runs a statement with its values bound as Qt's SQLite driver binds them; on a failure `ok` is
// false, `error` says why and `rows` holds the rows read before it. No connection: a failure.
ReadTable readTable(sqlite3 *db, const QString &statement, const QVariantList &values = {});
