/*
 * Carries out one GET on a socket borrowed from or opened through KeptConnections and presents the
 * answer as a QNetworkReply. The request goes out at once on an idle connection, or from start()
 * once a new one is ready. After that readAnswer() passes socket bytes through the parser into
 * m_body, deliver() announces them and readData() hands them out. Every end goes through finish(),
 * directly from complete() or by way of failWith(). Slots may abort the reply during a signal, so
 * the code checks isFinished() again before it goes on.
 */
#include "keepalivereply.h"

#include <QCoreApplication>
#include <QSslSocket>

namespace {

// The error a status of 400 or more gives, as Qt's HTTP layer maps it.
QNetworkReply::NetworkError errorOfStatus(int status) {
    switch (status) {
        case 400:
        case 418:
            return QNetworkReply::ProtocolInvalidOperationError;
        case 401:
            return QNetworkReply::AuthenticationRequiredError;
        case 403:
            return QNetworkReply::ContentAccessDenied;
        case 404:
            return QNetworkReply::ContentNotFoundError;
        case 405:
            return QNetworkReply::ContentOperationNotPermittedError;
        case 407:
            return QNetworkReply::ProxyAuthenticationRequiredError;
        case 409:
            return QNetworkReply::ContentConflictError;
        case 410:
            return QNetworkReply::ContentGoneError;
        case 500:
            return QNetworkReply::InternalServerError;
        case 501:
            return QNetworkReply::OperationNotImplementedError;
        case 503:
            return QNetworkReply::ServiceUnavailableError;
        default:
            // For codes without a case of their own: 502 gives UnknownServerError, 422 gives
            // UnknownContentError.
            return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

// The request line's target, as Qt's HTTP layer writes it.
QByteArray requestTarget(const QUrl &url) {
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded |
                                   QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QUrl copy = url;
    if (copy.path().isEmpty()) {
        copy.setPath(QStringLiteral("/"));
    } else {
        format |= QUrl::NormalizePathSegments;
    }
    return copy.toEncoded(format);
}

QByteArray hostField(const QUrl &url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 address without its brackets, and without them the port could not be
    // told from the address.
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    // Only a port written in the URL is named; the defaults 80 and 443 are left out.
    if (url.port() != -1) {
        host += ':' + QByteArray::number(url.port());
    }
    return host;
}

QString translated(const char *context, const char *text) {
    return QCoreApplication::translate(context, text);
}

}  // namespace

KeepAliveReply::KeepAliveReply(const QNetworkRequest &request, KeptConnections *connections, QObject *parent)
    : QNetworkReply(parent), m_connections(connections) {
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    // Unbuffered, so QIODevice keeps no second copy and held() reflects what the reader has yet to
    // take.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const QUrl url = request.url();
    m_server.scheme = url.scheme().toLower();
    m_server.host = url.host();
    // The port is filled in, so that a URL with the default port written out and one without it
    // describe the same server.
    m_server.port = url.port(m_server.encrypted() ? 443 : 80);
    if (m_server.encrypted()) {
        m_server.tls = request.sslConfiguration();
    }
    m_idleTimer.setSingleShot(true);
    if (request.transferTimeout() > 0) {
        m_idleTimer.setInterval(request.transferTimeout());
        // No byte for that long: given up as Qt gives up, as if aborted.
        connect(&m_idleTimer, &QTimer::timeout, this, &KeepAliveReply::abort);
    }
    // On a kept connection the request goes out at once: nothing is signalled before the answer
    // comes, from the event loop. A new connection is opened from there, as its failures are
    // signalled: the caller connects its slots first.
    QSslSocket *idle = m_connections ? m_connections->takeIdle(m_server) : nullptr;
    // An idle socket is already connected and will not signal that again, so sendRequest() is
    // called directly.
    if (idle) {
        if (m_idleTimer.interval() > 0) {
            m_idleTimer.start();
        }
        attach(idle, true);
        sendRequest();
    } else {
        QMetaObject::invokeMethod(this, &KeepAliveReply::start, Qt::QueuedConnection);
    }
}

KeepAliveReply::~KeepAliveReply() {
    if (m_socket) {
        KeptConnections::discard(m_socket);  // an answer not read to its end
    }
}

// Runs from the event loop for a first attempt and directly from connectionEnded() for a retry.
void KeepAliveReply::start() {
    // The reply may have been aborted before the queued call arrived.
    if (isFinished()) {
        return;
    }
    if (m_idleTimer.interval() > 0) {
        m_idleTimer.start();
    }
    if (!m_connections) {
        failWith(OperationCanceledError, translated("QNetworkReplyHttpImpl", "Operation canceled"));
        return;
    }
    attach(m_connections->open(m_server), false);
}

void KeepAliveReply::attach(QSslSocket *socket, bool reused) {
    m_socket = socket;
    m_reused = reused;
    // Cleared for each socket, otherwise the retry on a new connection would never send its
    // request.
    m_sent = false;
    if (!reused) {
        // Over TLS the request has to wait for the end of the handshake, not just for the
        // connection.
        if (m_server.encrypted()) {
            connect(socket, &QSslSocket::encrypted, this, &KeepAliveReply::sendRequest);
        } else {
            connect(socket, &QAbstractSocket::connected, this, &KeepAliveReply::sendRequest);
        }
        connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
                [this](const QList<QSslError> &errors) { Q_EMIT sslErrors(errors); });
    }
    connect(socket, &QIODevice::readyRead, this, &KeepAliveReply::readAnswer);
    // Bytes going out count as activity too and restart the timeout.
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        if (m_idleTimer.interval() > 0) {
            m_idleTimer.start();
        }
    });
    connect(socket, &QAbstractSocket::disconnected, this, &KeepAliveReply::connectionEnded);
    connect(socket, &QAbstractSocket::errorOccurred, this, &KeepAliveReply::socketFailed);
}

