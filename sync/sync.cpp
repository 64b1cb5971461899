#include "sync.h"

#include "app/faultpoint.h"
#include "app/paths.h"
#include "app/settings.h"
#include "catalogueunpacker.h"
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
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <QVariant>

namespace {

// Runs `work` on a thread of its own and waits for it in a local event loop, so that the window
// keeps painting, timers and network answers are handled meanwhile. The user's input waits until
// the work is done: a click cannot start a second installation in the middle of this one.
template <typename Work>
void runOffTheUiThread(Work work) {
    QEventLoop loop;
    QThread *thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread->wait();
    delete thread;
}

bool hasZipSuffix(const QString &path) {
    return QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

}  // namespace

Sync::Sync(QObject *parent)
    : QObject(parent)
    , m_restApi(new RestApi(this))
    , m_settings(Settings::filePath(), QSettings::IniFormat)
    , m_fileManager(qobject_cast<FileManager *>(parent)) {
    const QString candidate = databasesDirectory() + m_settings.value("dbHash").toString() + ".sqlite";
    const QFileInfo file(candidate);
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
        m_usedNames.insert(m_settings.value("dbName").toString());
    }
    const QString date = m_about.getDbVersion();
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

void Sync::downloadDb(const QString &db) {
    queueArchive(db, DownloadValidators());
}

void Sync::queueArchive(const QString &db, const DownloadValidators &held) {
    if (db.isEmpty()) {
        qDebug() << "Empty string";
        return;
    }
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
    m_archiveUrl = ServerPath::checkedServerUrl(db).toString(QUrl::FullyEncoded);
    setStatus(QStringLiteral("Загрузка базы"));
    if (!m_fileManager) {
        return;
    }
    // A plain request clears a condition an earlier check left for this URL.
    m_fileManager->downloader()->setCondition(ServerPath::checkedServerUrl(db), held);
    m_fileManager->addToQueue(QStringLiteral("0"), db, DownloadQueue::typeCatalogue);
    QTimer::singleShot(0, m_fileManager, [fileManager = m_fileManager] {
        if (fileManager->currentItem().isEmpty()) {
            fileManager->nextLoadFile();
        }
    });
}

void Sync::showDbDate() {
    const QString date = m_about.getDbVersion();
    if (!date.isEmpty()) {
        setStatus(QStringLiteral("Данные актуальны на ") + date);
    }
}

void Sync::keepCatalogueInUse(const QString &reason) {
    qWarning().noquote() << "Catalogue not installed, the catalogue in use stays:" << reason;
    m_dbPath = m_installedPath;
    setStatus(QStringLiteral("Ошибка при обновлении"));
}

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
    const qint64 announced = m_announcedSize;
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
    if (!QDir(databasesDirectory()).exists()) {
        qDebug().noquote().nospace() << "Create dir - " << databasesDirectory();
        QDir().mkpath(databasesDirectory());
    }
    FaultPoint::reach("catalogue-rename");
    if (!QFile::rename(source, target)) {
        qDebug().noquote().nospace() << "Rename - error! (" << source << ", " << target << ")";
        QFile::remove(source);
        keepCatalogueInUse(QStringLiteral("it could not be moved into the offline storage"));
        return false;
    }
    FaultPoint::reach("descriptor");
    if (!OfflineStorage::writeCatalogueDescriptor(base)) {
        QFile::remove(target);
        QFile::remove(OfflineStorage::descriptorPath(base));
        keepCatalogueInUse(QStringLiteral("its descriptor could not be written"));
        return false;
    }
    m_dbPath = target;
    m_dbName = name;
    m_installedPath = target;
    m_usedNames.insert(name);
    qDebug() << "Rename - ok";
    FaultPoint::reach("app-ini");
    m_settings.setValue("dbHash", base);
    m_settings.setValue("dbName", name);
    m_settings.sync();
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
    const QString current = m_settings.value("dbHash").toString();
    const QString emptyName = OfflineStorage::baseName(QString());
    for (const QString &entry : directory.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::NoSort)) {
        const QString base = entry.section('.', 0, 0);
        if (base == QLatin1String("app") || base == current || base == emptyName) {
            continue;
        }
        if (OfflineStorage::descriptorDescription(directory.filePath(entry)) ==
            QLatin1String(OfflineStorage::kCatalogueDescription)) {
            CatalogueRetirement::retire(base);
            QFile::remove(directory.filePath(base + ".ini"));
            QFile::remove(directory.filePath(base + ".sqlite"));
            qDebug().noquote() << "Db " + base + " deleted";
        }
    }
}

