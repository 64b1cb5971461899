#include "downloadprogress.h"

#include "downloadqueue.h"
#include "filedownloader.h"
#include "progresstext.h"

DownloadProgress::DownloadProgress(DownloadQueue *queue, FileDownloader *downloader, QObject *parent)
    : QObject(parent), m_queue(queue), m_downloader(downloader) {
    m_clock.start();
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, &DownloadProgress::publish);
    connect(downloader, &FileDownloader::received, this, &DownloadProgress::onReceived);
    connect(queue, &DownloadQueue::progressChanged, this, &DownloadProgress::onQueueChanged);
}

void DownloadProgress::onReceived(qint64 chunk, qint64 held, qint64 total) {
    m_moved += chunk;
    m_held = held;
    m_total = total;
    schedule();
}

void DownloadProgress::onQueueChanged() {
    const QVariantList current = m_queue->currentItem();
    // The counts on hand belong to the item last shown; kept, they would pass for another's
    // progress.
    if (current.isEmpty() || current.value(1).toString() != m_shownFor) {
        m_held = 0;
        m_total = -1;
    }
    schedule();
}

void DownloadProgress::schedule() {
    const qint64 now = m_clock.elapsed();
    if (m_lastPublishedMs < 0 || now - m_lastPublishedMs >= kIntervalMs) {
        // A negative m_lastPublishedMs means nothing is published yet, so the first update goes
        // out at once.
        publish();
    } else if (!m_pending.isActive() || m_pending.remainingTime() > kIntervalMs) {
        // The wait is what remains of the interval: 40 ms after an update, kIntervalMs - 40. A
        // longer idle wait is cut short by this.
        m_pending.start(int(kIntervalMs - (now - m_lastPublishedMs)));
    }
}

void DownloadProgress::publish() {
    m_pending.stop();
    const QVariantList current = m_queue->currentItem();
    const int type = current.value(2).toInt();
    const DownloadQueue::BulkProgress &bulk = m_queue->bulkProgress();
    QString kind;
    QString shownFor;
    qint64 done = 0;
    qint64 total = -1;
    int filesDone = 0;
    int files = 0;
    if (type == DownloadQueue::typeCatalogue || type == DownloadQueue::typeProgram) {
        kind = type == DownloadQueue::typeCatalogue ? QStringLiteral("catalogue") : QStringLiteral("program");
        shownFor = current.value(1).toString();
        done = m_held;
        total = m_total;
    } else if (m_queue->loadAllActive() && bulk.files > 0) {
        kind = QStringLiteral("files");
        shownFor = QStringLiteral("bulk");
        done = bulk.bytesDone;
        // What has arrived of the files in progress, never more than the catalogue gives each.
        for (const DownloadQueue::Running &running : m_queue->running()) {
            const qint64 listed = m_queue->bulkFileSize(running.entry.value(0).toString());
            if (listed > 0) {
                done += std::min(m_downloader->heldBytes(running.url), listed);
            }
        }
        total = bulk.bytes;
        filesDone = bulk.filesDone;
        files = bulk.files;
    }
    const qint64 now = m_clock.elapsed();
    if (shownFor != m_shownFor) {
        m_shownFor = shownFor;
        m_rate.reset();
        m_moved = 0;
    }
    m_rate.add(now, m_moved);
    const double speed = m_rate.bytesPerSecond();
    m_kind = kind;
    if (kind.isEmpty()) {
        m_fraction = 0;
        m_text.clear();
    } else {
        m_fraction = total > 0   ? std::min(1.0, double(done) / double(total))
                     : files > 0 ? double(filesDone) / files
                                 : -1;
        m_text = ProgressText::line(done, total, speed, filesDone, files);
    }
    m_lastPublishedMs = now;
    ++m_publications;
    Q_EMIT changed();
    if (!m_kind.isEmpty()) {
        m_pending.start(kIdleIntervalMs);
    }
}
