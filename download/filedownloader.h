#pragma once

#include "downloadvalidators.h"
#include "resumerecord.h"

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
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
// request, successful or not; several requests may run side by side (download()), and
// lastOutcome() names the URL of the one that just finished.
//
// A URL allowed to resume (allowResume) is written to a resumable part instead, which stays when
// the transfer breaks off or is cancelled, with a record of the version it belongs to. The next
// download of that URL asks only for the rest (Range, If-Range) and appends it when the answer
// is a 206 that continues exactly those bytes of that version; any other answer starts from zero:
// a 200 is written from its first byte, a 416 or a 206 that does not fit is asked for again
// without a range. The target is replaced only by a body of the whole size.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    // Every request goes out through it; Qt keeps its connections and runs several per host.
    QNetworkAccessManager manager;
    QList<QNetworkReply *> activeReplies;
    QStringList downloadList;
    QString saveFilePath;

    // The local file for a URL: saveFilePath + the URL's decoded path, creating its directory.
    // Empty when the path would lead outside the file area saveFilePath + "f/" (or names no file).
    QString targetFilePath(const QUrl &url);

    // How the request that finished last ended; read when downloadFinish() arrives.
    struct Outcome {
        QUrl url;                  // the URL asked for
        bool stored = false;       // the whole body was written to savedPath
        bool notModified = false;  // a conditional request was answered 304: nothing written
        bool cancelled = false;    // cancel() ended it; a resumable part stays
        QString savedPath;
        DownloadValidators validators;  // what the answer said about the file's version
    };
    const Outcome &lastOutcome() const { return m_lastOutcome; }
    bool lastSucceeded() const { return m_lastOutcome.stored; }

    // The next request of this URL asks for the file only if it differs from the version these
    // validators describe (If-None-Match, If-Modified-Since); empty validators clear that.
    void setCondition(const QUrl &url, const DownloadValidators &held);
    // The next download of this URL keeps what it received when it breaks off, and continues
    // what an earlier one kept.
    void allowResume(const QUrl &url);
    // Starts fetching one URL now, beside any transfers under way.
    void download(const QUrl &url);
    // Ends the transfers under way (of `url` only, when given); each still ends with
    // downloadFinish(), its outcome cancelled.
    void cancel(const QUrl &url = QUrl());
    // Bytes held so far of the file a transfer under way is fetching (a resumed part counted);
    // 0 when none is fetching `url`.
    qint64 heldBytes(const QUrl &url) const;

Q_SIGNALS:
    void downloadFinish();
    // Body bytes arrived: `chunk` just written, `held` of the file so far (a resumed part
    // counted), `total` its whole size (-1 unknown). A resumed transfer starts with chunk 0.
    void received(qint64 chunk, qint64 held, qint64 total);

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
        bool resumable = false;
        // Bytes of the resumable part this answer continues (asked for with Range).
        qint64 offset = 0;
        ResumeRecord record;
        // The part may stay for a later download when this transfer breaks off.
        bool keepable = false;
        // Given up on an answer that does not continue the part: asked for again from zero.
        bool restart = false;
        bool cancelled = false;
        qint64 total = -1;
        qint64 reported = 0;  // written bytes already announced by received()
    };

    void startDownload(const QUrl &url);
    void receive(QNetworkReply *reply);
    bool openTransfer(Transfer &transfer, QNetworkReply *reply);
    // The transfer's file written afresh (committed over the target when the download succeeds).
    bool openPartFile(Transfer &transfer);
    bool saveReply(Transfer &transfer, QNetworkReply *reply);
    void refuseEncodedBody(Transfer &transfer, QNetworkReply *reply);
    void reportFailure(const char *format, const QString &first, const QString &second);
    // Why a 206 does not continue the stored part; empty when it does.
    static QString continuationProblem(QNetworkReply *reply, const Transfer &transfer);
    bool openResumable(Transfer &transfer, QNetworkReply *reply);
    void startAgainFromZero(const QUrl &url, Transfer &transfer, const QString &why);

    QHash<QNetworkReply *, Transfer> m_transfers;
    QHash<QUrl, DownloadValidators> m_conditions;
    QSet<QUrl> m_resumable;
    Outcome m_lastOutcome;
};