bool Sync::installDownloadedArchive(const QString &path, const DownloadValidators &validators) {
    const DownloadValidators installed = DownloadRecords::catalogueArchive(OfflineStorage::baseName(m_dbName));
    if (!m_installedPath.isEmpty() && validators.sameVersion(installed)) {
        // The server ignored the conditional request and sent the archive in use again.
        qDebug().noquote() << "The archive is the one installed:" << path;
        archiveUnchanged();
        return true;
    }
    m_archiveValidators = validators;
    setDbPath(path);
    startSyncFiles();
    return !m_lastInstallFailed;
}

bool Sync::askWhetherArchiveChanged(const QString &archive) {
    const DownloadValidators installed = DownloadRecords::catalogueArchive(OfflineStorage::baseName(m_dbName));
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
    m_dbPath = m_installedPath;
    startSyncFiles();
}

void Sync::startSyncFiles() {
    if (m_installing) {
        qDebug() << "An archive is being installed; the files are checked after it";
        return;
    }
    qDebug() << "Start sync files";
    m_lastInstallFailed = !installDb();
    if (m_lastInstallFailed) {
        return;  // nothing changed; the next check tries again
    }
    if (m_dbPath.isEmpty()) {
        qDebug() << "Db not found";
        return;
    }
    reconcileFiles();
    m_settings.setValue("lastUpdate", QDateTime::currentMSecsSinceEpoch());
    m_settings.sync();
}

void Sync::reconcileFiles() {
    BackendConnection connection(m_dbPath);
    qDebug().noquote().nospace() << "Open db: " << m_dbPath;
    if (!connection.isOpen()) {
        setStatus(QStringLiteral("Ошибка при обновлении"));
        qDebug() << "Error open db";
        return;
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);  // the catalogue may list many thousands of files
    if (!query.exec(QStringLiteral("SELECT * FROM files;"))) {
        qDebug() << "Error query";
        return;
    }
    setStatus(QStringLiteral("Синхронизация файлов"));
    FaultPoint::reach("reconciliation");
    const QString documents = dataDirectory() + "f/";
    // A lexical check is enough here: the names come from the catalogue, and what is removed is
    // the entry in the cache itself, never what a link there would point to.
    const QString inside = QDir::cleanPath(documents) + "/";
    // The cache is listed once rather than asked about every row: a catalogue lists many files
    // and a cache holds few of them.
    QHash<QString, qint64> cached;
    for (QDirIterator it(documents, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        cached.insert(QDir::cleanPath(it.filePath()), it.fileInfo().size());
    }
    const QSqlRecord columns = query.record();
    const int fileIdColumn = columns.indexOf("file_id");
    const int filenameColumn = columns.indexOf("filename");
    const int sizeColumn = columns.indexOf("size");
    while (query.next()) {
        const QString fileId = query.value(fileIdColumn).toString();
        const QString filename = query.value(filenameColumn).toString();
        const qint64 size = query.value(sizeColumn).toLongLong();
        const QString local = documents + fileId + "/" + filename;
        const QString cleaned = QDir::cleanPath(local);
        if (!cleaned.startsWith(inside) || cleaned.size() == inside.size() || filename.isEmpty()) {
            qWarning().noquote().nospace() << "Refused file name (reconciliation): " << fileId << "/" << filename;
            continue;
        }
        const auto found = cached.constFind(cleaned);
        if (found != cached.constEnd() && found.value() != size) {
            qDebug().noquote().nospace() << "File " << filename << " " << found.value() << " != " << size
                                         << " - remove!";
            QFile::remove(cleaned);
        }
    }
    setStatus(QStringLiteral("Файлы синхронизированны"));
    showDbDate();
}
