#pragma once

#include "downloadvalidators.h"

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
// place that mirrors the URL's path, which must lie in the file area saveFilePath + "f/". A body
// is streamed into a temporary file beside its target and renamed over the target only when the
// whole body arrived and was written, so a failed transfer leaves the previous copy as it was.
// Bodies are asked for and accepted only as they are (no content encoding). A request fails when
// no byte moves for the deployment's transfer timeout. downloadFinish() follows every finished
// request, successful or not.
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
    // Empty when the path would lead outside the file area saveFilePath + "f/" (or names no file).
    QString targetFilePath(const QUrl &url);

    // How the request that finished last ended; read when downloadFinish() arrives.
    struct Outcome {
        bool stored = false;       // the whole body was written to savedPath
        bool notModified = false;  // a conditional request was answered 304: nothing written
        QString savedPath;
        DownloadValidators validators;  // what the answer said about the file's version
    };
    const Outcome &lastOutcome() const { return m_lastOutcome; }
    bool lastSucceeded() const { return m_lastOutcome.stored; }

    // The next request of this URL asks for the file only if it differs from the version these
    // validators describe (If-None-Match, If-Modified-Since); empty validators clear that.
    void setCondition(const QUrl &url, const DownloadValidators &held);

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
        bool conditional = false;
    };

    void startDownload(const QUrl &url);
    void receive(QNetworkReply *reply);
    bool openTransfer(Transfer &transfer, QNetworkReply *reply);
    bool saveReply(Transfer &transfer, QNetworkReply *reply);
    void refuseEncodedBody(Transfer &transfer, QNetworkReply *reply);
    void reportFailure(const char *format, const QString &first, const QString &second);

    QHash<QNetworkReply *, Transfer> m_transfers;
    QHash<QUrl, DownloadValidators> m_conditions;
    Outcome m_lastOutcome;
};
