/*
 * Pages through a catalogue's files table by rowid on a worker thread, tests each row, and passes
 * the wanted ones through m_ready to the thread that calls take(). m_mutex guards that buffer and
 * the three flags. A full buffer puts the worker to sleep until take() empties it, while take()
 * itself never waits for rows: finding none, it asks for filesReady(). The flags for ended and
 * stopped are not reset, so one object serves one scan.
 */
#include "bulkfilescan.h"

#include "downloadqueue.h"
#include "serverpath.h"
#include "storage/backendconnection.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QVariant>

namespace {

constexpr int kChunkRows = 2000;
// Judged rows handed over at once; the taker is woken when enough wait for a slice of its own
// (each slice the taker runs refreshes the window), and no more are kept waiting.
constexpr int kHandOverRows = 256;
constexpr int kWakeRows = 2048;
// Must not be below kWakeRows, or the scan would sleep on a full buffer before waking a waiting
// taker.
constexpr int kMostWaiting = 8192;

}  // namespace

bool BulkFileScan::readRows(QSqlDatabase &database, qint64 afterRowId, int limit, QVector<Row> *rows,
                            qint64 *lastRowId) {
    rows->clear();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT _rowid_ AS bulk_row_id, * FROM files WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?"));
    query.addBindValue(afterRowId);
    query.addBindValue(limit);
    if (!query.exec()) {
        qWarning().noquote() << "Download all: cannot read the files table of" << database.databaseName()
                             << query.lastError().text();
        return false;
    }
    const QSqlRecord record = query.record();
    const int rowId = record.indexOf(QStringLiteral("bulk_row_id"));
    const int fid = record.indexOf(QStringLiteral("file_id"));
    const int filename = record.indexOf(QStringLiteral("filename"));
    const int url = record.indexOf(QStringLiteral("url"));
    const int size = record.indexOf(QStringLiteral("size"));
    rows->reserve(limit);
    // With no row left, lastRowId keeps the caller's value.
    while (query.next()) {
        *lastRowId = query.value(rowId).toLongLong();
        rows->append({query.value(fid).toString(), query.value(filename).toString(), query.value(url).toString(),
                      query.value(size).toLongLong()});
    }
    return true;
}

bool BulkFileScan::wanted(const Row &row, const QString &dataRoot) {
    if (row.size == 0) {
        return false;
    }
    // The file is fetched from where its row says and stored where the catalogue keeps it: both
    // must be the same place, in the document area. The checks that look at the disk come last.
    const QString document = "/f/" + row.fid + "/" + row.filename;
    // For example, fid 12, filename "a b.pdf" and URL "/f/12/a%20b.pdf" agree once the URL is
    // decoded; the raw URL differs from the document name, so isSafe() below judges the decoded
    // name too.
    if (QUrl::fromPercentEncoding(row.url.toUtf8()) != document) {
        qWarning().noquote().nospace() << "Refused file row (download all): " << row.fid << " " << row.url;
        return false;
    }
    // A URL without escapes is the document's name itself: the queue's rule judges both at once.
    return (row.url == document || ServerPath::isSafe(document, "download all", dataRoot)) &&
           DownloadQueue::isAcceptable(row.url, DownloadQueue::typeFile, dataRoot) &&
           !QFileInfo::exists(dataRoot + document);
}

BulkFileScan::BulkFileScan(QObject *parent) : QObject(parent) {}

BulkFileScan::~BulkFileScan() {
    {
        // The lock is released before the wait below, since the worker needs it to see m_stopped.
        // Only handOver() looks at that flag, so judging goes on until the next hand-over.
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_taken.wakeAll();
    }
    if (m_thread) {
        m_thread->wait();
    }
}

void BulkFileScan::start(const QString &catalogue, qint64 afterRowId, const QString &dataRoot) {
    m_thread.reset(QThread::create([this, catalogue, afterRowId, dataRoot] { scan(catalogue, afterRowId, dataRoot); }));
    m_thread->start();
}

bool BulkFileScan::take(QVector<Row> *rows) {
    QMutexLocker lock(&m_mutex);
    if (m_ready.isEmpty()) {
        // Set under the same lock as the emptiness test, so no hand-over can slip between them
        // unannounced.
        m_takerWaits = !m_ended;
        return !m_ended;
    }
    if (rows->isEmpty()) {
        rows->swap(m_ready);
    } else {
        *rows += m_ready;
        m_ready.clear();
    }
    m_taken.wakeAll();
    return true;
}

void BulkFileScan::scan(const QString &catalogue, qint64 afterRowId, const QString &dataRoot) {
    BackendConnection connection(catalogue);
    if (!connection.isOpen()) {
        qWarning().noquote() << "Download all: cannot open" << catalogue << connection.errorText();
        end();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    QVector<Row> rows;
    QVector<Row> judged;
    qint64 lastRowId = afterRowId;
    int read = 0;
    bool more = true;
    while (more && readRows(connection.database(), lastRowId, kChunkRows, &rows, &lastRowId)) {
        // A short read is the last: 2500 rows take reads of 2000 and 500, while 4000 need a third,
        // empty one. A failed read also ends the loop, and the rows judged before it are still
        // handed over.
        more = rows.size() == kChunkRows;
        read += rows.size();
        for (const Row &row : qAsConst(rows)) {
            if (wanted(row, dataRoot)) {
                judged.append(row);
            }
            if (judged.size() >= kHandOverRows && !handOver(&judged)) {
                return;
            }
        }
    }
    if (handOver(&judged)) {
        qDebug().noquote().nospace() << "Download all: " << read << " more rows of the files list read and judged in "
                                     << timer.elapsed() << " ms";
        end();
    }
}

bool BulkFileScan::handOver(QVector<Row> *judged) {
    QMutexLocker lock(&m_mutex);
    while (!m_stopped && m_ready.size() >= kMostWaiting) {
        m_taken.wait(&m_mutex);
    }
    if (m_stopped) {
        return false;
    }
    m_ready += *judged;
    judged->clear();
    // Fewer rows than this wait silently until more arrive or end() signals. Clearing the flag
    // gives one signal per empty take(). The mutex is held here, so a slot calling take() must run
    // through a queued connection.
    if (m_takerWaits && m_ready.size() >= kWakeRows) {
        m_takerWaits = false;
        Q_EMIT filesReady();
    }
    return true;
}

void BulkFileScan::end() {
    QMutexLocker lock(&m_mutex);
    // Rows may still be waiting: take() gives them out first and returns false only after that.
    m_ended = true;
    if (m_takerWaits) {
        m_takerWaits = false;
        Q_EMIT filesReady();
    }
}
