#include "downloadqueue.h"

#include "app/deployment.h"
#include "app/desktop.h"
#include "app/paths.h"
#include "filedownloader.h"
#include "serverpath.h"
#include "sync/reachability.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

// Joining a directory that ends in a slash to a server name that begins with one doubles the
// separator; "/data/" and "/f/a.pdf" become "/data/f/a.pdf".
QString normalised(QString path) {
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return path;
}

}  // namespace

DownloadQueue::DownloadQueue(FileDownloader *downloader, QObject *parent) : QObject(parent), m_downloader(downloader) {
    connect(m_downloader, &FileDownloader::downloadFinish, this,
            [this] { finishDownload(m_downloader->lastOutcome()); });
}

bool DownloadQueue::addToQueue(const QString &fid, const QString &filename, int type) {
    if (m_queue.contains(fid) || !isAcceptable(filename, type)) {
        return false;
    }
    m_queue.insert(fid, filename, type);
    qDebug().noquote().nospace() << "Add file for download: " << filename;
    refreshQueueStatus();
    return true;
}

QMap<QString, QVariant> DownloadQueue::queue() const {
    QMap<QString, QVariant> entries;
    for (const QueuedFiles::Entry &queued : m_queue) {
        entries.insert(queued.fid(), entryOf(queued));
    }
    return entries;
}

void DownloadQueue::countBulkFile(const QString &fid, qint64 size) {
    if (!m_loadAllActive) {
        return;
    }
    const qint64 counted = std::max<qint64>(0, size);
    const auto queued = m_queue.find(fid);
    if (queued != m_queue.end()) {
        if (queued->bulkSize() >= 0) {
            return;
        }
        queued->setBulkSize(counted);
    } else {
        if (m_bulkCountedOutside.contains(fid)) {
            return;
        }
        // Downloaded already, inside the reachability test of its own queueing.
        m_bulkCountedOutside.insert(fid);
        ++m_bulk.filesDone;
        m_bulk.bytesDone += counted;
    }
    ++m_bulk.files;
    m_bulk.bytes += counted;
    Q_EMIT progressChanged();
}

bool DownloadQueue::addBulkFile(const QString &fid, const QString &filename, qint64 size) {
    if (m_queue.contains(fid)) {
        return false;
    }
    const qint64 counted = m_loadAllActive ? std::max<qint64>(0, size) : -1;
    m_queue.insert(fid, filename, typeFile, counted);
    if (m_loadAllActive) {
        ++m_bulk.files;
        m_bulk.bytes += counted;
    }
    return true;
}

void DownloadQueue::reportBulkSlice() {
    Q_EMIT progressChanged();
    refreshQueueStatus();
}

bool DownloadQueue::isAcceptable(const QString &filename, int type) {
    return isAcceptable(filename, type, dataDirectory());
}

bool DownloadQueue::isAcceptable(const QString &filename, int type, const QString &dataRoot) {
    if (!ServerPath::isSafe(filename, "download queue", dataRoot)) {
        return false;
    }
    const QString decoded = QDir::cleanPath(QUrl::fromPercentEncoding(filename.toUtf8()));
    const bool rest = decoded.startsWith(QLatin1String("/f/rest/")) && decoded.size() > 8;
    bool acceptable = decoded.startsWith(QLatin1String("/f/")) && decoded.size() > 3;
    if (type == typeCatalogue) {
        acceptable = rest && QFileInfo(decoded).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
    } else if (type == typeProgram) {
        acceptable = rest;
    }
    if (!acceptable) {
        qWarning().noquote().nospace() << "Refused file name (download queue): " << filename;
    }
    return acceptable;
}

bool DownloadQueue::checkExecute() {
    if (m_queue.isEmpty()) {
        return false;
    }
    if (m_startsHeld) {
        return true;
    }
    const int limit = DeploymentSettings::instance().parallelDownloads();
    QSet<QString> runningFids;
    QSet<QString> runningNames;
    for (const Running &running : qAsConst(m_running)) {
        if (isAlone(running.entry.value(2).toInt())) {
            return true;  // nothing beside it
        }
        runningFids.insert(running.entry.value(0).toString());
        runningNames.insert(running.entry.value(1).toString());
    }
    // In fid order: an entry that cannot start yet holds back every entry after it.
    QList<QVariantList> starting;
    for (const QueuedFiles::Entry &queued : m_queue) {
        if (m_running.size() + starting.size() >= limit) {
            break;
        }
        const QString fid = queued.fid();
        if (runningFids.contains(fid)) {
            continue;
        }
        const QVariantList entry = entryOf(queued);
        const QString filename = entry.value(1).toString();
        if (isAlone(entry.value(2).toInt())) {
            if (m_running.isEmpty() && starting.isEmpty()) {
                starting << entry;
            }
            break;
        }
        if (runningNames.contains(filename)) {
            break;  // the same file twice at once would race for its place
        }
        runningNames.insert(filename);
        starting << entry;
    }
    for (const QVariantList &entry : qAsConst(starting)) {
        start(entry);
    }
    return true;
}

void DownloadQueue::start(const QVariantList &entry) {
    // Every queued name has been checked when it was added.
    const QUrl checked = ServerPath::checkedServerUrl(entry.value(1).toString());
    const QUrl url = QUrl::fromEncoded(checked.toEncoded(), QUrl::TolerantMode);
    if (isAlone(entry.value(2).toInt())) {
        // Large files on slow links: a broken-off transfer continues where it stopped.
        m_downloader->allowResume(url);
    }
    m_running.append(Running{entry, url});
    m_downloader->download(url);
    Q_EMIT progressChanged();
}

void DownloadQueue::nextLoadFile() {
    refreshQueueStatus();
    checkExecute();
}

