/*
 * Gives a short-lived SQLite connection its own name in Qt's registry and removes it afterwards.
 * The constructor records a failure as text instead of throwing, so callers check isOpen() before
 * using the database. toCatalogue() does that check itself and returns null.
 */
#include "backendconnection.h"

#include "offlinestorage.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

namespace {
// Atomic because connections may be created in several threads at once, and equal names would
// replace each other in Qt's registry.
QAtomicInteger<quint64> connectionCounter;
}

BackendConnection::BackendConnection(const QString &databaseFile, bool readOnly)
    : m_connectionName(QStringLiteral("nevk-backend-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!QFileInfo(databaseFile).isFile()) {
        m_error = QStringLiteral("no such file: ") + databaseFile;
        return;
    }
    m_database.setDatabaseName(databaseFile);
    if (readOnly) {
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!m_database.open()) {
        m_error = m_database.lastError().text();
    }
}

BackendConnection::~BackendConnection() {
    m_database.close();
    // The member must let go of its handle first; otherwise Qt finds the connection still in use
    // when it is removed.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<BackendConnection> BackendConnection::toCatalogue(const QString &logicalName, const QString &user) {
    const QString file = OfflineStorage::databaseFileOf(logicalName);
    auto connection = std::make_unique<BackendConnection>(file);
    if (!connection->isOpen()) {
        qWarning().noquote() << user + QStringLiteral(": cannot open the catalogue") << file << connection->errorText();
        return nullptr;
    }
    return connection;
}
