/*
 * Joins the download queue, the catalogue sync, the document cache and the basket export behind
 * one object. Many calls are simply passed on to the part concerned; decided here are whether a
 * request may go out while offline, whether an automatic update is due, what a cancel applies to
 * and which leftover files are deleted. Signals of the queue and of DocumentFiles are forwarded,
 * and their status texts meet in setStatus(). A downloaded catalogue travels from the queue to
 * Sync, and a downloaded program to SelfUpdate, through handlers set in the constructor.
 */
#include "filemanager.h"

#include "app/about.h"
#include "app/paths.h"
#include "app/settings.h"
#include "basket/basketexport.h"
#include "catalogueunpacker.h"
#include "download/documentfiles.h"
#include "download/downloadprogress.h"
#include "download/downloadqueue.h"
#include "download/filedownloader.h"
#include "download/resumerecord.h"
#include "reachability.h"
#include "selfupdate.h"
#include "storage/downloadrecords.h"
#include "storage/offlinestorage.h"
#include "sync.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>

// m_startedAt is taken before anything else happens, because deleteOldFiles() uses it to tell
// files of this run from those of earlier ones.
FileManager::FileManager(QObject *parent) : QObject(parent), m_startedAt(QDateTime::currentDateTime()) {
    qDebug().noquote().nospace() << "Program started - " << currentDateStamp() + " " + currentTimeStamp();
    auto *about = new About;
    qDebug().noquote().nospace() << "OS - " << about->getOsVersion();
    qDebug().noquote().nospace() << "QT - " << about->getQtVersion();
    qDebug().noquote().nospace() << "App - " << about->getAppVersion();
    qDebug().noquote().nospace() << "Save file path: " << dataDirectory();
    setStatus(QStringLiteral("Загрузка программы"));

    // It gets no parent, so the destructor has to delete it by hand, after the queue and the
    // progress object that were given its pointer.
    m_downloader = new FileDownloader;
    m_downloader->saveFilePath = dataDirectory();
    m_queue = new DownloadQueue(m_downloader, this);
    connect(m_queue, &DownloadQueue::statusRequested, this, &FileManager::setStatus);
    connect(m_queue, &DownloadQueue::loadAllFilesFinished, this, &FileManager::loadAllFilesFinished);
    connect(m_queue, &DownloadQueue::loadCustomFilesFinished, this, &FileManager::loadCustomFilesFinished);
    // The handlers read m_sync when they are called, not when they are set, which is why Sync can
    // be created further down. None of them may run before the constructor has reached that point.
    m_queue->setCatalogueHandler([this](const QString &path, const DownloadValidators &validators) {
        return m_sync->installDownloadedArchive(path, validators);
    });
    m_queue->setCatalogueUnchangedHandler([this] { m_sync->archiveUnchanged(); });
    // Any outcome other than NotVerified is reported to the queue as success.
    m_queue->setProgramHandler(
        [](const QString &path) { return SelfUpdate::startUpdate(path) != SelfUpdate::Outcome::NotVerified; });
    m_queue->setLoadAllActive(false);
    m_progress = new DownloadProgress(m_queue, m_downloader, this);

    m_basketExport = new BasketExport(this);
    m_documents = new DocumentFiles(
        m_queue, [this] { return m_sync->dbPath(); }, this);
    connect(m_documents, &DocumentFiles::statusRequested, this, &FileManager::setStatus);
    connect(m_documents, &DocumentFiles::fileNotFoundOnDisk, this, &FileManager::fileNotFoundOnDisk);
    connect(m_documents, &DocumentFiles::loadAllFilesFinished, this, &FileManager::loadAllFilesFinished);

    m_sync = new Sync(this);
    // The window must not wait for the answer: the first call that needs it waits instead.
    startInternetCheck();
    delete about;
}

// The order is the reverse of the dependencies: the progress object was given the queue and the
// downloader, the queue was given the downloader. Left to QObject, the first two would be deleted
// only after this body, when the downloader is already gone.
FileManager::~FileManager() {
    delete m_progress;
    m_progress = nullptr;
    delete m_queue;
    m_queue = nullptr;
    delete m_downloader;
}

void FileManager::setStatus(const QString &text) {
    m_status = text;
    Q_EMIT statusChanged();
}

QString FileManager::getStatus() const {
    return m_status;
}

// Sync is created late in the constructor, so a null pointer is answered with an empty name.
QString FileManager::dbName() const {
    return m_sync ? m_sync->dbName() : QString();
}

QMap<QString, QVariant> FileManager::queue() const {
    return m_queue->queue();
}

int FileManager::queueSize() const {
    return m_queue->queueSize();
}
QVariantList FileManager::currentItem() const {
    return m_queue->currentItem();
}
bool FileManager::isQueueingAllFiles() const {
    return m_queue->isBulkQueueing();
}
bool FileManager::loadAllActive() const {
    return m_queue->loadAllActive();
}