// Only lets go of the socket. The caller must keep its own pointer first and then either give the
// socket back or discard it.
void KeepAliveReply::detach() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket = nullptr;
    }
}

void KeepAliveReply::sendRequest() {
    if (!m_socket || m_sent) {
        return;
    }
    m_sent = true;
    // Copied now because the socket is released before the reply finishes, while the configuration
    // may be asked for later.
    if (m_server.encrypted()) {
        m_tlsUsed = m_socket->sslConfiguration();
    }
    const QNetworkRequest asked = request();
    QByteArray head;
    head.reserve(512);
    head += "GET " + requestTarget(asked.url()) + " HTTP/1.1\r\nHost: " + hostField(asked.url()) + "\r\n";
    bool hasUserAgent = false;
    // The caller's fields go out as they were set; a User-Agent among them, in any letter case,
    // suppresses the default one.
    for (const QByteArray &name : asked.rawHeaderList()) {
        hasUserAgent = hasUserAgent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
        head += name + ": " + asked.rawHeader(name) + "\r\n";
    }
    head += "Connection: Keep-Alive\r\n";
    if (!hasUserAgent) {
        head += "User-Agent: Mozilla/5.0\r\n";  // what Qt's HTTP layer sends by default
    }
    head += "\r\n";
    m_socket->write(head);
    m_socket->flush();  // out now, not from the next pass of the event loop
}

// A buffer size of zero means no limit, so such a reply is never full.
bool KeepAliveReply::heldFull() const {
    return readBufferSize() > 0 && held() >= readBufferSize();
}

void KeepAliveReply::readAnswer() {
    m_readScheduled = false;
    if (m_idleTimer.interval() > 0) {
        m_idleTimer.start();
    }
    // Checked on each pass, because the slots called below may abort the reply or read from it.
    while (m_socket && !isFinished() && !heldFull()) {
        if (m_input.isEmpty()) {
            // No more than the socket holds: a read of the whole room would allocate all of it.
            const qint64 waiting = m_socket->bytesAvailable();
            // With a limit of 100, 60 held and 500 waiting, 40 bytes are read. Parsing never
            // yields more body than it takes in, so the limit holds.
            m_input = m_socket->read(readBufferSize() > 0 ? qMin(waiting, readBufferSize() - held()) : waiting);
            if (m_input.isEmpty()) {
                return;
            }
        }
        const qint64 before = m_body.size();
        const bool hadHeader = m_parser.headerComplete();
        if (!m_parser.feed(m_input, m_body)) {
            failWith(ProtocolFailure, translated("QHttp", "Data corrupted"));
            return;
        }
        // True just once per answer. The attributes and metaDataChanged() thus come before the
        // first readyRead(), even when header and body arrive together.
        if (!hadHeader && m_parser.headerComplete()) {
            takeHeader();
            if (isFinished()) {
                return;
            }
        }
        m_received += m_body.size() - before;
        m_undelivered += m_body.size() - before;
        // The last bytes are announced before the reply finishes, so readyRead() comes ahead of
        // finished().
        if (m_parser.isDone()) {
            deliver();
            if (!isFinished()) {
                complete();
            }
            return;
        }
        // A full batch is announced at once. Less than that waits for one queued call, which
        // covers everything that arrives until it runs.
        if (m_undelivered >= deliveryBatch()) {
            deliver();
        } else if (m_undelivered > 0 && !m_deliveryScheduled) {
            // The socket signals every few kB it decrypts; what comes in one pass goes on at once.
            m_deliveryScheduled = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_deliveryScheduled = false;
                    deliver();
                },
                Qt::QueuedConnection);
        }
    }
}

