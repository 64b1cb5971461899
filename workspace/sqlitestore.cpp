/*
 * Carries the connection, descriptor, schema version and transaction work that a derived store
 * builds on. openFile() hands back the schema version found in the file, or -1, and open() decides
 * from it whether to migrate. Writes run between begin() and commit(), and a failing statement
 * leaves its reason in m_error through fail().
 */
#include "sqlitestore.h"

#include "storage/offlinestorage.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Makes each connection name unique: addDatabase() with a name already in use would replace that
// connection.
QAtomicInteger<quint64> connectionCounter;

}  // namespace

SqliteStore::SqliteStore(const QString &name, const QString &description)
    : m_name(name)
    , m_description(description)
    , m_connectionName(QStringLiteral("nevk-%1-%2").arg(name).arg(connectionCounter.fetchAndAddRelaxed(1))) {}

SqliteStore::~SqliteStore() {
    m_db.close();
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member is
    // emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString SqliteStore::fileOf(const QString &name) {
    return OfflineStorage::databasePath(OfflineStorage::baseName(name));
}

int SqliteStore::openFile(const QString &file) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(file);
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return -1;
    }
    // Without it the cleaning at start (every .sqlite without a descriptor is removed) would take
    // the store away.
    const QFileInfo info(file);
    const QString descriptor = info.path() + "/" + info.completeBaseName() + ".ini";
    if (!QFileInfo::exists(descriptor)) {
        QSaveFile out(descriptor);
        const QString text =
            QStringLiteral("[General]\nName=%1\nVersion=0.1\nDescription=%2\nEstimatedSize=100\nDriver=QSQLITE")
                .arg(m_name, m_description);
        // A failed descriptor is only logged; the store still opens.
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
            qWarning().noquote() << "No descriptor written beside" << file;
        }
    }
    QSqlQuery pragma(m_db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A newly created file reports 0, so open() migrates it from 0.
    if (!pragma.exec(QStringLiteral("PRAGMA user_version")) || !pragma.next()) {
        m_error = pragma.lastError().text();
        return -1;
    }
    return pragma.value(0).toInt();
}

void SqliteStore::logNotOpened(const QString &file) const {
    qWarning().noquote() << "Store" << m_name << file << "not opened:" << m_error;
}

bool SqliteStore::execute(const QString &sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql)) {
        return fail(sql.left(40), q.lastError().text());
    }
    return true;
}

bool SqliteStore::deleteRow(const QString &table, qint64 id) {
    if (!m_open || !begin()) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table));
    q.addBindValue(id);
    if (!q.exec()) {
        // The text is taken before rollback(), which may change the last error.
        const QString error = q.lastError().text();
        rollback();
        return fail(QStringLiteral("delete"), error);
    }
    return commit();
}

bool SqliteStore::fail(const QString &what, const QString &error) {
    m_error = error;
    qWarning().noquote() << "Store" << m_name + ":" << what << "failed:" << error;
    return false;
}

bool SqliteStore::begin() {
    if (!m_db.transaction()) {
        return fail(QStringLiteral("begin"), m_db.lastError().text());
    }
    return true;
}

bool SqliteStore::commit() {
    if (!m_db.commit()) {
        const QString error = m_db.lastError().text();
        rollback();
        return fail(QStringLiteral("commit"), error);
    }
    // After a successful write lastError() no longer shows an older failure.
    m_error.clear();
    return true;
}

void SqliteStore::rollback() {
    m_db.rollback();
}
