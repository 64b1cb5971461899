/*
 * Keeps, in a small SQLite file, which archive the installed catalogue came from, and answers
 * later questions about it. Each public call that needs the store builds a Store on the stack,
 * which opens a connection, brings the schema up to date and drops the connection again when the
 * call returns. No connection therefore outlives a call, and the state shared between calls is the
 * file and the counter that keeps connection names apart. Both calls look for the file first, so
 * that neither creates it without having something to record.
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

// 1: both validators required; 2: either may be missing (NULL), as a server may send only one.
constexpr int kSchemaVersion = 2;

// NULL for a validator the server did not send.
QVariant orNull(const QString &text) {
    // A QVariant that has the string type but no value is null and is bound as SQL NULL, whereas
    // an empty QString could be stored as ''.
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

// Qt keeps connection names in one registry for the process, and adding a name twice replaces the
// earlier connection. Only distinct numbers matter here, so relaxed ordering is enough.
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
    // Qt wants no handle or query left on a connection when it is removed, so m_db is reset first.
    // Callers declare their QSqlQuery after the Store, so it is destroyed before this runs.
    ~Store() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_ok; }
    QSqlDatabase &database() { return m_db; }

private:
    // A new file reports user_version 0 and gets the current table straight away. Version 1 is
    // copied into a new table, since SQLite cannot lift NOT NULL from an existing column, and
    // NULLIF turns its '' into NULL. A store of a higher version is used as it stands.
    bool migrate() {
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            return false;
        }
        const int version = query.value(0).toInt();
        if (version >= kSchemaVersion) {
            return true;
        }
        // Each step in one transaction with the version it reaches: a store left by a run that
        // ended halfway is at the version before.
        m_db.transaction();
        bool ok = true;
        if (version < 1) {
            ok = query.exec(QStringLiteral(
                "CREATE TABLE catalogue_archive (catalogue TEXT PRIMARY KEY, url TEXT NOT NULL, etag TEXT, "
                "last_modified TEXT, total_size INTEGER NOT NULL)"));
        } else {
            ok = query.exec(QStringLiteral(
                     "CREATE TABLE catalogue_archive_2 (catalogue TEXT PRIMARY KEY, url TEXT NOT NULL, etag TEXT, "
                     "last_modified TEXT, total_size INTEGER NOT NULL)")) &&
                 query.exec(QStringLiteral("INSERT INTO catalogue_archive_2 SELECT catalogue, url, NULLIF(etag, ''), "
                                           "NULLIF(last_modified, ''), total_size FROM catalogue_archive")) &&
                 query.exec(QStringLiteral("DROP TABLE catalogue_archive")) &&
                 query.exec(QStringLiteral("ALTER TABLE catalogue_archive_2 RENAME TO catalogue_archive"));
        }
        ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        if (!ok) {
            qWarning().noquote() << "The download records could not be brought to version" << kSchemaVersion << ":"
                                 << query.lastError().text();
        }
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

// The table holds at most one row after a successful call: all rows are deleted, then one is
// inserted if there are validators. Empty validators therefore just clear an existing store.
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
    bool ok = query.exec(QStringLiteral("DELETE FROM catalogue_archive"));
    if (ok && !validators.isEmpty()) {
        ok = query.prepare(QStringLiteral(
            "INSERT INTO catalogue_archive (catalogue, url, etag, last_modified, total_size) VALUES (?, ?, ?, "
            "?, ?)"));
        query.addBindValue(catalogueBase);
        query.addBindValue(url);
        query.addBindValue(orNull(validators.etag));
        query.addBindValue(orNull(validators.lastModified));
        query.addBindValue(validators.totalSize);
        ok = ok && query.exec();
    }
    // A commit is tried only if every statement succeeded. The rollback brings back the deleted
    // row, so a failed call leaves the former record in force.
    if (!ok || !db.commit()) {
        qWarning().noquote() << "The archive of the catalogue could not be recorded:" << query.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// An unusable store and a catalogue without a row both give default validators, so the caller
// cannot tell them apart. A NULL column reads back as an empty string.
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
    if (query.exec() && query.next()) {
        validators.etag = query.value(0).toString();
        validators.lastModified = query.value(1).toString();
        validators.totalSize = query.value(2).toLongLong();
    }
    return validators;
}

}  // namespace DownloadRecords