void FileManager::nextLoadFile() {
    m_queue->nextLoadFile();
}

// The date of the new catalogue is asked for before dbChanged() goes out, so listeners react after
// that call.
void FileManager::newDb() {
    getLastUpdate();
    Q_EMIT dbChanged();
}

void FileManager::openFile(const QString &fid, const QString &filename) {
    m_documents->openFile(fid, filename);
}

QString FileManager::getCurrentPath() const {
    return dataDirectory();
}

void FileManager::addToQueue(const QString &fid, const QString &filename, int type) {
    m_queue->addToQueue(fid, filename, type);
}

void FileManager::addToQueue(const QString &fid, const QString &filename) {
    addToQueue(fid, filename, typeFile);
}

bool FileManager::checkExecute() {
    // While a downloaded catalogue is installed the update goes on, though its entry has left
    // the queue: the file loader timer must not take the queue for idle and end its round then.
    return m_queue->checkExecute() || m_sync->isAtWork();
}

bool FileManager::firstLoad() const {
    return m_sync->needsUpdate();
}

// checkInternet() may wait for the check begun in the constructor. Offline, no request is made and
// only the status changes.
void FileManager::getSyncInfoDb() {
    if (checkInternet()) {
        m_sync->getSyncInfoDb();
    } else {
        setStatus(offlineStatus());
    }
}

void FileManager::getSyncInfoApp() {
    if (checkInternet()) {
        m_sync->getSyncInfoApp();
    } else {
        setStatus(offlineStatus());
    }
}

void FileManager::getLastUpdate() {
    m_sync->showDbDate();
}

// A missing basket is no error, so it changes neither the status nor emits a signal.
void FileManager::getBasket() {
    switch (m_basketExport->exportBasket()) {
        case BasketExport::Result::Saved:
            Q_EMIT basketSave();
            break;
        case BasketExport::Result::Failed:
            setStatus(QStringLiteral("Не удалось сохранить спецификацию"));
            break;
        case BasketExport::Result::NoBasket:
            break;
    }
}

QString FileManager::getCurrentBasket() const {
    return m_basketExport->currentBasket();
}

void FileManager::loadAllFiles() {
    m_documents->loadAllFiles();
}

void FileManager::stopLoadFiles() {
    m_queue->stopLoadFiles();
}

QObject *FileManager::transfer() const {
    return m_progress;
}

// The item is a list with the name at 1 and the type at 2. value() on a shorter list gives an
// invalid QVariant, so an idle queue yields type 0 instead of reading out of range. A catalogue or
// program is cancelled in the downloader itself, while a bulk download is stopped through the
// queue; a single document outside a bulk download is left to finish.
void FileManager::cancelTransfer() {
    const QVariantList current = m_queue->currentItem();
    const int type = current.value(2).toInt();
    if (type == typeCatalogue || type == typeProgram) {
        qDebug().noquote() << "Download cancelled by the user:" << current.value(1).toString();
        m_downloader->cancel();
    } else if (m_queue->loadAllActive()) {
        qDebug() << "Bulk download stopped by the user";
        stopLoadFiles();
    }
}

void FileManager::updateApp() {
    qDebug() << "Download new app";
    addToQueue(QStringLiteral("0"), QString::fromLatin1(SelfUpdate::kInstallerServerPath), typeProgram);
    checkExecute();
}

bool FileManager::fileExists(const QString &filename) const {
    return m_documents->fileExists(filename);
}

