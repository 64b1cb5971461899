#pragma once

#include "filedownloader.h"
#include "queuedfiles.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <functional>

// The one queue of files fetched from the catalogue server's file area. Entries are
// [fid, server file name, kind], keyed and started in ascending fid order (text order) through
// the download worker, up to the deployment's parallelDownloads at a time; the catalogue archive
// and the program installer download alone, with nothing beside them. When an entry's download
// ends it is dispatched by its kind, removed, and the next ones started. The number of entries
// left (those in progress counted) goes to the status text.
//
// The status refresh tests reachability, which runs a nested event loop: a completion can be
// handled, and nextLoadFile() run, inside addToQueue() or nextLoadFile(). Each operation
// therefore finishes its changes to the queue before it refreshes the status.
class DownloadQueue : public QObject {
    Q_OBJECT
public:
    enum Kind { typeCatalogue = 1, typeOpenDocument = 2, typeFile = 3, typeProgram = 4 };

    // The worker is not owned; its downloadFinish() drives nextLoadFile().
    explicit DownloadQueue(FileDownloader *downloader, QObject *parent = nullptr);

    // The entries as [fid, file name, kind] lists, made on each call (for the tests and the UI's
    // views); the queue holds them in a compacter form.
    QMap<QString, QVariant> queue() const;
    int queueSize() const { return m_queue.size(); }
    // The entry in progress that started first; empty when none is.
    QVariantList currentItem() const { return m_running.isEmpty() ? QVariantList() : m_running.first().entry; }
    // The entries in progress, in the order they started, with the URL each is fetched from.
    struct Running {
        QVariantList entry;
        QUrl url;
    };
    const QList<Running> &running() const { return m_running; }
    bool loadAllActive() const { return m_loadAllActive; }
    void setLoadAllActive(bool active) { m_loadAllActive = active; }

    // A bulk download queues its files between these two calls. Downloads that end meanwhile
    // (inside the reachability tests) do not count as the bulk download's end, and
    // stopLoadFiles() ends the queueing: isBulkQueueing() then turns false.
    void beginBulkQueueing();
    void endBulkQueueing();
    bool isBulkQueueing() const { return m_bulkQueueing; }
    FileDownloader *downloader() const { return m_downloader; }

    // Adds an entry unless its fid is queued already or its file name is not acceptable for its
    // kind, logs it and refreshes the status; starts nothing. True when it was added.
    bool addToQueue(const QString &fid, const QString &filename, int type);
    // A file the bulk download queued, with the size its catalogue row gives: it counts towards
    // the bulk download's progress.
    void countBulkFile(const QString &fid, qint64 size);
    // Adds and counts a file of the bulk download whose name has passed isAcceptable() as a
    // typeFile already, unless its fid is queued; starts nothing and reports nothing (see
    // reportBulkSlice()). True when it was added.
    bool addBulkFile(const QString &fid, const QString &filename, qint64 size);
    // The status and progress after a slice of addBulkFile() calls.
    void reportBulkSlice();
    // The bulk download's progress: files and bytes (by the catalogue's sizes) of those queued.
    struct BulkProgress {
        int files = 0;
        int filesDone = 0;
        qint64 bytes = 0;
        qint64 bytesDone = 0;
    };
    const BulkProgress &bulkProgress() const { return m_bulk; }
    // The catalogue size of a file the bulk download queued; -1 for any other.
    qint64 bulkFileSize(const QString &fid) const {
        const auto queued = m_queue.find(fid);
        return queued == m_queue.end() ? -1 : queued->bulkSize();
    }
    // Whether a server file name may be downloaded as this kind: every name must be safe and lie
    // in the file area "/f/"; the catalogue archive and the program installer must lie in
    // "/f/rest/", the archive with the suffix ".zip" (in any case).
    static bool isAcceptable(const QString &filename, int type);
    // The same below `dataRoot`, the data directory as the caller read it (see ServerPath).
    static bool isAcceptable(const QString &filename, int type, const QString &dataRoot);
    // Starts the next entries, in order, while fewer than parallelDownloads are in progress;
    // true when the queue is not empty. While starts are held, nothing is started (the queue is
    // still being filled).
    bool checkExecute();
    void setStartsHeld(bool held) { m_startsHeld = held; }
    // Refreshes the status and starts what may start (entries are dispatched as their
    // downloads end).
    void nextLoadFile();
    // Drops every entry. Plain files in progress are cancelled (nothing of them is kept); a
    // document to open, the catalogue archive or the installer under way still ends and is
    // dispatched.
    void stopLoadFiles();
    // Sets the status text from the queue's size (unless `announce` is false, which leaves an
    // error text in place) and emits the finished signals when it is empty (loadCustomFilesFinished()
    // only when `signalEnd`).
    void refreshQueueStatus(bool announce = true, bool signalEnd = true);

    // What happens to a downloaded catalogue archive (given its local path and the validators
    // of its answer; false when it was not installed), to an archive the server says has not
    // changed (a conditional request answered 304) and to a downloaded program installer
    // (false when it failed its check and was not started).
    using CatalogueHandler = std::function<bool(const QString &, const DownloadValidators &)>;
    void setCatalogueHandler(CatalogueHandler handler) { m_catalogueHandler = std::move(handler); }
    void setCatalogueUnchangedHandler(std::function<void()> handler) {
        m_catalogueUnchangedHandler = std::move(handler);
    }
    void setProgramHandler(std::function<bool(const QString &)> handler) { m_programHandler = std::move(handler); }

Q_SIGNALS:
    void statusRequested(const QString &text);
    // The entry in progress changed (one started, or the one in progress ended), or the bulk
    // download's figures did.
    void progressChanged();
    void loadAllFilesFinished();
    void loadCustomFilesFinished();

private:
    // Returns false when the entry ended in an error whose status text must stay.
    bool dispatch(int type, const QString &filename, const FileDownloader::Outcome &outcome);
    // The worker ended the download of `outcome.url`: its entry is dispatched and removed.
    void finishDownload(const FileDownloader::Outcome &outcome);
    void start(const QVariantList &entry);
    static bool isAlone(int type) { return type == typeCatalogue || type == typeProgram; }

    static QVariantList entryOf(const QueuedFiles::Entry &queued) {
        return {queued.fid(), queued.filename(), queued.type()};
    }

    FileDownloader *m_downloader;
    QueuedFiles m_queue;
    // Handed to the worker and not ended yet, in the order they started.
    QList<Running> m_running;
    bool m_loadAllActive = false;
    bool m_bulkQueueing = false;
    bool m_bulkRanEmpty = false;
    bool m_startsHeld = false;
    quint64 m_refreshGeneration = 0;
    // Files the bulk download counted that had been downloaded before it counted them.
    QSet<QString> m_bulkCountedOutside;
    BulkProgress m_bulk;
    CatalogueHandler m_catalogueHandler;
    std::function<void()> m_catalogueUnchangedHandler;
    std::function<bool(const QString &)> m_programHandler;
};
