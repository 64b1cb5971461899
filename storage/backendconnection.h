#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

// A database connection of the backend's own, for one use in one thread: it gets a connection
// name no other user has, opens the file with the SQLite driver and removes the connection when
// it goes out of scope. The file is never created: a missing file does not open.
class BackendConnection {
public:
    explicit BackendConnection(const QString &databaseFile, bool readOnly = true);
    ~BackendConnection();

    // A read-only connection to the installed catalogue with that logical name, or null when it
    // cannot be opened; the failure is logged with `user` (who wanted it) in front.
    static std::unique_ptr<BackendConnection> toCatalogue(const QString &logicalName, const QString &user);

    BackendConnection(const BackendConnection &) = delete;
    BackendConnection &operator=(const BackendConnection &) = delete;

    bool isOpen() const { return m_database.isOpen(); }
    QSqlDatabase &database() { return m_database; }
    QString connectionName() const { return m_connectionName; }
    // Why the open failed, for the log.
    QString errorText() const { return m_error; }

private:
    QString m_connectionName;
    QSqlDatabase m_database;
    QString m_error;
};
