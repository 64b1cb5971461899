/*
 * Streams HTTP bodies into part files and moves each over its target once its size has been
 * checked. startDownload() turns a URL and its one-time condition or resume permission into a
 * request and files a Transfer under the reply. receive() then drains the reply, opening the part
 * file at the first body bytes, and downloadFinished() takes the Transfer out, commits, keeps or
 * drops the file, fills m_lastOutcome and emits downloadFinish(). The failed, restart and
 * cancelled flags carry decisions from the reading side to that final step. setCondition() and
 * allowResume() must come before the download() they are meant for.
 */
#include "filedownloader.h"

#include "app/faultpoint.h"
#include "app/networkroute.h"
#include "containedpath.h"
#include "partfile.h"
#include "sync/servertls.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <cstdio>

namespace {

// A quarter of the read buffer below, so a full buffer is written out in four pieces and no single
// read allocates more than this.
constexpr qint64 kChunkSize = 256 * 1024;
// How much of a body the network layer may hold before it waits for us to write it out.
constexpr qint64 kReadBufferSize = 1024 * 1024;

// Works on its own copy of the path. The doubled slash it removes arises where saveFilePath ends
// in a slash and the URL's path begins with one.
QString normalised(QString path) {
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return path;
}

// Gives 0 when the reply has no HTTP status, which matches none of the codes compared here (206,
// 304, 416).
int httpStatus(QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The content encoding of an answer other than the body as it is; empty for a plain body.
QString contentEncoding(QNetworkReply *reply) {
    const QString encoding = QString::fromLatin1(reply->rawHeader("Content-Encoding")).trimmed().toLower();
    return encoding == QLatin1String("identity") ? QString() : encoding;
}

// `written` stands in for the size when no Content-Length came: the byte count after a finished
// body, -1 (unknown) before one. For a 206 the size found here is only that of the part sent, so
// callers needing the whole size take it from the transfer.
DownloadValidators validatorsOf(QNetworkReply *reply, qint64 written) {
    DownloadValidators validators;
    validators.etag = QString::fromLatin1(reply->rawHeader("ETag")).trimmed();
    validators.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified")).trimmed();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    validators.totalSize = length.isValid() ? length.toLongLong() : written;
    return validators;
}

// Redirects are not followed, so a 3xx fails this test, as does a 304; receive() therefore never
// writes the body of either to the target.
bool isSuccessStatus(QNetworkReply *reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return true;  // not HTTP
    }
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

}  // namespace

// The manager's finished signal, not each reply's own, leads to downloadFinished(), so one
// connection covers every request sent through this manager.
FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {
    NetworkRoute::instance().attach(&manager);
    connect(&manager, &QNetworkAccessManager::finished, this, &FileDownloader::downloadFinished);
}

// Transfer holds a plain pointer and has no destructor, so files of transfers still under way must
// be released here. The pointer is null where no body has arrived yet, and deleting that does
// nothing.
FileDownloader::~FileDownloader() {
    for (Transfer &transfer : m_transfers) {
        delete transfer.file;  // an uncommitted part file removes itself
    }
}

// An empty list starts nothing, and no downloadFinish() follows, so a caller must not wait for
// one. Otherwise all requests are started at once and run side by side; the list itself is cleared
// when a request finishes.
void FileDownloader::execute() {
    if (downloadList.isEmpty()) {
        qDebug() << "Empty download list";
        return;
    }
    const QStringList urls = downloadList;
    for (const QString &text : urls) {
        download(QUrl::fromEncoded(text.toLocal8Bit(), QUrl::TolerantMode));
    }
}

void FileDownloader::download(const QUrl &url) {
    qDebug().noquote().nospace() << "Start download " << url.toString();
    startDownload(url);
}

// Held until the next startDownload() of an equal URL takes it out; a second call before that
// replaces the first.
void FileDownloader::setCondition(const QUrl &url, const DownloadValidators &held) {
    m_conditions.insert(url, held);
}

// Good for one download: startDownload() removes the permission as it reads it, and
// startAgainFromZero() puts it back for the repeated request.
void FileDownloader::allowResume(const QUrl &url) {
    m_resumable.insert(url);
}

void FileDownloader::cancel(const QUrl &url) {
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (!url.isEmpty() && it.key()->url() != url) {
            continue;
        }
        // Set at once, while the abort only runs later from the event loop. A reply that finishes
        // in between is still reported as cancelled, and is not started again from zero.
        it->cancelled = true;
        // Not from inside the caller: the finish it brings runs the queue on.
        QMetaObject::invokeMethod(it.key(), &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

// The offset counts from the moment the range is asked for, so a resumed transfer shows its stored
// bytes before any answer. It drops to the new bytes alone if the server sends the whole file
// instead.
qint64 FileDownloader::heldBytes(const QUrl &url) const {
    for (auto it = m_transfers.cbegin(); it != m_transfers.cend(); ++it) {
        if (it.key()->url() == url) {
            return it->offset + it->written;
        }
    }
    return 0;
}

// With 100 of 250 bytes stored, the answer that passes is "bytes 100-249/250" with a
// Content-Length, if there is one, of 249 - 100 + 1 = 150. "bytes 100-199/250" is turned down,
// because the rest was asked for up to the last byte.
QString FileDownloader::continuationProblem(QNetworkReply *reply, const Transfer &transfer) {
    // A total given as "*" does not match, since the whole size must be known to compare it.
    // Numbers too large for qint64 convert to 0 and then fail the comparisons below.
    static const QRegularExpression kContentRange(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QString header = QString::fromLatin1(reply->rawHeader("Content-Range")).trimmed();
    const QRegularExpressionMatch match = kContentRange.match(header);
    if (!match.hasMatch()) {
        return QStringLiteral("Content-Range \"%1\" cannot be read").arg(header);
    }
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 total = match.captured(3).toLongLong();
    const qint64 expected = transfer.record.validators.totalSize;
    if (total != expected) {
        return QStringLiteral("the file's size is now %1 bytes, not %2").arg(total).arg(expected);
    }
    if (first != transfer.offset || last != total - 1) {
        return QStringLiteral("Content-Range \"%1\" does not continue at byte %2").arg(header).arg(transfer.offset);
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != last - first + 1) {
        return QStringLiteral("Content-Length %1 does not fit Content-Range \"%2\"")
            .arg(length.toLongLong())
            .arg(header);
    }
    // Only tags and dates are compared, so the size passed here is irrelevant. An answer with
    // neither an ETag nor a Last-Modified counts as another version, and the download starts over.
    if (!validatorsOf(reply, 0).sameVersion(transfer.record.validators)) {
        return QStringLiteral("the answer does not name the version of the stored part");
    }
    return QString();
}

void FileDownloader::startDownload(const QUrl &url) {
    QNetworkRequest request(url);
    // A redirect comes back as a plain 3xx answer and ends as a failure. reply->url() thus stays
    // the URL asked for, which the target path and the outcome are derived from.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Set by us, the network layer neither asks for a compressed body nor inflates one: what is
    // written is what the server sent, and its size is what was announced.
    request.setRawHeader("Accept-Encoding", "identity");
    prepareServerRequest(request);
    Transfer transfer;
    // Taken out, not just read, so the condition applies to this request alone; a repeat from zero
    // goes out without it.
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
    transfer.resumable = m_resumable.remove(url);
    if (transfer.resumable) {
        const QString target = targetFilePath(url);
        const qint64 held = target.isEmpty() ? -1 : ResumeRecord::heldBytes(target);
        // A negative count means there is no stored part to continue or discard, or the target was
        // refused; the request then asks for the whole file.
        if (held >= 0) {
            ResumeRecord record;
            // The URL is compared because the target comes from the path alone: two URLs differing
            // only in their query share one target, and a part of one must not be continued with
            // bytes of the other. load() comes first, as the other tests read what it filled in.
            const bool known = ResumeRecord::load(target, &record) && record.isUsable() &&
                               record.url == url.toString(QUrl::FullyEncoded);
            // There must be something held and something left to fetch. With 500 of 500 bytes
            // held, the range would start at byte 500 while the last one is 499, so such a part is
            // discarded instead.
            if (known && held > 0 && held < record.validators.totalSize) {
                transfer.offset = held;
                transfer.record = record;
                // Bytes count from 0, so 4096 held bytes end at 4095 and the open range
                // "bytes=4096-" begins with the first missing one.
                request.setRawHeader("Range", "bytes=" + QByteArray::number(held) + "-");
                // Only the rest of this version, or else the whole file.
                request.setRawHeader("If-Range", (record.validators.etag.isEmpty() ? record.validators.lastModified
                                                                                   : record.validators.etag)
                                                     .toLatin1());
                qDebug().noquote().nospace() << "Resuming " << url.toString(QUrl::FullyEncoded) << " from byte " << held
                                             << " of " << record.validators.totalSize;
            } else {
                qDebug().noquote().nospace()
                    << "The stored part of " << target << " cannot be continued (" << held << " bytes held of "
                    << (known ? record.validators.totalSize : -1) << "); starting from zero";
                ResumeRecord::discard(target);
            }
        }
    }
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(kReadBufferSize);
    // Filed before control returns to the event loop, because receive() ignores a reply it cannot
    // find here.
    m_transfers.insert(reply, transfer);
    connect(reply, &QNetworkReply::sslErrors, this, &FileDownloader::sslErrors);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { receive(reply); });
    activeReplies.append(reply);
}

// Only logs. It does not call ignoreSslErrors(), so this slot does not let a connection with
// certificate errors go ahead.
void FileDownloader::sslErrors(const QList<QSslError> &errors) {
    for (const QSslError &error : errors) {
        std::fprintf(stderr, "SSL error: %s\n", error.errorString().toLocal8Bit().constData());
        qWarning().noquote() << "SSL error:" << error.errorString();
    }
}

// The path is decoded first and resolved second, so an encoded ".." is judged like a plain one.
// With saveFilePath "/data/", the path "/f/a/../../x" resolves to "/data/x", which is outside
// "/data/f" and gives an empty result. The directory is created here, which for a resumable URL
// happens before the request is sent.
QString FileDownloader::targetFilePath(const QUrl &url) {
    const QString joined = normalised(saveFilePath + url.path(QUrl::FullyDecoded));
    const QString resolved = QDir::cleanPath(joined);
    // Read from the joined path because cleanPath() strips a trailing slash. Such a path names a
    // directory, and the result keeps its slash so that openTransfer() can refuse it.
    const bool keepsTrailingSlash = joined.endsWith('/');
    // Nothing the server names is written next to the databases, the logs or the user's files.
    const QString area = QDir::cleanPath(saveFilePath + "/f");
    // Inside the area, and the area inside the data directory, is inside the data directory: the
    // target's own check against the data directory is needed only when the area is not in it.
    const bool inArea = area != resolved && ContainedPath::isInside(resolved, area);
    if (!inArea || !(ContainedPath::isInside(area, saveFilePath) || ContainedPath::isInside(resolved, saveFilePath))) {
        qWarning().noquote() << "Refused download target outside" << area << ":" << url.toString();
        return QString();
    }
    // "/data/f/a/b.bin" splits into the directory "/data/f/a" and the name "b.bin".
    const int slash = resolved.lastIndexOf('/');
    const QString directory = normalised(keepsTrailingSlash ? resolved : resolved.left(slash));
    const QString name = keepsTrailingSlash ? QString() : resolved.mid(slash + 1);
    if (!QDir(directory).exists()) {
        qDebug().noquote().nospace() << "Create path: " << directory;
        QDir().mkpath(directory);
    }
    return normalised(directory + "/" + name);
}

// Runs only once a successful answer has body bytes or has ended with none, so an error answer
// never reaches the target. On false, `failed` is set and the reason already logged; receive()
// then discards further bytes and saveReply() returns without a second report.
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
    if (httpStatus(reply) == 206 && transfer.offset <= 0) {
        // Part of a file, not asked for: it must never be taken for the whole.
        reportFailure("Download of %s failed: %s\n", reply->url().toString(QUrl::FullyEncoded),
                      QStringLiteral("a partial answer (206) came to a request for the whole file"));
        transfer.failed = true;
        return false;
    }
    if (transfer.resumable) {
        return openResumable(transfer, reply);
    }
    return openPartFile(transfer);
}

bool FileDownloader::openPartFile(Transfer &transfer) {
    // The file stays attached even when open() fails, since its error text is still needed;
    // downloadFinished() deletes it. It is the `failed` flag, not a null pointer, that stops later
    // writes.
    transfer.file = new PartFile(transfer.path);
    if (!transfer.file->open()) {
        reportFailure("Could not open %s for writing: %s\n", transfer.path, transfer.file->errorString());
        transfer.failed = true;
        return false;
    }
    return true;
}

// Ends in one of three ways: the stored part is continued after a matching 206, a new resumable
// part is begun with its own record, or, when the answer cannot be identified well enough, an
// ordinary part file is used.
bool FileDownloader::openResumable(Transfer &transfer, QNetworkReply *reply) {
    const QString url = reply->url().toString(QUrl::FullyEncoded);
    if (transfer.offset > 0 && httpStatus(reply) == 206) {
        const QString why = continuationProblem(reply, transfer);
        if (!why.isEmpty()) {
            transfer.restart = true;
            transfer.failed = true;
            qWarning().noquote().nospace() << "The answer does not continue the stored part of " << transfer.path
                                           << " (" << why << "); starting again from zero";
            // Queued because abort() emits finished at once, which would run downloadFinished()
            // and remove this transfer while receive() is still using it.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return false;
        }
        transfer.total = transfer.record.validators.totalSize;
    } else {
        if (transfer.offset > 0) {
            qDebug().noquote().nospace() << "The server sent the whole of " << url
                                         << " again; the stored part is dropped and it is written from its first byte";
        }
        transfer.offset = 0;
        const DownloadValidators validators = validatorsOf(reply, -1);
        transfer.record = ResumeRecord{url, validators};
        transfer.total = validators.totalSize;
        // Without a version to check or a whole size, what arrives could not be continued safely.
        transfer.keepable = transfer.record.isUsable() && transfer.record.save(transfer.path);
        if (!transfer.keepable) {
            // Any record left for this target would describe a version that is no longer being
            // written. The transfer goes on as an ordinary one, and `keepable` stays false.
            ResumeRecord::discard(transfer.path);
            return openPartFile(transfer);
        }
    }
    transfer.keepable = true;
    transfer.file = new PartFile(transfer.path, transfer.offset);
    if (!transfer.file->open()) {
        reportFailure("Could not open %s for writing: %s\n", transfer.path, transfer.file->errorString());
        transfer.failed = true;
        // Keeps downloadFinished() from trying to keep a file that never opened.
        transfer.keepable = false;
        return false;
    }
    // Announces the stored bytes with a chunk of 0, so progress starts at the offset without
    // counting them as newly received.
    if (transfer.offset > 0) {
        qDebug().noquote().nospace() << "Continuing " << transfer.path << " at byte " << transfer.offset;
        Q_EMIT received(0, transfer.offset, transfer.total);
    }
    return true;
}

void FileDownloader::startAgainFromZero(const QUrl &url, Transfer &transfer, const QString &why) {
    qDebug().noquote().nospace() << "Downloading " << url.toString(QUrl::FullyEncoded) << " again from zero: " << why;
    // Must happen before the next startDownload(), which would otherwise find the part and ask for
    // the same range again. The path is still empty after a 416, because an error answer never
    // gets as far as openTransfer().
    ResumeRecord::discard(transfer.path.isEmpty() ? targetFilePath(url) : transfer.path);
    m_resumable.insert(url);
}

// Called for each readyRead and once more by downloadFinished() for the remainder. Unwanted bytes
// are skipped rather than left, because the read buffer is limited and a full one would stall the
// transfer before it could finish.
void FileDownloader::receive(QNetworkReply *reply) {
    auto found = m_transfers.find(reply);
    // downloadFinished() has already taken the transfer out, so a late signal has nothing to do.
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
    // 600 KiB waiting are written as 256, 256 and 88 KiB.
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkSize);
        // A short write counts as a failure too: going on would leave a gap in the file.
        if (transfer.file->write(chunk) != chunk.size()) {
            reportFailure("Could not write %s: %s\n", transfer.path, transfer.file->errorString());
            transfer.failed = true;
            reply->skip(reply->bytesAvailable());
            return;
        }
        transfer.written += chunk.size();
        FaultPoint::reach("download");
    }
    if (transfer.written > 0) {
        // The first figure is what was added since the last signal. After resuming at 1000, 300
        // new bytes give (300, 1300) and 200 more give (200, 1500). The closing call from
        // downloadFinished() may announce a chunk of 0, and a transfer not allowed to resume
        // reports its total as -1.
        Q_EMIT received(transfer.written - transfer.reported, transfer.offset + transfer.written, transfer.total);
        transfer.reported = transfer.written;
    }
}

