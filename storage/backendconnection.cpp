#include "backendconnection.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

namespace {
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
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}
