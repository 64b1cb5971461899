#include "documentreconciliation.h"

#include "storage/backendconnection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

DocumentReconciliation::Result DocumentReconciliation::run(const QString &catalogue, const QString &documents,
                                                           const std::function<void()> &listed) {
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
    // Each row's copy is looked up rather than the cache listed: a full cache of a large
    // catalogue would be held whole in memory, and a lookup of a missing file is cheap.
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
        copy.setFile(cleaned);
        if (copy.isFile() && copy.size() != size) {
            qDebug().noquote().nospace() << "File " << filename << " " << copy.size() << " != " << size << " - remove!";
            if (QFile::remove(cleaned)) {
                ++result.removed;
            }
        }
    }
    return result;
}
