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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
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
    if (m_bulkRunning) {
        qDebug() << "The documents are still being queued";
        return;
    }
    qDebug() << "Start download all files!!!";
    m_bulkStarted.start();
    m_bulkCatalogue = m_catalogueFile();
    m_bulkLastRowId = 0;
    m_bulkRowsLeft = true;
    if (!readBulkRows()) {
        return;
    }
    // A catalogue whose files fit in one read is queued before this returns, as it always was;
    // a larger one in slices of time between the window's events.
    m_bulkInSlices = m_bulkRowsLeft;
    m_bulkRunning = true;
    m_queue->beginBulkQueueing();
    if (m_bulkInSlices) {
        // Downloads wait for the whole list, so that they go in the queue's order.
        m_queue->setStartsHeld(true);
        qDebug() << "Queueing the documents between the window's events";
    }
    queueBulkRows();
}

// Reads the next rows of the files table into m_bulkRows, a chunk at a time in storage order
// (the order "SELECT * FROM files" returns), so that neither the read nor the catalogue's
// connection holds up the window. False when the catalogue or its table cannot be read.
bool DocumentFiles::readBulkRows() {
    constexpr int kChunkRows = 2000;
    m_bulkRows.clear();
    m_nextBulkRow = 0;
    BackendConnection connection(m_bulkCatalogue);
    if (!connection.isOpen()) {
        return false;
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT _rowid_ AS bulk_row_id, * FROM files WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?"));
    query.addBindValue(m_bulkLastRowId);
    query.addBindValue(kChunkRows);
    if (!query.exec()) {
        qWarning().noquote() << "Download all: cannot read the files table of" << m_bulkCatalogue
                             << query.lastError().text();
        return false;
    }
    const QSqlRecord record = query.record();
    const int rowId = record.indexOf(QStringLiteral("bulk_row_id"));
    const int fid = record.indexOf(QStringLiteral("file_id"));
    const int filename = record.indexOf(QStringLiteral("filename"));
    const int url = record.indexOf(QStringLiteral("url"));
    const int size = record.indexOf(QStringLiteral("size"));
    while (query.next()) {
        m_bulkLastRowId = query.value(rowId).toLongLong();
        m_bulkRows.append({query.value(fid).toString(), query.value(filename).toString(), query.value(url).toString(),
                           query.value(size).toLongLong()});
    }
    m_bulkRowsLeft = m_bulkRows.size() == kChunkRows;
    return true;
}

void DocumentFiles::queueBulkRows() {
    // About two frames' worth of work at a time.
    constexpr qint64 kSliceNs = 25 * 1000 * 1000;
    QElapsedTimer slice;
    slice.start();
    int queued = 0;
    while ((!m_bulkInSlices || slice.nsecsElapsed() < kSliceNs) && m_queue->isBulkQueueing()) {
        if (m_nextBulkRow >= m_bulkRows.size() && (!m_bulkRowsLeft || !readBulkRows() || m_bulkRows.isEmpty())) {
            m_bulkRowsLeft = false;
            break;
        }
        const BulkRow &row = m_bulkRows.at(m_nextBulkRow++);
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
        // In slices, the files are reported a slice at a time; a catalogue of one read as it
        // always was, each file with its line and status.
        const bool added = m_bulkInSlices ? m_queue->addQuietly(row.fid, row.url, DownloadQueue::typeFile)
                                          : m_queue->addToQueue(row.fid, row.url, DownloadQueue::typeFile);
        if (added) {
            m_queue->countBulkFile(row.fid, row.size);
            ++queued;
        }
    }
    if (m_bulkInSlices && queued > 0) {
        // One line and one status refresh a slice: a catalogue may list hundreds of thousands.
        qDebug().noquote().nospace() << "Download all: " << queued << " files added for download, "
                                     << m_queue->queueSize() << " in the queue";
        m_queue->refreshQueueStatus();
    }
    if ((m_nextBulkRow < m_bulkRows.size() || m_bulkRowsLeft) && m_queue->isBulkQueueing()) {
        QTimer::singleShot(0, this, &DocumentFiles::queueBulkRows);
        return;
    }
    endBulkRows();
}

void DocumentFiles::endBulkRows() {
    if (m_bulkInSlices) {
        qDebug().noquote().nospace() << "Download all: queueing ended after " << m_bulkStarted.elapsed() << " ms, "
                                     << m_queue->queueSize() << " in the queue";
    }
    m_bulkRows.clear();
    m_bulkRows.squeeze();
    m_nextBulkRow = 0;
    m_bulkRowsLeft = false;
    m_bulkRunning = false;
    m_queue->endBulkQueueing();
    if (m_bulkInSlices) {
        m_bulkInSlices = false;
        m_queue->setStartsHeld(false);
        m_queue->checkExecute();
    }
}