// Times are in milliseconds and the periods in whole seconds. With 172800000 ms between them, two
// days, period 1 is due and period 2 is not; at 86399999 ms the division gives 86399, so period 1
// is not due yet. An empty result means no update, which is also the answer for a period outside 1
// to 4.
QString FileManager::autoUpdateReason(int period, quint64 lastUpdate, quint64 now, qint32 *elapsedSeconds) {
    // A last update in the future (the clock was set back) counts as long ago; so does a
    // difference too large for the seconds counter.
    const quint64 seconds = lastUpdate > now ? std::numeric_limits<qint32>::max() : (now - lastUpdate) / 1000;
    // Compared as 64-bit before narrowing, since a larger value could turn negative as qint32 and
    // make a long overdue update look recent.
    const qint32 elapsed =
        seconds > quint64(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max() : qint32(seconds);
    if (elapsedSeconds) {
        *elapsedSeconds = elapsed;
    }
    if (period == 1 && elapsed > 86399) {
        return QStringLiteral("Update one day");
    }
    if (period == 2 && elapsed > 604799) {
        return QStringLiteral("Update one week");
    }
    if (period == 3 && elapsed > 2591999) {
        return QStringLiteral("Update one month");
    }
    // 10368000 seconds are 120 days.
    if (period == 4 && elapsed > 10367999) {
        return QStringLiteral("Update for month");
    }
    return QString();
}

// The connection is tested before the settings are read, so the offline status appears even when
// automatic updates are off. A missing "autoUpdate" reads as false and ends the check; a missing
// "lastUpdate" reads as 0, which lies so far back that any period from 1 to 4 is due.
void FileManager::checkAutoUpdate() {
    if (!checkInternet()) {
        setStatus(offlineStatus());
        return;
    }
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    if (!settings.value("autoUpdate").toBool()) {
        return;
    }
    const quint64 now = quint64(QDateTime::currentMSecsSinceEpoch());
    const quint64 last = settings.value("lastUpdate").toULongLong();
    const int period = settings.value("updatePeriod").toInt();
    qint32 elapsed = 0;
    const QString reason = autoUpdateReason(period, last, now, &elapsed);
    qDebug().noquote().nospace() << "Check autoupdate, current date diff - " << elapsed << ", update period is "
                                 << period;
    if (last > now) {
        qDebug() << "The last update lies in the future, checking now";
    }
    if (reason.isEmpty()) {
        qDebug() << "Not need to update!";
        return;
    }
    qDebug().noquote() << reason;
    getSyncInfoDb();
}

void FileManager::deleteOldFiles() {
    const QDir databases(databasesDirectory());
    // entryList() returns a finished list, so removing files inside the loop does not disturb it.
    // The base name ends at the first dot: "abc.sqlite" stays only if "abc.ini" exists.
    for (const QString &name : databases.entryList({QStringLiteral("*.sqlite")}, QDir::Files)) {
        const QString base = name.section('.', 0, 0);
        if (name == QLatin1String(DownloadRecords::kFileName)) {
            continue;  // the backend's own store, which has no descriptor
        }
        if (!QFileInfo::exists(databases.filePath(base + ".ini"))) {
            QFile::remove(databases.filePath(name));
        }
    }

    // Part files of downloads an earlier run did not finish (one of this run is newer).
    for (QDirIterator it(filesDirectory(), {QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        // Part files written since the start are left alone, as a download of this run may still
        // be filling them.
        if (it.fileInfo().lastModified() < m_startedAt) {
            qDebug().noquote() << "Part file of an earlier run removed:" << it.filePath();
            QFile::remove(it.filePath());
        }
    }
    // Resumable parts stay while their record says what they hold (a download continues them),
    // for a month; a part without its record, or a record without its part, is a leftover.
    const QDateTime monthAgo = m_startedAt.addDays(-30);
    for (QDirIterator it(filesDirectory(), {QStringLiteral("*.resume"), QStringLiteral("*.resume.json")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        const QString path = it.filePath();
        const bool isRecord = path.endsWith(QLatin1String(".json"));
        // Both files of a pair lead to the same target: "a.pdf.resume" and "a.pdf.resume.json"
        // each give "a.pdf". They are thus judged by the same test, and when one is removed as
        // unusable the other fails it too.
        const QString target = path.left(path.size() - int(strlen(isRecord ? ".resume.json" : ".resume")));
        ResumeRecord record;
        // The held size must also be below the recorded total, since a part that already has every
        // byte leaves nothing to resume.
        const bool whole = ResumeRecord::heldBytes(target) >= 0 && ResumeRecord::load(target, &record) &&
                           record.isUsable() && ResumeRecord::heldBytes(target) < record.validators.totalSize;
        if (!whole || it.fileInfo().lastModified() < monthAgo) {
            qDebug().noquote() << "Part of a download that will not be resumed removed:" << path;
            QFile::remove(path);
        }
    }
    // Catalogues app.ini does not name (a run ended between installing one and removing the
    // older), once it names one that is there.
    if (m_sync->dbPath() == OfflineStorage::currentCatalogueFile() && !m_sync->dbPath().isEmpty()) {
        // The path Sync uses and the one app.ini names must agree before other catalogues are
        // deleted. The test for an empty path matters because two empty paths are equal as well,
        // and then no catalogue is installed.
        m_sync->deleteOldDbs();
    }

    const QString archiveFolder = dataDirectory() + "/f/rest/";
    CatalogueUnpacker::removeLeftovers(archiveFolder);
    QStringList archives = QDir(archiveFolder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::NoSort);
    std::sort(archives.begin(), archives.end());
    // Only the archive whose name sorts last stays: of three, numbers 0 and 1 are removed. With
    // one or none the loop does not run.
    for (int i = 0; i + 1 < archives.size(); ++i) {
        QFile::remove(archiveFolder + archives.at(i));
    }

    QStringList logs = QDir(logsDirectory()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::NoSort);
    std::sort(logs.begin(), logs.end());
    // The ten names that sort last stay. With 12 logs, i takes 0 and 1; with ten or fewer, nothing
    // is removed.
    for (int i = 0; i + 10 < logs.size(); ++i) {
        QFile::remove(logsDirectory() + logs.at(i));
    }
}