void DownloadQueue::finishDownload(const FileDownloader::Outcome &outcome) {
    int index = 0;
    while (index < m_running.size() && m_running.at(index).url != outcome.url) {
        ++index;
    }
    if (index == m_running.size()) {
        return;  // not one the queue started
    }
    const QVariantList finished = m_running.takeAt(index).entry;
    const QString fid = finished.value(0).toString();
    const int type = finished.value(2).toInt();
    const QString filename = finished.value(1).toString();
    qint64 bulkSize = -1;
    m_queue.remove(fid, &bulkSize);
    if (m_loadAllActive && bulkSize >= 0) {
        ++m_bulk.filesDone;
        m_bulk.bytesDone += bulkSize;
    }
    Q_EMIT progressChanged();
    const bool announce = dispatch(type, filename, outcome);
    // Downloads still ending after a stop: the last of them says the queue is done.
    refreshQueueStatus(announce, m_running.isEmpty());
    checkExecute();
}

// Cancelled, unchanged and failed results are sorted out before a path is built, so the install
// handlers only get a file that this download stored. The result becomes `announce` in
// nextLoadFile(), so false keeps the status text from being overwritten by the count.
bool DownloadQueue::dispatch(int type, const QString &filename, const FileDownloader::Outcome &outcome) {
    if (outcome.cancelled && (type == typeCatalogue || type == typeProgram)) {
        qDebug().noquote().nospace() << "Download cancelled, nothing is installed: " << filename;
        Q_EMIT statusRequested(QStringLiteral("Обновление отменено"));
        return false;
    }
    if (type == typeCatalogue && outcome.notModified) {
        qDebug().noquote().nospace() << "The archive has not changed: " << filename;
        if (m_catalogueUnchangedHandler) {
            m_catalogueUnchangedHandler();
        }
        return true;
    }
    if (!outcome.stored && (type == typeCatalogue || type == typeProgram)) {
        // An older copy may still lie there: it must not be installed as if it were the new one.
        qWarning().noquote().nospace() << "Download failed, nothing is installed: " << filename;
        if (type == typeCatalogue) {
            Q_EMIT statusRequested(QStringLiteral("Ошибка при обновлении"));
            return false;
        }
        return true;
    }
    // The file the worker wrote: the server's name with its percent-escapes decoded.
    const QString local = outcome.stored ? outcome.savedPath : normalised(dataDirectory() + filename);
    switch (type) {
        // A document gets here even when its download failed; its path is then built from the data
        // directory, where an earlier copy may lie.
        case typeOpenDocument:
            qDebug().noquote().nospace() << "Attempt open loaded file: " << filename;
            openExternally(QUrl::fromLocalFile(QDir::cleanPath(local)));
            return true;
        case typeCatalogue:
            return !m_catalogueHandler || m_catalogueHandler(local, outcome.validators);
        case typeProgram:
            if (m_programHandler && !m_programHandler(local)) {
                Q_EMIT statusRequested(QStringLiteral("Обновление программы не прошло проверку и не установлено"));
                return false;
            }
            return true;
        default:
            return true;
    }
}

void DownloadQueue::beginBulkQueueing() {
    m_loadAllActive = true;
    m_bulkQueueing = true;
    m_bulkRanEmpty = false;
    m_bulkCountedOutside.clear();
    for (const QueuedFiles::Entry &queued : m_queue) {
        queued.setBulkSize(-1);  // counted by an earlier bulk download, not this one
    }
    m_bulk = BulkProgress();
    Q_EMIT progressChanged();
}

void DownloadQueue::endBulkQueueing() {
    if (!m_bulkQueueing) {
        return;  // stopped meanwhile; the stop has reported the end
    }
    m_bulkQueueing = false;
    // The end is reported only if the queue ran dry during queueing and is still empty. If A ends
    // before B is added, m_bulkRanEmpty is set but B remains, and refreshQueueStatus() reports the
    // end once B is done.
    if (m_bulkRanEmpty && m_queue.isEmpty() && m_loadAllActive) {
        m_loadAllActive = false;
        Q_EMIT progressChanged();
        Q_EMIT loadAllFilesFinished();
    }
}

void DownloadQueue::stopLoadFiles() {
    m_bulkQueueing = false;
    m_queue.clear();
    refreshQueueStatus();
    checkExecute();
    // Their ends come later, each dispatched like any other.
    for (const Running &running : qAsConst(m_running)) {
        if (running.entry.value(2).toInt() == typeFile) {
            m_downloader->cancel(running.url);
        }
    }
}

void DownloadQueue::refreshQueueStatus(bool announce, bool signalEnd) {
    const quint64 generation = ++m_refreshGeneration;
    const bool online = checkInternet();
    if (generation != m_refreshGeneration) {
        return;  // a refresh made inside the test has reported a newer state already
    }
    if (!online) {
        Q_EMIT statusRequested(offlineStatus());
        return;
    }
    const int n = m_queue.size();
    if (n > 1) {
        if (announce) {
            Q_EMIT statusRequested(QStringLiteral("Загрузка файлов (осталось %1)").arg(n));
        }
    } else if (n == 1) {
        if (announce) {
            Q_EMIT statusRequested(QStringLiteral("Загрузка файлов"));
        }
    } else {
        if (announce) {
            Q_EMIT statusRequested(QStringLiteral("Загрузка файлов завершена"));
        }
        if (m_bulkQueueing) {
            m_bulkRanEmpty = true;  // endBulkQueueing() tells whether it stayed so
        } else if (m_loadAllActive) {
            m_loadAllActive = false;
            Q_EMIT progressChanged();
            Q_EMIT loadAllFilesFinished();
        } else if (signalEnd) {
            Q_EMIT loadCustomFilesFinished();
        }
    }
}
