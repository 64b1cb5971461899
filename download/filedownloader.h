#pragma once

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QStringList>
#include <QUrl>

class QNetworkReply;
class PartFile;

// Fetches the URLs of its download list and stores each response body below saveFilePath, at the
// place that mirrors the URL's path. A body is streamed into a temporary file beside its target
// and renamed over the target only when the whole body arrived and was written, so a failed
// transfer leaves the previous copy as it was. downloadFinish() follows every finished request,
// successful or not.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    QNetworkAccessManager manager;
    QList<QNetworkReply *> activeReplies;
    QStringList downloadList;
    QString saveFilePath;

    // The local file for a URL: saveFilePath + the URL's decoded path, creating its directory.
    // Empty when the path would lead outside saveFilePath (or names no file).
    QString targetFilePath(const QUrl &url);

    // Whether the request that finished last stored its body; read when downloadFinish() arrives.
    bool lastSucceeded() const { return m_lastSucceeded; }

Q_SIGNALS:
    void downloadFinish();

public Q_SLOTS:
    void execute();
    void downloadFinished(QNetworkReply *reply);
    void sslErrors(const QList<QSslError> &errors);

private:
    // A body being written: its target and the temporary file beside it.
    struct Transfer {
        QString path;
        PartFile *file = nullptr;
        bool failed = false;
        qint64 written = 0;
    };

    void startDownload(const QUrl &url);
    void receive(QNetworkReply *reply);
    bool openTransfer(Transfer &transfer, QNetworkReply *reply);
    bool saveReply(Transfer &transfer, QNetworkReply *reply);
    void reportFailure(const char *format, const QString &first, const QString &second);

    QHash<QNetworkReply *, Transfer> m_transfers;
    bool m_lastSucceeded = false;
};
