/*
 * Remembers which archive the catalogue was installed from, as at most one row in a small SQLite
 * file of its own. Each call opens a Store, which brings the schema up to date, runs its queries
 * there and drops the connection again, so only the counter for connection names outlives a call.
 * Both calls look for the file first, so that neither a question nor an empty record creates it.
 */
#include "downloadrecords.h"

#include "app/paths.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int kSchemaVersion = 1;

// Qt registers connections by name, and adding a name again replaces the one in use, so each Store
// takes a number of its own.
QAtomicInteger<quint64> connectionCounter;

// A connection of its own for one use, the schema brought up to date.
class Store {
public:
    Store() : m_name(QStringLiteral("nevk-downloads-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(DownloadRecords::filePath());
        m_ok = m_db.open() && migrate();
        if (!m_ok) {
            qWarning().noquote() << "The download records cannot be used:" << m_db.lastError().text();
        }
    }
    // The order matters: Qt warns that a connection is still in use if its name is removed while a
    // handle or query refers to it. The callers declare their queries after the Store, so these
    // are destroyed first.
    ~Store() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_ok; }
    QSqlDatabase &database() { return m_db; }

private:
    bool migrate() {
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            return false;
        }
        const int version = query.value(0).toInt();
        // A new file reads 0 and gets its table below; a store of a later version is used as it
        // stands.
        if (version >= kSchemaVersion) {
            return true;
        }
        // Table and version number are committed together, so a failed step leaves the old version
        // and the next opening tries again.
        m_db.transaction();
        const bool ok = query.exec(QStringLiteral(
                            "CREATE TABLE IF NOT EXISTS catalogue_archive (catalogue TEXT PRIMARY KEY, url TEXT NOT "
                            "NULL, etag TEXT NOT NULL, last_modified TEXT NOT NULL, total_size INTEGER NOT NULL)")) &&
                        query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        return ok ? m_db.commit() : (m_db.rollback(), false);
    }

    QString m_name;
    QSqlDatabase m_db;
    bool m_ok = false;
};

}  // namespace

namespace DownloadRecords {

QString filePath() {
    return databasesDirectory() + QLatin1String(kFileName);
}

bool storeCatalogueArchive(const QString &catalogueBase, const QString &url, const DownloadValidators &validators) {
    if (validators.isEmpty() && !QFileInfo::exists(filePath())) {
        return true;  // nothing to record, nothing to forget
    }
    Store store;
    if (!store.isOpen()) {
        return false;
    }
    QSqlDatabase &db = store.database();
    db.transaction();
    QSqlQuery query(db);
    // Clearing and inserting share the transaction: if the insert fails, the rollback brings the
    // earlier record back. With empty validators only the clearing is committed.
    bool ok = query.exec(QStringLiteral("DELETE FROM catalogue_archive"));
    if (ok && !validators.isEmpty()) {
        ok = query.prepare(QStringLiteral(
            "INSERT INTO catalogue_archive (catalogue, url, etag, last_modified, total_size) VALUES (?, ?, ?, "
            "?, ?)"));
        query.addBindValue(catalogueBase);
        query.addBindValue(url);
        query.addBindValue(validators.etag);
        query.addBindValue(validators.lastModified);
        query.addBindValue(validators.totalSize);
        ok = ok && query.exec();
    }
    if (!ok || !db.commit()) {
        qWarning().noquote() << "The archive of the catalogue could not be recorded:" << query.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

DownloadValidators catalogueArchive(const QString &catalogueBase) {
    DownloadValidators validators;
    if (!QFileInfo::exists(filePath())) {
        return validators;  // asking makes no store
    }
    Store store;
    if (!store.isOpen()) {
        return validators;
    }
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("SELECT etag, last_modified, total_size FROM catalogue_archive WHERE catalogue = ?"));
    query.addBindValue(catalogueBase);
    // No matching row gives the same empty validators as a store that did not open; the caller
    // cannot tell the two apart.
    if (query.exec() && query.next()) {
        validators.etag = query.value(0).toString();
        validators.lastModified = query.value(1).toString();
        validators.totalSize = query.value(2).toLongLong();
    }
    return validators;
}

}  // namespace DownloadRecords
