/*
 * Keeps one catalogue database in use and replaces it when a newer archive has been downloaded. An
 * archive name from the server goes through queueArchive() to the download queue. The finished
 * file comes back to installDownloadedArchive(), which sets the path and calls startSyncFiles():
 * installDb() unpacks and registers the catalogue, then reconcileFiles() compares the cached
 * documents with it. Long work runs beside a local event loop, so slots can be entered again
 * meanwhile; m_installing and m_reconciling turn such calls away. m_dbPath may name an archive,
 * while m_installedPath names the catalogue to fall back to.
 */
#include "sync.h"

#include "app/faultpoint.h"
#include "app/paths.h"
#include "app/settings.h"
#include "catalogueunpacker.h"
#include "documentreconciliation.h"
#include "download/downloadqueue.h"
#include "download/filedownloader.h"
#include "download/serverpath.h"
#include "filemanager.h"
#include "restapi.h"
#include "storage/backendconnection.h"
#include "storage/catalogueretirement.h"
#include "storage/downloadrecords.h"
#include "storage/offlinestorage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <memory>

namespace {

// Runs `work` on a thread of its own and waits for it in a local event loop, so that the window
// keeps painting, timers and network answers are handled meanwhile. The user's input waits until
// the work is done: a click cannot start a second installation in the middle of this one.
template <typename Work>
void runOffTheUiThread(Work work) {
    QEventLoop loop;
    // The thread is only created here: the connection has to exist before start(), or the end of
    // very short work could be missed.
    QThread *thread = QThread::create(std::move(work));
    // finished() is emitted on the worker thread, so quit() is queued to this one. If the work
    // ends between the check below and exec(), the queued call still ends the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // finished() comes shortly before the thread has really ended, and a QThread must not be
    // deleted while it runs.
    thread->wait();
    delete thread;
}

// Looks only at what follows the last dot, in either case: "a.b.ZIP" passes, "a.zip.part" does
// not.
bool hasZipSuffix(const QString &path) {
    return QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Takes up the catalogue that the settings name, if its file is there. Otherwise m_dbPath,
// m_dbName and m_installedPath stay empty and m_needsUpdate is set.
Sync::Sync(QObject *parent)
    : QObject(parent)
    , m_restApi(new RestApi(this))
    , m_settings(Settings::filePath(), QSettings::IniFormat)
    , m_fileManager(qobject_cast<FileManager *>(parent)) {
    const QString candidate = databasesDirectory() + m_settings.value("dbHash").toString() + ".sqlite";
    const QFileInfo file(candidate);
    // The stored value is tested by itself because an empty one would still give a path, ending in
    // "/.sqlite" or the like. A file of zero bytes counts as missing.
    const bool usable = !m_settings.value("dbHash").toString().isEmpty() && file.isFile() && file.size() > 0;
    if (usable) {
        qDebug().noquote().nospace() << "Use db: " << candidate;
        m_dbPath = candidate;
        m_dbName = m_settings.value("dbName").toString();
        m_installedPath = m_dbPath;
    }
    // The UI's storage keeps a connection per logical name for the whole run: a catalogue
    // installed later must not come back under a name that has been used in this run.
    if (!m_settings.value("dbName").toString().isEmpty()) {
        // The name is reserved even when its file is not usable, so logicalName() numbers that
        // collide with it are passed over in installDb().
        m_usedNames.insert(m_settings.value("dbName").toString());
    }
    const QString date = m_about.getDbVersion();
    // A usable file without a date stays in use, but the update is asked for all the same.
    if (!date.isEmpty() && usable) {
        setStatus(QStringLiteral("Данные актуальны на ") + date);
    } else {
        qDebug().noquote() << date;
        qDebug().noquote() << candidate;
        qDebug() << (file.exists() ? file.size() : 0);
        setStatus(QStringLiteral("Необходимо обновление базы"));
        m_needsUpdate = true;
    }
}

// Only notes the path; an archive set here is unpacked by the next installDb().
void Sync::setDbPath(const QString &path) {
    m_dbPath = path;
}

void Sync::setStatus(const QString &text) {
    if (m_fileManager) {
        m_fileManager->setStatus(text);
    }
}

void Sync::notifyNewApp() {
    if (m_fileManager) {
        Q_EMIT m_fileManager->foundNewApp();
    }
}

void Sync::notifyAppIsNew() {
    if (m_fileManager) {
        Q_EMIT m_fileManager->appIsNew();
    }
}

// The number comes first, so the names of one day differ from the first character on: "0database"
// and "1database", each followed by the same date stamp.
QString Sync::logicalName(int n) {
    return QString::number(n) + QStringLiteral("database") + currentDateStamp();
}

void Sync::getSyncInfoDb() {
    m_restApi->resetRegistrationCount();
    m_restApi->getSyncInfoDb();
}

void Sync::getSyncInfoApp() {
    m_restApi->resetRegistrationCount();
    m_restApi->getSyncInfoApp();
}

// Empty validators make this a plain request, which fetches the archive whether or not it changed.
void Sync::downloadDb(const QString &db) {
    queueArchive(db, DownloadValidators());
}

void Sync::queueArchive(const QString &db, const DownloadValidators &held) {
    if (db.isEmpty()) {
        qDebug() << "Empty string";
        return;
    }
    // The name comes from the server, so it is checked before a URL is built from it or the queue
    // sees it.
    if (!DownloadQueue::isAcceptable(db, DownloadQueue::typeCatalogue)) {
        qWarning().noquote() << "Refused archive name from the server:" << db;
        setStatus(QStringLiteral("Ошибка сервера"));
        return;
    }
    if (m_installing) {
        qDebug() << "An archive is being installed; the download waits for the next check";
        return;
    }
    qDebug() << "Create download manager";
    // Remembered until installDb() records it with the catalogue that came from this archive.
    m_archiveUrl = ServerPath::checkedServerUrl(db).toString(QUrl::FullyEncoded);
    setStatus(QStringLiteral("Загрузка базы"));
    if (!m_fileManager) {
        return;
    }
    // A plain request clears a condition an earlier check left for this URL.
    m_fileManager->downloader()->setCondition(ServerPath::checkedServerUrl(db), held);
    m_fileManager->addToQueue(QStringLiteral("0"), db, DownloadQueue::typeCatalogue);
    // The start is put off until control is back in the event loop. With m_fileManager as the
    // context, the call is dropped if that object is gone by then. When an item is already
    // current, nothing is started here.
    QTimer::singleShot(0, m_fileManager, [fileManager = m_fileManager] {
        if (fileManager->currentItem().isEmpty()) {
            fileManager->nextLoadFile();
        }
    });
}

void Sync::showDbDate() {
    const QString date = m_about.getDbVersion();
    if (!date.isEmpty()) {
        setStatus(QStringLiteral("Данные актуальны на ") + date +
                  (m_replacedLaterDate.isEmpty()
                       ? QString()
                       : QStringLiteral(" (новый каталог датирован раньше прежнего, от %1)").arg(m_replacedLaterDate)));
    }
}

// Resets only the path: installDb() changes m_dbName and m_installedPath after its last step that
// can fail, so they still describe the former catalogue. With none in use the path becomes empty.
void Sync::keepCatalogueInUse(const QString &reason) {
    qWarning().noquote() << "Catalogue not installed, the catalogue in use stays:" << reason;
    m_dbPath = m_installedPath;
    setStatus(QStringLiteral("Ошибка при обновлении"));
}

// True means that m_dbPath can be used as it stands or is empty; callers must test for the empty
// case. On each false return keepCatalogueInUse() has already restored the path and set the
// status.
bool Sync::installDb() {
    const QString path = m_dbPath;
    const int dot = path.lastIndexOf('.');
    const QString suffix = dot < 0 ? QString() : path.mid(dot + 1);
    if (suffix == QLatin1String("sqlite")) {
        qDebug() << "Db is ready";
        return true;
    }
    if (!hasZipSuffix(path)) {
        qDebug().noquote().nospace() << path << " - not zip!";
        if (path.isEmpty()) {
            return true;  // nothing was handed over
        }
        keepCatalogueInUse(QStringLiteral("its name does not end in .zip"));
        return false;
    }

    qDebug().noquote().nospace() << "Uncompress zip: " << path;
    CatalogueUnpacker::Result unpacked;
    // The worker gets local copies of the path and the size: the event loop runs during the
    // unpacking, and a call handled there may change the members.
    const qint64 announced = m_announcedSize;
    // While this is set, queueArchive(), askWhetherArchiveChanged() and startSyncFiles() turn away
    // calls that arrive through the local event loop.
    m_installing = true;
    runOffTheUiThread([&unpacked, path, announced] { unpacked = CatalogueUnpacker::unpack(path, announced); });
    m_installing = false;
    if (!unpacked.ok) {
        keepCatalogueInUse(unpacked.reason);
        return false;
    }
    const QString source = unpacked.database;

    int n = 0;
    QString name = logicalName(n);
    QString base = OfflineStorage::baseName(name);
    QString target = OfflineStorage::databasePath(base);
    qDebug().noquote().nospace() << "Rename db: " << target;
    // Tries numbers from 0 upwards until both the file and the name are free. If number 0 was used
    // in this run and the file of number 1 exists, the catalogue gets number 2.
    while (QFileInfo::exists(target) || m_usedNames.contains(name)) {
        const bool fileExists = QFileInfo::exists(target);
        ++n;
        name = logicalName(n);
        base = OfflineStorage::baseName(name);
        target = OfflineStorage::databasePath(base);
        qDebug().noquote().nospace() << (fileExists ? "File exists, new filename: "
                                                    : "Name used earlier in this run, new filename: ")
                                     << target;
    }
    // Before the first installation the directory may not exist, and the rename would then fail.
    if (!QDir(databasesDirectory()).exists()) {
        qDebug().noquote().nospace() << "Create dir - " << databasesDirectory();
        QDir().mkpath(databasesDirectory());
    }
    FaultPoint::reach("catalogue-rename");
    // QFile::rename() does not overwrite an existing target. On failure the unpacked database is
    // removed, as nothing would refer to it any more.
    if (!QFile::rename(source, target)) {
        qDebug().noquote().nospace() << "Rename - error! (" << source << ", " << target << ")";
        QFile::remove(source);
        keepCatalogueInUse(QStringLiteral("it could not be moved into the offline storage"));
        return false;
    }
    FaultPoint::reach("descriptor");
    // deleteOldDbs() finds catalogues by their .ini files, so a database without a descriptor
    // would stay on the disk for good. Both files therefore go when the descriptor fails,
    // including one written in part.
    if (!OfflineStorage::writeCatalogueDescriptor(base)) {
        QFile::remove(target);
        QFile::remove(OfflineStorage::descriptorPath(base));
        keepCatalogueInUse(QStringLiteral("its descriptor could not be written"));
        return false;
    }
    // From here on the installation counts: the file and its descriptor are in place, so the
    // members can move to the new catalogue.
    m_dbPath = target;
    m_dbName = name;
    m_installedPath = target;
    m_usedNames.insert(name);
    qDebug() << "Rename - ok";
    FaultPoint::reach("app-ini");
    // Read before the settings change; the same call after sync() is taken as the date of the new
    // catalogue.
    const QString replacedDate = m_about.getDbVersion();
    m_settings.setValue("dbHash", base);
    m_settings.setValue("dbName", name);
    m_settings.sync();
    // The server decides by size alone, so an older catalogue can come; it is installed, and said so.
    const QString date = m_about.getDbVersion();
    // Compared as dates, not as text: "02.01.2025" sorts before "31.12.2024" as text but is the
    // later day. Text that does not parse gives an invalid date, and then no comparison is made.
    const auto dayOf = [](const QString &text) { return QDate::fromString(text, QStringLiteral("dd.MM.yyyy")); };
    m_replacedLaterDate.clear();
    if (dayOf(date).isValid() && dayOf(replacedDate).isValid() && dayOf(date) < dayOf(replacedDate)) {
        qWarning().noquote() << "The new catalogue is dated" << date << "- earlier than the one it replaces,"
                             << replacedDate;
        m_replacedLaterDate = replacedDate;
    }
    // Stored under the base name made from m_dbName, the same key by which
    // installDownloadedArchive() and askWhetherArchiveChanged() look the validators up.
    DownloadRecords::storeCatalogueArchive(base, m_archiveUrl, m_archiveValidators);
    m_archiveValidators = DownloadValidators();  // they belong to this archive only
    if (m_fileManager) {
        m_fileManager->newDb();
    }
    deleteOldDbs();
    return true;
}

void Sync::deleteOldDbs() {
    FaultPoint::reach("clean-up");
    const QDir directory(databasesDirectory());
    // The catalogue to keep is the one in the settings, so installDb() has to store dbHash before
    // it calls this; otherwise the new catalogue would be retired as an old one.
    const QString current = m_settings.value("dbHash").toString();
    const QString emptyName = OfflineStorage::baseName(QString());
    QStringList retired;
    for (const QString &entry : directory.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::NoSort)) {
        const QString base = entry.section('.', 0, 0);
        if (base == QLatin1String("app") || base == current || base == emptyName) {
            continue;
        }
        // Other .ini files may lie in the same directory; only those with the catalogue
        // description are touched.
        if (OfflineStorage::descriptorDescription(directory.filePath(entry)) ==
            QLatin1String(OfflineStorage::kCatalogueDescription)) {
            // Retired on this thread first; the files go only after the whole list has been
            // collected.
            CatalogueRetirement::retire(base);
            retired << base;
        }
    }
    if (retired.isEmpty()) {
        return;
    }
    // The file system takes tens of milliseconds to free a catalogue of hundreds of megabytes, so
    // the files are removed on a thread of their own. Each descriptor goes after its database: a
    // run ended in between leaves it for the next start's clean-up to find.
    runOffTheUiThread([directory, retired] {
        for (const QString &base : retired) {
            QFile::remove(directory.filePath(base + ".sqlite"));
            QFile::remove(directory.filePath(base + ".ini"));
        }
    });
    for (const QString &base : qAsConst(retired)) {
        qDebug().noquote() << "Db " + base + " deleted";
    }
}

bool Sync::installDownloadedArchive(const QString &path, const DownloadValidators &validators) {
    const DownloadValidators installed = DownloadRecords::catalogueArchive(OfflineStorage::baseName(m_dbName));
    // Without a catalogue in use there is nothing to keep, so the archive is installed whatever
    // its validators say.
    if (!m_installedPath.isEmpty() && validators.sameVersion(installed)) {
        // The server ignored the conditional request and sent the archive in use again.
        qDebug().noquote() << "The archive is the one installed:" << path;
        archiveUnchanged();
        return true;
    }
    m_archiveValidators = validators;
    setDbPath(path);
    startSyncFiles();
    // startSyncFiles() is a slot without a result, so the outcome of installDb() is read from the
    // member.
    return !m_lastInstallFailed;
}

bool Sync::askWhetherArchiveChanged(const QString &archive) {
    const DownloadValidators installed = DownloadRecords::catalogueArchive(OfflineStorage::baseName(m_dbName));
    // queueArchive() does not report a refusal, so the file manager, the running installation and
    // the name are tested here too. Otherwise true could be returned with nothing asked.
    if (installed.isEmpty() || !m_fileManager || m_installing ||
        !DownloadQueue::isAcceptable(archive, DownloadQueue::typeCatalogue)) {
        return false;
    }
    qDebug().noquote() << "Same size, asking whether the archive changed:" << archive;
    queueArchive(archive, installed);
    return true;
}

void Sync::archiveUnchanged() {
    qDebug() << "Old db = new db, check files";
    // With the path back on the .sqlite file, installDb() returns at once and startSyncFiles()
    // goes on to the documents.
    m_dbPath = m_installedPath;
    startSyncFiles();
}

void Sync::startSyncFiles() {
    if (m_installing) {
        qDebug() << "An archive is being installed; the files are checked after it";
        return;
    }
    if (m_reconciling) {
        qDebug() << "The files are being checked already";
        return;
    }
    qDebug() << "Start sync files";
    m_lastInstallFailed = !installDb();
    if (m_lastInstallFailed) {
        return;  // nothing changed; the next check tries again
    }
    // installDb() also succeeds when no path was handed over, and then there is no files list to
    // compare with.
    if (m_dbPath.isEmpty()) {
        qDebug() << "Db not found";
        return;
    }
    reconcileFiles();
    m_settings.setValue("lastUpdate", QDateTime::currentMSecsSinceEpoch());
    m_settings.sync();
}

void Sync::reconcileFiles() {
    FaultPoint::reach("reconciliation");
    // The comparison reads every row of the files list and looks at the cache for each: it
    // runs beside the window. "Синхронизация файлов" is shown once the list has been read,
    // here or, when the work was quicker than the event loop, after it.
    const auto shown = std::make_shared<std::atomic_bool>(false);
    // Runs on this thread, both as the queued call and directly below. exchange() lets only the
    // first one set the text, so a queued call handled late cannot cover the final status. The
    // flag is shared because that call may come after this function has returned.
    const auto showListed = [this, shown] {
        if (!shown->exchange(true)) {
            setStatus(QStringLiteral("Синхронизация файлов"));
        }
    };
    const QString catalogue = m_dbPath;
    const QString documents = dataDirectory() + "f/";
    DocumentReconciliation::Result result;
    m_reconciling = true;
    // The result can be captured by reference because runOffTheUiThread() returns only after the
    // thread has ended. The inner callback runs on the worker, so it queues the status change to
    // this object's thread.
    runOffTheUiThread([&result, catalogue, documents, this, showListed] {
        result = DocumentReconciliation::run(catalogue, documents, [this, showListed] {
            QMetaObject::invokeMethod(this, showListed, Qt::QueuedConnection);
        });
    });
    m_reconciling = false;
    switch (result.outcome) {
        case DocumentReconciliation::Outcome::NotOpened:
            setStatus(QStringLiteral("Ошибка при обновлении"));
            return;
        case DocumentReconciliation::Outcome::QueryFailed:
            return;
        case DocumentReconciliation::Outcome::Done:
            break;
    }
    showListed();
    setStatus(QStringLiteral("Файлы синхронизированны"));
    // Replaces the text just set when the catalogue has a date; without one, that text stays.
    showDbDate();
    if (m_fileManager && result.removed > 0) {
        Q_EMIT m_fileManager->documentsReconciled();
    }
}
