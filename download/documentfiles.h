#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class DownloadQueue;

// The local document cache as the screens use it: open a document (from the local copy, after
// downloading it, or from the server in the browser, as the "typeLoadFiles" setting says), tell
// whether a local copy exists, and queue every document of the catalogue that has none. A large
// catalogue is queued a slice at a time between the window's events, so the window never waits
// for the whole list.
class DocumentFiles : public QObject {
    Q_OBJECT
public:
    // `catalogueFile` gives the installed catalogue's database file when asked.
    DocumentFiles(DownloadQueue *queue, std::function<QString()> catalogueFile, QObject *parent = nullptr);

    void openFile(const QString &fid, const QString &filename);
    bool fileExists(const QString &filename) const;
    void loadAllFiles();

Q_SIGNALS:
    void statusRequested(const QString &text);
    void fileNotFoundOnDisk();
    void loadAllFilesFinished();

private:
    struct BulkRow {
        QString fid;
        QString filename;
        QString url;
        qint64 size;
    };
    // Queues the rows from m_nextBulkRow on for a slice of time; schedules the next slice or ends
    // the queueing.
    void queueBulkRows();
    bool readBulkRows();
    void endBulkRows();

    DownloadQueue *m_queue;
    std::function<QString()> m_catalogueFile;
    QString m_bulkCatalogue;
    QElapsedTimer m_bulkStarted;
    QVector<BulkRow> m_bulkRows;
    int m_nextBulkRow = 0;
    qint64 m_bulkLastRowId = 0;
    bool m_bulkRowsLeft = false;
    // A bulk download is being queued (its slices still to come).
    bool m_bulkRunning = false;
    // The files are more than one read: they are queued in slices of time.
    bool m_bulkInSlices = false;
};
