#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <memory>

class QSqlDatabase;
class QThread;

// The rows of a catalogue's `files` list that a bulk download fetches: those with a size whose
// document name is safe, whose URL is that document's own place, and that have no local copy yet.
// Judging a row looks at the disk several times, so a large catalogue's list is read and judged
// on a thread of its own and handed over, in the list's order, to the thread that started the
// scan while it takes them. The judged rows wait for it in a bounded buffer: the scan never
// holds more than a few thousand at a time.
class BulkFileScan : public QObject {
    Q_OBJECT
public:
    struct Row {
        QString fid;
        QString filename;
        QString url;
        qint64 size = 0;
    };

    // Reads the next `limit` rows after `afterRowId` in storage order (the order "SELECT * FROM
    // files" returns) into `rows`, and the last one's rowid into `lastRowId`. False when the
    // table cannot be read (logged).
    static bool readRows(QSqlDatabase &database, qint64 afterRowId, int limit, QVector<Row> *rows, qint64 *lastRowId);
    // Whether the bulk download fetches the row's file, judged below `dataRoot` (the data
    // directory); a row refused for its names is logged.
    static bool wanted(const Row &row, const QString &dataRoot);

    explicit BulkFileScan(QObject *parent = nullptr);
    // Stops the scan and waits for its thread.
    ~BulkFileScan() override;

    // Reads and judges the catalogue's rows after `afterRowId` on the scan's thread.
    void start(const QString &catalogue, qint64 afterRowId, const QString &dataRoot);
    // Appends the rows judged wanted so far to `rows`. False once the scan has ended and every
    // row has been taken; when it gives nothing and returns true, filesReady() follows.
    bool take(QVector<Row> *rows);

Q_SIGNALS:
    // Wanted rows (or the scan's end) wait to be taken after a take() that found none.
    void filesReady();

private:
    void scan(const QString &catalogue, qint64 afterRowId, const QString &dataRoot);
    // Hands the judged rows over, waiting while the buffer is full; false once stopped.
    bool handOver(QVector<Row> *judged);
    void end();

    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    QWaitCondition m_taken;
    QVector<Row> m_ready;
    bool m_ended = false;
    bool m_stopped = false;
    // The taker found nothing and waits for filesReady().
    bool m_takerWaits = false;
};
