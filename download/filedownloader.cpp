#include "filedownloader.h"

#include "app/desktop.h"
#include "partfile.h"
#include "sync/servertls.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>

namespace {

constexpr qint64 kChunkSize = 256 * 1024;
// How much of a body the network layer may hold before it waits for us to write it out.
constexpr qint64 kReadBufferSize = 1024 * 1024;

QString normalised(QString path) {
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return path;
}

int httpStatus(QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The content encoding of an answer other than the body as it is; empty for a plain body.
QString contentEncoding(QNetworkReply *reply) {
    const QString encoding = QString::fromLatin1(reply->rawHeader("Content-Encoding")).trimmed().toLower();
    return encoding == QLatin1String("identity") ? QString() : encoding;
}

DownloadValidators validatorsOf(QNetworkReply *reply, qint64 written) {
    DownloadValidators validators;
    validators.etag = QString::fromLatin1(reply->rawHeader("ETag")).trimmed();
    validators.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified")).trimmed();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    validators.totalSize = length.isValid() ? length.toLongLong() : written;
    return validators;
}

bool isSuccessStatus(QNetworkReply *reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return true;  // not HTTP
    }
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

}  // namespace

FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {
    connect(&manager, &QNetworkAccessManager::finished, this, &FileDownloader::downloadFinished);
}

FileDownloader::~FileDownloader() {
    for (Transfer &transfer : m_transfers) {
        delete transfer.file;  // an uncommitted part file removes itself
    }
}

void FileDownloader::execute() {
    if (downloadList.isEmpty()) {
        qDebug() << "Empty download list";
        return;
    }
    const QStringList urls = downloadList;
    for (const QString &text : urls) {
        const QUrl url = QUrl::fromEncoded(text.toLocal8Bit(), QUrl::TolerantMode);
        qDebug().noquote().nospace() << "Start download " << url.toString();
        startDownload(url);
    }
}

void FileDownloader::setCondition(const QUrl &url, const DownloadValidators &held) {
    m_conditions.insert(url, held);
}

void FileDownloader::startDownload(const QUrl &url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Set by us, the network layer neither asks for a compressed body nor inflates one: what is
    // written is what the server sent, and its size is what was announced.
    request.setRawHeader("Accept-Encoding", "identity");
    prepareServerRequest(request);
    Transfer transfer;
    const DownloadValidators held = m_conditions.take(url);
    if (!held.isEmpty()) {
        transfer.conditional = true;
        if (!held.etag.isEmpty()) {
            request.setRawHeader("If-None-Match", held.etag.toLatin1());
        }
        if (!held.lastModified.isEmpty()) {
            request.setRawHeader("If-Modified-Since", held.lastModified.toLatin1());
        }
    }
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(kReadBufferSize);
    m_transfers.insert(reply, transfer);
    connect(reply, &QNetworkReply::sslErrors, this, &FileDownloader::sslErrors);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { receive(reply); });
    activeReplies.append(reply);
}

void FileDownloader::sslErrors(const QList<QSslError> &errors) {
    for (const QSslError &error : errors) {
        std::fprintf(stderr, "SSL error: %s\n", error.errorString().toLocal8Bit().constData());
        qWarning().noquote() << "SSL error:" << error.errorString();
    }
}

QString FileDownloader::targetFilePath(const QUrl &url) {
    const QString joined = normalised(saveFilePath + url.path(QUrl::FullyDecoded));
    const QString resolved = QDir::cleanPath(joined);
    const bool keepsTrailingSlash = joined.endsWith('/');
    // Nothing the server names is written next to the databases, the logs or the user's files.
    const QString area = QDir::cleanPath(saveFilePath + "/f");
    if (!isPathInside(resolved, saveFilePath) || !isPathInside(resolved, area) || area == resolved) {
        qWarning().noquote() << "Refused download target outside" << area << ":" << url.toString();
        return QString();
    }
    const int slash = resolved.lastIndexOf('/');
    const QString directory = normalised(keepsTrailingSlash ? resolved : resolved.left(slash));
    const QString name = keepsTrailingSlash ? QString() : resolved.mid(slash + 1);
    if (!QDir(directory).exists()) {
        qDebug().noquote().nospace() << "Create path: " << directory;
        QDir().mkpath(directory);
    }
    return normalised(directory + "/" + name);
}

bool FileDownloader::openTransfer(Transfer &transfer, QNetworkReply *reply) {
    transfer.path = targetFilePath(reply->url());
    if (transfer.path.isEmpty()) {
        reportFailure("Could not open %s for writing: %s\n", reply->url().path(QUrl::FullyDecoded),
                      QStringLiteral("the path leads outside the data directory"));
        transfer.failed = true;
        return false;
    }
    if (QFileInfo(transfer.path).isDir() || transfer.path.endsWith('/')) {
        reportFailure("Could not open %s for writing: %s\n", transfer.path, QStringLiteral("it names a directory"));
        transfer.failed = true;
        return false;
    }
    transfer.file = new PartFile(transfer.path);
    if (!transfer.file->open()) {
        reportFailure("Could not open %s for writing: %s\n", transfer.path, transfer.file->errorString());
        transfer.failed = true;
        return false;
    }
    return true;
}

