#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class BasketExport;
class DocumentFiles;
class DownloadProgress;
class DownloadQueue;
class FileDownloader;
class Sync;

// The one backend object the UI reaches for everything that is not a plain catalogue query: the
// status line, the synchronisation questions to the server, the download queue, the product
// documents, the basket spreadsheet and the program's self-update. It builds the backend object
// graph (download worker, installer with its server client) and forwards to the classes that do
// the work: DownloadQueue, DocumentFiles, Sync, BasketExport, SelfUpdate.
class FileManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ getStatus WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QString dbName READ dbName NOTIFY dbChanged)
    Q_PROPERTY(int typeCatalogue MEMBER typeCatalogue CONSTANT)
    Q_PROPERTY(int typeOpenDocument MEMBER typeOpenDocument CONSTANT)
    Q_PROPERTY(int typeProgram MEMBER typeProgram CONSTANT)
    Q_PROPERTY(int periodDay MEMBER periodDay CONSTANT)
    Q_PROPERTY(int periodWeek MEMBER periodWeek CONSTANT)
    Q_PROPERTY(int periodMonth MEMBER periodMonth CONSTANT)
    Q_PROPERTY(int periodQuarter MEMBER periodQuarter CONSTANT)
    // The progress of the catalogue or installer download, or of a bulk download (DownloadProgress).
    Q_PROPERTY(QObject *transfer READ transfer CONSTANT)

public:
    const int typeCatalogue = 1;
    const int typeOpenDocument = 2;
    const int typeProgram = 4;
    const int periodDay = 1;
    const int periodWeek = 2;
    const int periodMonth = 3;
    const int periodQuarter = 4;
    // Plain file: nothing happens after its download.
    static constexpr int typeFile = 3;

    explicit FileManager(QObject *parent = nullptr);
    ~FileManager() override;

    // The status setter: always emits statusChanged(), also for an unchanged text.
    void setStatus(const QString &text);
    QString dbName() const;

    // The queue's state (read-only views for the installer and the tests).
    QMap<QString, QVariant> queue() const;  // made on each call
    int queueSize() const;
    QVariantList currentItem() const;
    bool loadAllActive() const;

    FileDownloader *downloader() const { return m_downloader; }
    // Whether "Загрузить все файлы" is still putting the catalogue's documents into the queue.
    bool isQueueingAllFiles() const;
    QObject *transfer() const;
    Sync *sync() const { return m_sync; }

    // Whether the update of the thresholds table is due: `lastUpdate` and `now` in milliseconds
    // since the epoch, `period` the "updatePeriod" code. Returns the log line's text (empty when
    // not due) and fills `elapsedSeconds`.
    static QString autoUpdateReason(int period, quint64 lastUpdate, quint64 now, qint32 *elapsedSeconds = nullptr);

Q_SIGNALS:
    void statusChanged();
    void dbChanged();
    void fileNotFoundOnDisk();
    void foundNewApp();
    void appIsNew();
    void basketSave();
    void loadAllFilesFinished();
    void loadCustomFilesFinished();
    // The reconciliation after an install removed cached documents: screens that show which
    // documents have a local copy look again.
    void documentsReconciled();

public Q_SLOTS:
    void nextLoadFile();
    void newDb();

public:
    Q_INVOKABLE void openFile(const QString &fid, const QString &filename);
    Q_INVOKABLE QString getCurrentPath() const;
    Q_INVOKABLE void addToQueue(const QString &fid, const QString &filename, int type);
    Q_INVOKABLE void addToQueue(const QString &fid, const QString &filename);
    Q_INVOKABLE bool checkExecute();
    Q_INVOKABLE QString getStatus() const;
    Q_INVOKABLE bool firstLoad() const;
    Q_INVOKABLE void getSyncInfoDb();
    Q_INVOKABLE void getSyncInfoApp();
    Q_INVOKABLE void getLastUpdate();
    Q_INVOKABLE void getBasket();
    Q_INVOKABLE void loadAllFiles();
    Q_INVOKABLE void stopLoadFiles();
    Q_INVOKABLE void updateApp();
    Q_INVOKABLE void checkAutoUpdate();
    Q_INVOKABLE bool fileExists(const QString &filename) const;
    Q_INVOKABLE QString getCurrentBasket() const;
    Q_INVOKABLE void deleteOldFiles();
    // The status bar's cross: stops the catalogue or installer download in progress (what has
    // arrived is kept to resume; the status says "Обновление отменено"), or else the bulk
    // download (as stopLoadFiles()).
    Q_INVOKABLE void cancelTransfer();

private:
    FileDownloader *m_downloader = nullptr;
    DownloadQueue *m_queue = nullptr;
    DownloadProgress *m_progress = nullptr;
    Sync *m_sync = nullptr;
    QString m_status;
    BasketExport *m_basketExport = nullptr;
    DocumentFiles *m_documents = nullptr;
    // Files older than this were left by an earlier run.
    QDateTime m_startedAt;
};
