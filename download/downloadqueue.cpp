#include "downloadqueue.h"

#include "app/desktop.h"
#include "app/paths.h"
#include "filedownloader.h"
#include "serverpath.h"
#include "sync/reachability.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString normalised(QString path) {
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return path;
}

}  // namespace

DownloadQueue::DownloadQueue(FileDownloader *downloader, QObject *parent) : QObject(parent), m_downloader(downloader) {
    connect(m_downloader, &FileDownloader::downloadFinish, this, [this] {
        m_inFlight = false;
        m_lastOutcome = m_downloader->lastOutcome();
        nextLoadFile();
    });
}

bool DownloadQueue::addToQueue(const QString &fid, const QString &filename, int type) {
    if (!addQuietly(fid, filename, type)) {
        return false;
    }
    qDebug().noquote().nospace() << "Add file for download: " << filename;
    refreshQueueStatus();
    return true;
}

bool DownloadQueue::addQuietly(const QString &fid, const QString &filename, int type) {
    if (m_queue.contains(fid) || !isAcceptable(filename, type)) {
        return false;
    }
    m_queue.insert(fid, QVariantList{fid, filename, type});
    return true;
}

void DownloadQueue::countBulkFile(const QString &fid, qint64 size) {
    if (!m_loadAllActive || m_bulkSizes.contains(fid)) {
        return;
    }
    m_bulkSizes.insert(fid, std::max<qint64>(0, size));
    ++m_bulk.files;
    m_bulk.bytes += std::max<qint64>(0, size);
    if (!m_queue.contains(fid)) {
        // Downloaded already, inside the reachability test of its own queueing.
        ++m_bulk.filesDone;
        m_bulk.bytesDone += std::max<qint64>(0, size);
    }
    Q_EMIT progressChanged();
}

bool DownloadQueue::isAcceptable(const QString &filename, int type) {
    if (!ServerPath::isSafe(filename, "download queue")) {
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
    if (!m_currentItem.isEmpty() || m_startsHeld) {
        return true;
    }
    m_currentItem = m_queue.first().toList();
    // Every queued name has been checked when it was added.
    const QUrl url = ServerPath::checkedServerUrl(m_currentItem.value(1).toString());
    const int type = m_currentItem.value(2).toInt();
    if (type == typeCatalogue || type == typeProgram) {
        // Large files on slow links: a broken-off transfer continues where it stopped.
        m_downloader->allowResume(QUrl::fromEncoded(url.toEncoded(), QUrl::TolerantMode));
    }
    m_downloader->downloadList.append(QString::fromLocal8Bit(url.toEncoded()));
    m_inFlight = true;
    m_downloader->execute();
    Q_EMIT progressChanged();
    return true;
}

void DownloadQueue::nextLoadFile() {
    if (m_inFlight) {
        // Called while the entry is still downloading: its completion dispatches it.
        refreshQueueStatus();
        return;
    }
    const QVariantList finished = m_currentItem;
    const int type = finished.value(2).toInt();
    const QString filename = finished.value(1).toString();
    FileDownloader::Outcome outcome = finished.isEmpty() ? FileDownloader::Outcome() : m_lastOutcome;
    m_lastOutcome = FileDownloader::Outcome();
    if (!finished.isEmpty()) {
        const QString fid = finished.value(0).toString();
        m_queue.remove(fid);
        if (m_loadAllActive && m_bulkSizes.contains(fid)) {
            ++m_bulk.filesDone;
            m_bulk.bytesDone += m_bulkSizes.value(fid);
        }
    }
    m_currentItem.clear();
    Q_EMIT progressChanged();
    const bool announce = dispatch(type, filename, outcome);
    refreshQueueStatus(announce);
    checkExecute();
}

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
    m_bulkSizes.clear();
    m_bulk = BulkProgress();
    Q_EMIT progressChanged();
}

void DownloadQueue::endBulkQueueing() {
    if (!m_bulkQueueing) {
        return;  // stopped meanwhile; the stop has reported the end
    }
    m_bulkQueueing = false;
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
}

void DownloadQueue::refreshQueueStatus(bool announce) {
    const quint64 generation = ++m_refreshGeneration;
    const bool online = checkInternet();
    if (generation != m_refreshGeneration) {
        return;  // a refresh made inside the test has reported a newer state already
    }
    if (!online) {
        Q_EMIT statusRequested(QStringLiteral("Интернет-подключение отсутствует"));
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
        } else {
            Q_EMIT loadCustomFilesFinished();
        }
    }
}