void FileDownloader::receive(QNetworkReply *reply) {
    auto found = m_transfers.find(reply);
    if (found == m_transfers.end()) {
        return;
    }
    Transfer &transfer = *found;
    if (transfer.failed || reply->error() != QNetworkReply::NoError || !isSuccessStatus(reply)) {
        reply->skip(reply->bytesAvailable());  // nothing of an error answer is kept
        return;
    }
    if (!contentEncoding(reply).isEmpty()) {
        refuseEncodedBody(transfer, reply);
        return;
    }
    if (!transfer.file && !openTransfer(transfer, reply)) {
        reply->skip(reply->bytesAvailable());
        return;
    }
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkSize);
        if (transfer.file->write(chunk) != chunk.size()) {
            reportFailure("Could not write %s: %s\n", transfer.path, transfer.file->errorString());
            transfer.failed = true;
            reply->skip(reply->bytesAvailable());
            return;
        }
        transfer.written += chunk.size();
    }
}

void FileDownloader::refuseEncodedBody(Transfer &transfer, QNetworkReply *reply) {
    reportFailure("Download of %s failed: %s\n", reply->url().toString(QUrl::FullyEncoded),
                  QStringLiteral("the body came with the content encoding \"%1\", which was not asked for")
                      .arg(contentEncoding(reply)));
    transfer.failed = true;
    reply->skip(reply->bytesAvailable());
    // Not a byte more of it: the rest of the body is not even fetched.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

bool FileDownloader::saveReply(Transfer &transfer, QNetworkReply *reply) {
    if (transfer.failed) {
        return false;
    }
    if (!contentEncoding(reply).isEmpty()) {
        refuseEncodedBody(transfer, reply);
        return false;
    }
    if (!transfer.file && !openTransfer(transfer, reply)) {
        return false;  // an empty body still replaces the file, as the server sent it
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != transfer.written) {
        reportFailure(
            "Download of %s failed: %s\n", reply->url().toString(QUrl::FullyEncoded),
            QStringLiteral("the body ended after %1 of %2 bytes").arg(transfer.written).arg(length.toLongLong()));
        return false;
    }
    if (!transfer.file->commit()) {
        reportFailure("Could not write %s: %s\n", transfer.path, transfer.file->errorString());
        return false;
    }
    return true;
}

void FileDownloader::downloadFinished(QNetworkReply *reply) {
    const QUrl url = reply->url();
    receive(reply);  // whatever is still buffered
    Transfer transfer = m_transfers.take(reply);
    m_lastOutcome = Outcome();
    if (transfer.failed && reply->error() == QNetworkReply::OperationCanceledError) {
        // Given up on purpose; the reason has been logged.
    } else if (reply->error() != QNetworkReply::NoError) {
        reportFailure("Download of %s failed: %s\n", url.toString(QUrl::FullyEncoded), reply->errorString());
    } else if (transfer.conditional && httpStatus(reply) == 304) {
        m_lastOutcome.notModified = true;
        qDebug().noquote().nospace() << "Not modified since the copy held: " << url.toString(QUrl::FullyEncoded);
    } else if (!isSuccessStatus(reply)) {
        reportFailure(
            "Download of %s failed: %s\n", url.toString(QUrl::FullyEncoded),
            QStringLiteral("HTTP status %1").arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
    } else if (saveReply(transfer, reply)) {
        m_lastOutcome.stored = true;
        m_lastOutcome.savedPath = transfer.path;
        m_lastOutcome.validators = validatorsOf(reply, transfer.written);
        qDebug().noquote().nospace() << "Download of " << url.toString(QUrl::FullyEncoded) << " succeeded (saved to "
                                     << transfer.path << ")";
    }
    delete transfer.file;  // uncommitted: its temporary file goes, the previous copy stays
    activeReplies.removeAll(reply);
    reply->deleteLater();
    downloadList.clear();
    Q_EMIT downloadFinish();
}

void FileDownloader::reportFailure(const char *format, const QString &first, const QString &second) {
    std::fprintf(stderr, format, first.toLocal8Bit().constData(), second.toLocal8Bit().constData());
    QString text = QString::fromLatin1(format).trimmed();
    text.replace(text.indexOf(QLatin1String("%s")), 2, QLatin1String("%1"));
    text.replace(text.indexOf(QLatin1String("%s")), 2, QLatin1String("%2"));
    qWarning().noquote() << text.arg(first, second);
}