void FileDownloader::refuseEncodedBody(Transfer &transfer, QNetworkReply *reply) {
    reportFailure("Download of %s failed: %s\n", reply->url().toString(QUrl::FullyEncoded),
                  QStringLiteral("the body came with the content encoding \"%1\", which was not asked for")
                      .arg(contentEncoding(reply)));
    // Set before the abort, so that downloadFinished() recognises the cancellation as already
    // explained and logs nothing more.
    transfer.failed = true;
    reply->skip(reply->bytesAvailable());
    // Not a byte more of it: the rest of the body is not even fetched.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// The size checks come before commit(), since that is the step that replaces the previous copy.
// They return false without setting `failed`, which lets downloadFinished() keep a resumable part
// that merely ended early.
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
    // A part of 100 bytes continued with 150 must reach exactly the recorded 250.
    if (transfer.offset > 0 && transfer.offset + transfer.written != transfer.total) {
        reportFailure("Download of %s failed: %s\n", reply->url().toString(QUrl::FullyEncoded),
                      QStringLiteral("the continued body ended at byte %1 of %2")
                          .arg(transfer.offset + transfer.written)
                          .arg(transfer.total));
        return false;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Content-Length covers this answer's body only, so for a resumed file it is compared with the
    // new bytes and not with the offset added. Without the header there is nothing to compare.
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
    // Comes after receive(), which needs the entry to store the last bytes. From here on this
    // local copy owns the part file, so each way out of the method has to release it.
    Transfer transfer = m_transfers.take(reply);
    // A 416 matters only if a range was sent; otherwise it is reported like any other failed
    // request.
    const bool unsatisfiable = transfer.offset > 0 && httpStatus(reply) == 416;
    if ((transfer.restart || unsatisfiable) && !transfer.cancelled) {
        // Once: the second request carries no range, so it cannot end here again.
        delete transfer.file;
        transfer.file = nullptr;
        startAgainFromZero(url, transfer,
                           unsatisfiable ? QStringLiteral("the stored part lies beyond the file (416)")
                                         : QStringLiteral("the answer did not continue the stored part"));
        activeReplies.removeAll(reply);
        reply->deleteLater();
        // Returns without downloadFinish(), so the caller sees a single finish for both requests,
        // with the outcome of the second.
        startDownload(url);
        return;
    }
    // Starts from a blank outcome so nothing of the previous request shows through. The next
    // finished request overwrites it, which is why it has to be read on downloadFinish().
    m_lastOutcome = Outcome();
    m_lastOutcome.url = url;
    // Tested first because an aborted reply also carries an error and would otherwise be logged as
    // a failed download.
    if (transfer.cancelled) {
        m_lastOutcome.cancelled = true;
        qDebug().noquote().nospace() << "Download of " << url.toString(QUrl::FullyEncoded) << " cancelled";
    } else if (transfer.failed && reply->error() == QNetworkReply::OperationCanceledError) {
        // Given up on purpose; the reason has been logged.
    } else if (reply->error() != QNetworkReply::NoError) {
        reportFailure("Download of %s failed: %s\n", url.toString(QUrl::FullyEncoded), reply->errorString());
    } else if (transfer.conditional && httpStatus(reply) == 304) {
        m_lastOutcome.notModified = true;
        qDebug().noquote().nospace() << "Not modified since the copy held: " << url.toString(QUrl::FullyEncoded);
    } else if (!isSuccessStatus(reply)) {
        // Reached by statuses that Qt does not turn into a reply error, such as a 302 left
        // unfollowed or a 304 to a request that carried no condition.
        reportFailure(
            "Download of %s failed: %s\n", url.toString(QUrl::FullyEncoded),
            QStringLiteral("HTTP status %1").arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
    } else if (saveReply(transfer, reply)) {
        m_lastOutcome.stored = true;
        m_lastOutcome.savedPath = transfer.path;
        m_lastOutcome.validators = validatorsOf(reply, transfer.written);
        if (transfer.resumable) {
            if (transfer.offset > 0) {
                // For a resumed body the Content-Length was only that of the rest, say 150, while
                // the stored file has 250 bytes.
                m_lastOutcome.validators.totalSize = transfer.total;
            }
            // The part has become the target, so its record no longer describes anything that
            // could be continued.
            QFile::remove(ResumeRecord::recordPath(transfer.path));
        }
        qDebug().noquote().nospace() << "Download of " << url.toString(QUrl::FullyEncoded) << " succeeded (saved to "
                                     << transfer.path << ")";
    }
    if (transfer.file && !m_lastOutcome.stored && transfer.keepable) {
        // Broken off, timed out or cancelled: what arrived is kept for the next download.
        if (transfer.file->keep() && !transfer.failed) {
            qDebug().noquote().nospace() << "Kept " << transfer.offset + transfer.written << " of " << transfer.total
                                         << " bytes of " << transfer.path << " for resuming";
        } else {
            delete transfer.file;
            // Cleared so that the delete below does not free the same object twice.
            transfer.file = nullptr;
            ResumeRecord::discard(transfer.path);
        }
    }
    delete transfer.file;  // uncommitted: its temporary file goes, the previous copy stays
    activeReplies.removeAll(reply);
    reply->deleteLater();
    // Cleared after any finished request, so the next execute() does not fetch these URLs again.
    // Transfers already started do not depend on the list and carry on.
    downloadList.clear();
    Q_EMIT downloadFinish();
}

// `format` must hold exactly two "%s" and no other conversion: it goes to fprintf as it is and is
// then rewritten for the log, "Could not write %s: %s" becoming "Could not write %1: %2".
void FileDownloader::reportFailure(const char *format, const QString &first, const QString &second) {
    std::fprintf(stderr, format, first.toLocal8Bit().constData(), second.toLocal8Bit().constData());
    QString text = QString::fromLatin1(format).trimmed();
    text.replace(text.indexOf(QLatin1String("%s")), 2, QLatin1String("%1"));
    text.replace(text.indexOf(QLatin1String("%s")), 2, QLatin1String("%2"));
    // Both values are filled in by one arg() call, so a "%2" or "%20" inside a path or URL is not
    // mistaken for a placeholder.
    qWarning().noquote() << text.arg(first, second);
}
