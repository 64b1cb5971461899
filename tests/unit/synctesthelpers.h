#pragma once

// Small fixtures shared by the synchronisation and download tests: a deployment that points at
// nothing reachable, hand-made catalogue databases and zip archives.
#include "app/deployment.h"
#include "app/paths.h"
#include "storage/cataloguecheck.h"
#include "sync/reachability.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QUuid>
#include <QVariant>

#include <zip.h>

namespace SyncTest {

// A deployment without a reachable server or site: every reachability test says "offline".
inline void useOfflineDeployment() {
    QFile file(appDirectory() + "/deployment.ini");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "[server]\norigin=http://127.0.0.1:9\nreachabilityUrl=http://127.0.0.1:9/\n"
        "reachabilityTimeoutMs=2000\nreachabilityCacheMs=1\n");
    file.close();
    qputenv("NEVK_DEPLOYMENT", QFile::encodeName(file.fileName()));
    DeploymentSettings::reload();
    forgetInternetCheck();
}

inline void setApplicationNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("NEVK"));
    QCoreApplication::setApplicationName(QStringLiteral("NEVK app"));
}

// Removes everything the program made below the data directory.
inline void clearDataDirectory() {
    QDir(dataDirectory()).removeRecursively();
    QDir().mkpath(logsDirectory());
    QDir().mkpath(databasesDirectory());
}

struct FileRow {
    QString fileId;
    QString filename;
    qint64 size;
};

// A catalogue database with an `info` row and the given `files` rows; the other tables a
// catalogue has are there, empty.
inline bool makeCatalogue(const QString &path, const QString &date, const QList<FileRow> &files = {}) {
    const QString connectionName = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        ok = ok && query.exec("CREATE TABLE info (date TEXT)");
        ok = ok && query.prepare("INSERT INTO info (date) VALUES (?)");
        query.addBindValue(date);
        ok = ok && query.exec();
        ok = ok && query.exec(
                       "CREATE TABLE files (file_id INTEGER, url TEXT, filename TEXT, size INTEGER, size_str TEXT, "
                       "ext TEXT, title TEXT, file_category_id INTEGER, sort_order INTEGER)");
        for (const QString &table : CatalogueCheck::requiredTables()) {
            ok = ok && query.exec("CREATE TABLE IF NOT EXISTS " + table + " (id INTEGER)");
        }
        for (const FileRow &row : files) {
            ok = ok && query.prepare("INSERT INTO files (file_id, url, filename, size) VALUES (?, ?, ?, ?)");
            query.addBindValue(row.fileId);
            query.addBindValue("/f/" + row.fileId + "/" + row.filename);
            query.addBindValue(row.filename);
            query.addBindValue(row.size);
            ok = ok && query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

// Fills a catalogue made by makeCatalogue() with a few hundred kB of document rows, then writes
// garbage over pages in its second half: its date still reads (the `info` table lies in its
// first pages), but the rest is "database disk image is malformed".
inline bool brokenPagesCatalogue(const QString &path) {
    const QString connectionName = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        for (int i = 0; ok && i < 3000; ++i) {
            ok = query.exec(QStringLiteral("INSERT INTO files (file_id, url, filename, size) VALUES (%1, '/f/%1/a "
                                           "rather long document file name.pdf', 'a rather long document file "
                                           "name.pdf', 1234)")
                                .arg(100000 + i));
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    QFile file(path);
    if (!ok || !file.open(QIODevice::ReadWrite) || file.size() < 64 * 4096) {
        return false;
    }
    const qint64 pageSize = 4096;
    for (qint64 page = file.size() / pageSize / 2; page < file.size() / pageSize / 2 + 4; ++page) {
        file.seek(page * pageSize);
        file.write(QByteArray(int(pageSize), '\xA5'));
    }
    return true;
}

// A fresh database file made by these statements.
inline bool makeDatabase(const QString &path, const QStringList &statements) {
    QFile::remove(path);
    const QString connectionName = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &statement : statements) {
            ok = ok && QSqlQuery(db).exec(statement);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

struct ZipEntry {
    QString name;
    QByteArray data;     // used when sourceFile is empty
    QString sourceFile;  // a file whose bytes form the entry
};

// A zip archive with the entries in this order.
inline bool makeZip(const QString &path, const QList<ZipEntry> &entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    QList<QByteArray> keep;  // libzip reads the buffers when the archive is closed
    for (const ZipEntry &entry : entries) {
        zip_source_t *source = nullptr;
        if (entry.sourceFile.isEmpty()) {
            keep.append(entry.data);
            source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        } else {
            source = zip_source_file(archive, QFile::encodeName(entry.sourceFile).constData(), 0, -1);
        }
        if (!source || zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

inline QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Makes a directory unwritable while it lives: by its permissions, or, for a user whom
// permissions do not stop (root), by the file system's immutable flag.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const QString &path) : m_path(path) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        if (!isReadOnly()) {
            m_immutable = QProcess::execute("chattr", {"+i", m_path}) == 0;
        }
    }
    ~ReadOnlyDirectory() { restore(); }
    bool isReadOnly() const {
        QFile probe(m_path + "/.probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        return true;
    }
    void restore() {
        if (m_immutable) {
            QProcess::execute("chattr", {"-i", m_path});
            m_immutable = false;
        }
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString m_path;
    bool m_immutable = false;
};

}  // namespace SyncTest
