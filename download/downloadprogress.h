#pragma once

#include "transferrate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class DownloadQueue;
class FileDownloader;

// The progress of the long downloads, for the status bar: the catalogue archive or the program
// installer in progress (bytes of the file, speed, time left), else a bulk download of documents
// (files and bytes done of those it queued). The figures change at most ten times a second,
// however fast the bytes come.
class DownloadProgress : public QObject {
    Q_OBJECT
    // Something is shown: a catalogue or installer download, or a bulk download.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // "catalogue", "program" or "files"; empty when nothing is shown.
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    // Done of the whole, 0 to 1; -1 while the whole is unknown.
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    // "12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с", with the file count for a bulk download.
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    static constexpr int kIntervalMs = 100;
    // While something is shown and no byte comes, the figures are still renewed this often.
    static constexpr int kIdleIntervalMs = 1000;

    DownloadProgress(DownloadQueue *queue, FileDownloader *downloader, QObject *parent = nullptr);

    bool active() const { return !m_kind.isEmpty(); }
    QString kind() const { return m_kind; }
    double fraction() const { return m_fraction; }
    QString text() const { return m_text; }
    // How often changed() has been emitted.
    int publications() const { return m_publications; }

Q_SIGNALS:
    void changed();

private:
    void onReceived(qint64 chunk, qint64 held, qint64 total);
    void onQueueChanged();
    void schedule();
    void publish();

    DownloadQueue *m_queue;
    FileDownloader *m_downloader;
    QElapsedTimer m_clock;
    QTimer m_pending;
    qint64 m_lastPublishedMs = -1;
    TransferRate m_rate;
    // Bytes moved since what is shown began.
    qint64 m_moved = 0;
    QString m_shownFor;  // the queue entry or bulk download the figures belong to
    qint64 m_held = 0;
    qint64 m_total = -1;
    QString m_kind;
    double m_fraction = 0;
    QString m_text;
    int m_publications = 0;
};
