#pragma once

#include "bulkfilescan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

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
    ~DocumentFiles() override;

    void openFile(const QString &fid, const QString &filename);
    bool fileExists(const QString &filename) const;
    void loadAllFiles();

Q_SIGNALS:
    void statusRequested(const QString &text);
    void fileNotFoundOnDisk();
    void loadAllFilesFinished();

private:
    // Queues rows for a slice of time: first those of the first read, judged here, then those
    // the scan has judged. Schedules the next slice, waits for the scan, or ends the queueing.
    void queueBulkRows();
    void scheduleSlice();
    void endBulkRows();

    DownloadQueue *m_queue;
    std::function<QString()> m_catalogueFile;
    QElapsedTimer m_bulkStarted;
    // The first read of the files list, judged on this thread; then the rows the scan judged.
    QVector<BulkFileScan::Row> m_bulkRows;
    int m_nextBulkRow = 0;
    bool m_bulkRowsJudged = false;
    // Reads and judges the rest of a list longer than one read.
    std::unique_ptr<BulkFileScan> m_scan;
    // A bulk download is being queued (its slices still to come); the number of the latest.
    bool m_bulkRunning = false;
    quint64 m_bulkRun = 0;
    bool m_sliceScheduled = false;
    // The files are more than one read: they are queued in slices of time.
    bool m_bulkInSlices = false;
};
