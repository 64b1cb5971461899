#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

// Writes a catalogue database: creates every table the program reads, then takes rows table by
// table through prepared statements inside one transaction, and adds the indexes at the end.
class CatalogueWriter {
public:
    CatalogueWriter() = default;
    ~CatalogueWriter();
    CatalogueWriter(const CatalogueWriter &) = delete;
    CatalogueWriter &operator=(const CatalogueWriter &) = delete;

    // Replaces any file at `path` with an empty catalogue and starts the transaction.
    bool open(const QString &path);
    // Appends one row; the values follow the table's column order (see columns()).
    void insert(const char *table, std::initializer_list<QVariant> values);
    // Commits, adds the indexes and closes. False when any statement failed on the way.
    bool finish();

    QString error() const { return m_error; }
    // The column names of a catalogue table, in their order.
    static QStringList columns(const QString &table);
    static QStringList tables();

private:
    bool exec(const char *sql);
    sqlite3_stmt *statement(const char *table);

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    QString m_error;
};
