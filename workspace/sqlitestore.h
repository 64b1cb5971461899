#pragma once

#include <QSqlDatabase>
#include <QString>

// The common ground of the program's own SQLite stores in the offline storage directory: a
// connection of the store's own, a descriptor beside the file (so the cleaning at start keeps
// it), the schema version in PRAGMA user_version, and writes in transactions that report why
// they failed.
class SqliteStore {
public:
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;

    bool isOpen() const { return m_open; }
    QString lastError() const { return m_error; }

protected:
    // `name` is the logical name (the file is its MD5 + ".sqlite"), `description` the descriptor's.
    SqliteStore(const QString &name, const QString &description);
    ~SqliteStore();

    static QString fileOf(const QString &name);
    // Opens the file and migrates it from its version up to `version` with `migrate(from)`,
    // which runs inside a transaction. A file of a newer version is not touched.
    template <typename Migrate>
    void open(const QString &file, int version, Migrate migrate) {
        const int found = openFile(file);
        if (found < 0) {
        } else if (found > version) {
            m_error = QStringLiteral("schema version %1 is newer than this program's %2").arg(found).arg(version);
        } else if (found == version) {
            m_open = true;
        } else if (begin()) {
            m_open = migrate(found) && execute(QStringLiteral("PRAGMA user_version = %1").arg(version)) && commit();
            if (!m_open) {
                rollback();
            }
        }
        if (!m_open) {
            logNotOpened(file);
        }
    }

    // Deletes the row of `table` (a name of the store's own, never the user's) with that id, and
    // what refers to it, in a transaction of its own.
    bool deleteRow(const QString &table, qint64 id);
    // Runs one statement; false (with the error kept) when it failed.
    bool execute(const QString &sql);
    bool fail(const QString &what, const QString &error);
    bool begin();
    bool commit();
    void rollback();

    QSqlDatabase m_db;
    QString m_error;

private:
    int openFile(const QString &file);
    void logNotOpened(const QString &file) const;

    QString m_name;
    QString m_description;
    QString m_connectionName;
    bool m_open = false;
};
