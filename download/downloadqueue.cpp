#include "downloadqueue.h"

#include "app/desktop.h"
#include "app/paths.h"
#include "filedownloader.h"
#include "serverpath.h"
#include "sync/reachability.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <QUrl>

namespace {

QString normalised(QString path) {
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return path;
}

}  // namespace

DownloadQueue::DownloadQueue(FileDownloader *downloader, QObject *parent) : QObject(parent), m_downloader(downloader) {
    connect(m_downloader, &FileDownloader::downloadFinish, this, &DownloadQueue::nextLoadFile);
}

void DownloadQueue::addToQueue(const QString &fid, const QString &filename, int type) {
    if (m_queue.contains(fid)) {
        return;
    }
    if (!ServerPath::isSafe(filename, "download queue")) {
        return;
    }
    qDebug().noquote().nospace() << "Add file for download: " << filename;
    m_queue.insert(fid, QVariantList{fid, filename, type});
    refreshQueueStatus();
}

bool DownloadQueue::checkExecute() {
    if (m_queue.isEmpty()) {
        return false;
    }
    if (!m_currentItem.isEmpty()) {
        return true;
    }
    m_currentItem = m_queue.first().toList();
    // Every queued name has been checked when it was added.
    const QUrl url = ServerPath::checkedServerUrl(m_currentItem.value(1).toString());
    m_downloader->downloadList.append(QString::fromLocal8Bit(url.toEncoded()));
    QTimer::singleShot(0, m_downloader, &FileDownloader::execute);
    return true;
}

void DownloadQueue::nextLoadFile() {
    if (!m_currentItem.isEmpty() && !m_downloader->activeReplies.isEmpty()) {
        // Called while the entry is still downloading: its completion dispatches it.
        refreshQueueStatus();
        return;
    }
    const QVariantList finished = m_currentItem;
    const int type = finished.value(2).toInt();
    const QString filename = finished.value(1).toString();
    const bool downloaded = !finished.isEmpty() && m_downloader->lastSucceeded();
    if (!finished.isEmpty()) {
        m_queue.remove(finished.value(0).toString());
    }
    m_currentItem.clear();
    const bool announce = dispatch(type, filename, downloaded);
    refreshQueueStatus(announce);
    checkExecute();
}

bool DownloadQueue::dispatch(int type, const QString &filename, bool downloaded) {
    if (!downloaded && (type == typeCatalogue || type == typeProgram)) {
        // An older copy may still lie there: it must not be installed as if it were the new one.
        qWarning().noquote().nospace() << "Download failed, nothing is installed: " << filename;
        if (type == typeCatalogue) {
            Q_EMIT statusRequested(QStringLiteral("Ошибка при обновлении"));
            return false;
        }
        return true;
    }
    switch (type) {
        case typeOpenDocument:
            qDebug().noquote().nospace() << "Attempt open loaded file: " << filename;
            openExternally(QUrl::fromLocalFile(QDir::cleanPath(dataDirectory() + filename)));
            return true;
        case typeCatalogue:
            return !m_catalogueHandler || m_catalogueHandler(normalised(dataDirectory() + filename));
        case typeProgram:
            if (m_programHandler) {
                m_programHandler(normalised(dataDirectory() + filename));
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
}

void DownloadQueue::endBulkQueueing() {
    if (!m_bulkQueueing) {
        return;  // stopped meanwhile; the stop has reported the end
    }
    m_bulkQueueing = false;
    if (m_bulkRanEmpty && m_queue.isEmpty() && m_loadAllActive) {
        m_loadAllActive = false;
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
            Q_EMIT loadAllFilesFinished();
        } else {
            Q_EMIT loadCustomFilesFinished();
        }
    }
}