qint64 KeepAliveReply::deliveryBatch() const {
    constexpr qint64 kBatch = 64 * 1024;
    // Reading stops when the buffer is full, so a batch is no larger than the buffer: a limit of
    // 16 kB gives batches of 16 kB.
    return readBufferSize() > 0 ? qMin(readBufferSize(), kBatch) : kBatch;
}

void KeepAliveReply::deliver() {
    if (m_undelivered == 0 || isFinished()) {
        return;
    }
    // Reset before the signal, so a nested call from a slot does not announce the same bytes
    // again.
    m_undelivered = 0;
    Q_EMIT readyRead();
    if (!isFinished()) {
        Q_EMIT downloadProgress(m_received, m_total);
    }
}

void KeepAliveReply::takeHeader() {
    const int status = m_parser.status();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_parser.reasonPhrase());
    setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, m_server.encrypted());
    setAttribute(QNetworkRequest::HttpPipeliningWasUsedAttribute, false);
    setAttribute(QNetworkRequest::Http2WasUsedAttribute, false);
    setAttribute(QNetworkRequest::SourceIsFromCacheAttribute, false);
    for (const auto &field : m_parser.header()) {
        setRawHeader(field.first, field.second);
    }
    // setRawHeader() also fills the parsed header values, so the length can be read back as a
    // number. A chunked answer usually has none and m_total stays as it was.
    const QVariant length = header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        m_total = length.toLongLong();
        setAttribute(QNetworkRequest::OriginalContentLengthAttribute, m_total);
    }
    // The target is only recorded; following it is left to the caller.
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
        const QByteArray location = rawHeader("Location");
        QUrl target(QString::fromUtf8(location));
        // A Location that is no valid URL when read as UTF-8 is tried again as Latin-1.
        if (!target.isValid()) {
            target = QUrl(QLatin1String(location));
        }
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, target);
    }
    Q_EMIT metaDataChanged();
}

void KeepAliveReply::connectionEnded() {
    if (!m_socket || isFinished()) {
        return;
    }
    // What the server sent before it closed is still to be read, whatever the reader holds.
    m_input += m_socket->readAll();
    QSslSocket *closed = m_socket;
    // Detached before any signal goes out, so the closed socket cannot call back into this reply.
    // failWith() then no longer sees the socket, which is why it is discarded explicitly on both
    // paths below.
    detach();
    const qint64 before = m_body.size();
    const bool hadHeader = m_parser.headerComplete();
    if (!m_parser.feed(m_input, m_body)) {
        KeptConnections::discard(closed);
        failWith(ProtocolFailure, translated("QHttp", "Data corrupted"));
        return;
    }
    // Must follow feed(): once the parser is in Done it takes no more input, and the last body
    // bytes would be lost.
    m_parser.connectionClosed();
    KeptConnections::discard(closed);
    if (!hadHeader && m_parser.headerComplete()) {
        takeHeader();
    }
    m_received += m_body.size() - before;
    m_undelivered += m_body.size() - before;
    deliver();
    if (isFinished()) {
        return;
    }
    if (m_parser.isDone()) {
        complete();
    } else if (m_reused && !m_retried && !m_parser.hasStarted()) {
        // Closed by the server between requests: once more on a new connection.
        m_retried = true;
        // start() opens a new connection instead of taking another idle one, which might be just
        // as stale. m_retried allows this once, and an answer that has begun is not repeated
        // because parts of it may already be with the reader.
        m_input.clear();
        start();
    } else {
        failWith(RemoteHostClosedError, translated("QHttp", "Connection closed"));
    }
}

