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

namespace {

// Rows of the files list read at once; a list of one read is queued at once.
constexpr int kBulkReadRows = 2000;

}  // namespace

DocumentFiles::DocumentFiles(DownloadQueue *queue, std::function<QString()> catalogueFile, QObject *parent)
    : QObject(parent), m_queue(queue), m_catalogueFile(std::move(catalogueFile)) {}

DocumentFiles::~DocumentFiles() = default;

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
        Q_EMIT statusRequested(offlineStatus());
        Q_EMIT loadAllFilesFinished();
        return;
    }
    if (m_bulkRunning) {
        qDebug() << "The documents are still being queued";
        return;
    }
    qDebug() << "Start download all files!!!";
    m_bulkStarted.start();
    const QString catalogue = m_catalogueFile();
    qint64 lastRowId = 0;
    {
        BackendConnection connection(catalogue);
        if (!connection.isOpen() ||
            !BulkFileScan::readRows(connection.database(), 0, kBulkReadRows, &m_bulkRows, &lastRowId)) {
            return;
        }
    }
    m_nextBulkRow = 0;
    m_bulkRowsJudged = false;
    // A catalogue whose files fit in one read is queued before this returns, as it always was;
    // a larger one in slices of time between the window's events, the rest of its list read and
    // judged meanwhile on the scan's thread.
    m_bulkInSlices = m_bulkRows.size() == kBulkReadRows;
    m_bulkRunning = true;
    ++m_bulkRun;
    m_queue->beginBulkQueueing();
    if (m_bulkInSlices) {
        // Downloads wait for the whole list, so that they go in the queue's order.
        m_queue->setStartsHeld(true);
        qDebug() << "Queueing the documents between the window's events";
        m_scan = std::make_unique<BulkFileScan>();
        BulkFileScan *scan = m_scan.get();
        connect(scan, &BulkFileScan::filesReady, this, [this, scan] {
            if (m_scan.get() == scan) {
                scheduleSlice();
            }
        });
        m_scan->start(catalogue, lastRowId, dataDirectory());
    }
    queueBulkRows();
}

void DocumentFiles::scheduleSlice() {
    if (!m_sliceScheduled) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_sliceScheduled = false;
            if (m_bulkRunning) {
                queueBulkRows();
            }
        });
    }
}

void DocumentFiles::queueBulkRows() {
    const quint64 run = m_bulkRun;
    // About two frames' worth of work at a time.
    constexpr qint64 kSliceNs = 25 * 1000 * 1000;
    QElapsedTimer slice;
    slice.start();
    const QString dataRoot = dataDirectory();
    int queued = 0;
    // What the last take() from the scan said: rows may still come, none have come yet.
    bool more = true;
    bool waiting = false;
    while ((!m_bulkInSlices || slice.nsecsElapsed() < kSliceNs) && m_queue->isBulkQueueing()) {
        if (m_nextBulkRow >= m_bulkRows.size()) {
            m_bulkRows.clear();
            m_nextBulkRow = 0;
            if (!m_bulkRowsJudged && m_scan) {
                // The first read is queued before loadAllFiles() returns; the scan's rows after it.
                m_bulkRowsJudged = true;
                break;
            }
            m_bulkRowsJudged = true;
            more = m_scan && m_scan->take(&m_bulkRows);
            waiting = more && m_bulkRows.isEmpty();
            if (m_bulkRows.isEmpty()) {
                break;
            }
        }
        const BulkFileScan::Row &row = m_bulkRows.at(m_nextBulkRow++);
        if (!m_bulkRowsJudged && !BulkFileScan::wanted(row, dataRoot)) {
            continue;
        }
        // In slices, the files are reported a slice at a time; a catalogue of one read as it
        // always was, each file with its line and status.
        if (m_bulkInSlices) {
            queued += m_queue->addBulkFile(row.fid, row.url, row.size) ? 1 : 0;
        } else if (m_queue->addToQueue(row.fid, row.url, DownloadQueue::typeFile)) {
            m_queue->countBulkFile(row.fid, row.size);
        }
    }
    if (queued > 0) {
        // One line and one status refresh a slice: a catalogue may list hundreds of thousands.
        qDebug().noquote().nospace() << "Download all: " << queued << " files added for download, "
                                     << m_queue->queueSize() << " in the queue";
        m_queue->reportBulkSlice();
        if (run != m_bulkRun || !m_bulkRunning) {
            return;  // ended, or begun again, inside the status refresh's internet test
        }
    }
    if (!m_queue->isBulkQueueing() || !more) {
        endBulkRows();
    } else if (!waiting) {
        scheduleSlice();
    }
    // Otherwise the scan has judged nothing new yet: its filesReady() brings the next slice.
}

void DocumentFiles::endBulkRows() {
    if (m_bulkInSlices) {
        qDebug().noquote().nospace() << "Download all: queueing ended after " << m_bulkStarted.elapsed() << " ms, "
                                     << m_queue->queueSize() << " in the queue";
    }
    m_scan.reset();
    m_bulkRows.clear();
    m_bulkRows.squeeze();
    m_nextBulkRow = 0;
    m_bulkRunning = false;
    m_queue->endBulkQueueing();
    if (m_bulkInSlices) {
        m_bulkInSlices = false;
        m_queue->setStartsHeld(false);
        m_queue->checkExecute();
    }
}
