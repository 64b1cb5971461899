#include "documentreconciliation.h"

#include "storage/backendconnection.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// A small cache is listed once and each row looked up in the list; a fuller one is not held in
// memory: each row's copy is looked at on disk instead.
struct CachedCopies {
    bool complete = true;
    QHash<QString, qint64> sizes;  // by cleaned path
};

CachedCopies listCache(const QString &documents, int listedCopies) {
    CachedCopies cached;
    for (QDirIterator it(documents, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        if (cached.sizes.size() >= listedCopies) {
            cached.complete = false;
            cached.sizes.clear();
            break;
        }
        cached.sizes.insert(QDir::cleanPath(it.filePath()), it.fileInfo().size());
    }
    return cached;
}

}  // namespace

DocumentReconciliation::Result DocumentReconciliation::run(const QString &catalogue, const QString &documents,
                                                           const std::function<void()> &listed, int listedCopies) {
    Result result;
    BackendConnection connection(catalogue);
    qDebug().noquote().nospace() << "Open db: " << catalogue;
    if (!connection.isOpen()) {
        qDebug() << "Error open db";
        return result;
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);  // the catalogue may list hundreds of thousands of files
    if (!query.exec(QStringLiteral("SELECT * FROM files;"))) {
        qDebug() << "Error query";
        result.outcome = Outcome::QueryFailed;
        return result;
    }
    result.outcome = Outcome::Done;
    if (listed) {
        listed();
    }
    // A lexical check is enough here: the names come from the catalogue, and what is removed is
    // the entry in the cache itself, never what a link there would point to.
    const QString inside = QDir::cleanPath(documents) + "/";
    const CachedCopies cached = listCache(documents, listedCopies);
    const QSqlRecord columns = query.record();
    const int fileIdColumn = columns.indexOf("file_id");
    const int filenameColumn = columns.indexOf("filename");
    const int sizeColumn = columns.indexOf("size");
    QFileInfo copy;  // one stat a row: setFile() drops what it knew
    while (query.next()) {
        const QString fileId = query.value(fileIdColumn).toString();
        const QString filename = query.value(filenameColumn).toString();
        const qint64 size = query.value(sizeColumn).toLongLong();
        const QString cleaned = QDir::cleanPath(documents + fileId + "/" + filename);
        if (!cleaned.startsWith(inside) || cleaned.size() == inside.size() || filename.isEmpty()) {
            qWarning().noquote().nospace() << "Refused file name (reconciliation): " << fileId << "/" << filename;
            continue;
        }
        qint64 held = -1;
        if (cached.complete) {
            held = cached.sizes.value(cleaned, -1);
        } else {
            copy.setFile(cleaned);
            held = copy.isFile() ? copy.size() : -1;
        }
        if (held >= 0 && held != size) {
            qDebug().noquote().nospace() << "File " << filename << " " << held << " != " << size << " - remove!";
            if (QFile::remove(cleaned)) {
                ++result.removed;
            }
        }
    }
    return result;
}
