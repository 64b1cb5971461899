#include "documentfiles.h"

#include "app/desktop.h"
#include "app/paths.h"
#include "app/settings.h"
#include "downloadqueue.h"
#include "serverpath.h"
#include "storage/backendconnection.h"
#include "sync/reachability.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QVariant>

DocumentFiles::DocumentFiles(DownloadQueue *queue, std::function<QString()> catalogueFile, QObject *parent)
    : QObject(parent), m_queue(queue), m_catalogueFile(std::move(catalogueFile)) {}

void DocumentFiles::openFile(const QString &fid, const QString &filename) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    qDebug().noquote().nospace() << "Attempt open file: " << filename;
    const int mode = settings.value("typeLoadFiles").toInt();
    if (mode == 2) {
        const QUrl url = ServerPath::serverUrl(filename, "open document");
        if (!url.isValid()) {
            Q_EMIT fileNotFoundOnDisk();
            return;
        }
        openExternally(url);
        return;
    }
    const QString local = ServerPath::localCopy(filename, "open document");
    if (local.isEmpty()) {
        Q_EMIT fileNotFoundOnDisk();
        return;
    }
    const bool exists = QFileInfo::exists(local);
    if (!exists && settings.value("typeLoadFiles").toInt() == 1) {
        m_queue->addToQueue(fid, filename, DownloadQueue::typeOpenDocument);
        return;
    }
    if (exists) {
        openExternally(QUrl::fromLocalFile(QDir::cleanPath(local)));
        return;
    }
    Q_EMIT fileNotFoundOnDisk();
}

bool DocumentFiles::fileExists(const QString &filename) const {
    const QString local = ServerPath::localCopy(filename, "file exists");
    return !local.isEmpty() && QFileInfo::exists(local);
}

void DocumentFiles::loadAllFiles() {
    if (!checkInternet()) {
        Q_EMIT statusRequested(QStringLiteral("Интернет-подключение отсутствует"));
        Q_EMIT loadAllFilesFinished();
        return;
    }
    qDebug() << "Start download all files!!!";
    const QString catalogue = m_catalogueFile();
    struct Row {
        QString fid;
        QString filename;
        QString url;
        qint64 size;
    };
    QList<Row> rows;
    {
        BackendConnection connection(catalogue);
        if (!connection.isOpen()) {
            return;
        }
        QSqlQuery query(connection.database());
        if (!query.exec(QStringLiteral("SELECT * FROM files;"))) {
            return;
        }
        while (query.next()) {
            rows.append({query.value("file_id").toString(), query.value("filename").toString(),
                         query.value("url").toString(), query.value("size").toLongLong()});
        }
    }
    // The rows are read first: queueing tests reachability, which lets other work run meanwhile
    // (downloads ending, the user stopping the bulk download).
    m_queue->beginBulkQueueing();
    for (const Row &row : rows) {
        if (!m_queue->isBulkQueueing()) {
            break;
        }
        const QString document = "/f/" + row.fid + "/" + row.filename;
        const QString local = ServerPath::localCopy(document, "download all");
        if (local.isEmpty() || QFileInfo::exists(local) || row.size == 0) {
            continue;
        }
        // The file is fetched from where its row says and stored where the catalogue keeps it:
        // both must be the same place, in the document area.
        if (QUrl::fromPercentEncoding(row.url.toUtf8()) != document) {
            qWarning().noquote().nospace() << "Refused file row (download all): " << row.fid << " " << row.url;
            continue;
        }
        if (m_queue->addToQueue(row.fid, row.url, DownloadQueue::typeFile)) {
            m_queue->countBulkFile(row.fid, row.size);
        }
    }
    m_queue->endBulkQueueing();
}