void KeepAliveReply::socketFailed(QAbstractSocket::SocketError error) {
    if (!m_socket || isFinished()) {
        return;
    }
    switch (error) {
        case QAbstractSocket::RemoteHostClosedError:
            // A close by the server can be the regular end of a body without a length, so the
            // parser decides. The socket is detached there, and its later disconnected() signal no
            // longer arrives.
            connectionEnded();
            return;
        case QAbstractSocket::ConnectionRefusedError:
            // The unqualified names passed to failWith() are the codes of QNetworkReply, not those
            // of the socket with the same names.
            failWith(ConnectionRefusedError, translated("QHttp", "Connection refused"));
            return;
        case QAbstractSocket::HostNotFoundError:
            failWith(HostNotFoundError, translated("QHttp", "Host %1 not found").arg(m_server.host));
            return;
        case QAbstractSocket::SocketTimeoutError:
            failWith(TimeoutError, translated("QAbstractSocket", "Socket operation timed out"));
            return;
        case QAbstractSocket::SslHandshakeFailedError:
            failWith(SslHandshakeFailedError, translated("QHttp", "SSL handshake failed"));
            return;
        default:
            if (m_reused && !m_retried && !m_parser.hasStarted()) {
                connectionEnded();  // a kept connection that broke before the answer: tried again
                return;
            }
            // The error text is copied into the argument before failWith() discards the socket it
            // comes from.
            failWith(UnknownNetworkError, m_socket->errorString());
    }
}

// The socket is given back before the reply finishes, so a request started from a slot of
// finished() can already reuse it.
void KeepAliveReply::complete() {
    QSslSocket *socket = m_socket;
    detach();
    if (socket) {
        // Another request may follow on it only when nothing more came than this answer.
        if (m_connections && m_parser.keepsConnection() && m_input.isEmpty() &&
            socket->state() == QAbstractSocket::ConnectedState) {
            m_connections->giveBack(m_server, socket);
        } else {
            KeptConnections::discard(socket);
        }
    }
    const int status = m_parser.status();
    // A status such as 404 is an error of the reply, not of the connection. Its body has been
    // delivered, and failWith() finds no socket left to discard.
    if (status >= 400) {
        failWith(errorOfStatus(status), translated("QNetworkReply", "Error transferring %1 - server replied: %2")
                                            .arg(request().url().toString(), QString(m_parser.reasonPhrase())));
        return;
    }
    finish();
}

// Does nothing on a finished reply. A socket still attached is in the middle of an answer and
// cannot carry another request, so it is discarded rather than given back.
void KeepAliveReply::failWith(NetworkError code, const QString &text) {
    if (isFinished()) {
        return;
    }
    if (m_socket) {
        QSslSocket *socket = m_socket;
        detach();
        KeptConnections::discard(socket);
    }
    setError(code, text);
    Q_EMIT errorOccurred(code);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    Q_EMIT error(code);
    QT_WARNING_POP
    finish();
}

void KeepAliveReply::finish() {
    m_idleTimer.stop();
    // Set before the signals, so slots see a finished reply and readData() reports the end of the
    // data.
    setFinished(true);
    Q_EMIT readChannelFinished();
    Q_EMIT finished();
}

// Also the target of the idle timer, so a timeout ends as OperationCanceledError. Unlike other
// failures it drops the body bytes not yet read.
void KeepAliveReply::abort() {
    if (isFinished()) {
        return;
    }
    QNetworkReply::close();
    m_body.clear();
    m_bodyRead = 0;
    failWith(OperationCanceledError, translated("QNetworkReplyHttpImpl", "Operation canceled"));
}

qint64 KeepAliveReply::bytesAvailable() const {
    return held() + QNetworkReply::bytesAvailable();
}

qint64 KeepAliveReply::readData(char *data, qint64 maxSize) {
    const qint64 count = qMin(maxSize, held());
    if (count <= 0) {
        // Zero tells the reader that more may come; -1 is returned only when the reply is finished
        // and everything has been read.
        return isFinished() ? -1 : 0;
    }
    // Noted before the bytes are taken, since afterwards the buffer is no longer full.
    const bool wasFull = heldFull();
    memcpy(data, m_body.constData() + m_bodyRead, size_t(count));
    m_bodyRead += count;
    if (m_bodyRead == m_body.size()) {
        m_body.clear();
        m_bodyRead = 0;
    } else if (m_bodyRead > 64 * 1024 && m_bodyRead * 2 > m_body.size()) {
        // The read part is cut off only once it exceeds 64 kB and half of the buffer: at 110 of
        // 200 kB read, the other 90 kB move to the front. Cutting at every read would move the
        // rest each time.
        m_body.remove(0, int(m_bodyRead));
        m_bodyRead = 0;
    }
    if (wasFull && m_socket && !m_readScheduled) {
        // Room again: what waits in the connection comes on from the event loop.
        m_readScheduled = true;
        QMetaObject::invokeMethod(this, &KeepAliveReply::readAnswer, Qt::QueuedConnection);
    }
    return count;
}

void KeepAliveReply::sslConfigurationImplementation(QSslConfiguration &configuration) const {
    // The configuration stored by sendRequest() when the request went out; a plain connection gets
    // a default one.
    configuration = m_server.encrypted() ? m_tlsUsed : QSslConfiguration();
}
