/*
 * Accepts connections, cuts what arrives into requests and plays back the script's answer to each,
 * piece by piece. incomingConnection() sets up a Connection, readRequests() parses heads and skips
 * bodies, sendNext() writes the pieces and finish() applies the chosen end. The answering flag
 * holds back further requests on a connection until the current answer is done, so pipelined
 * requests are answered in order. start() loads the certificate and key that the TLS handshakes
 * use.
 */
#include "scriptedserver.h"

#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

// Stays allocated until the server is destroyed, even after its connection has closed, because the
// socket's handlers and timers hold a raw pointer to it.
struct ScriptedServer::Connection {
    QPointer<QSslSocket> socket;
    QByteArray received;
    qint64 bodyToSkip = 0;  // of the request being read
    Answer answer;
    int next = 0;  // the piece to send next
    bool answering = false;
};

namespace {

QByteArray readPem(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

ScriptedServer::ScriptedServer(QObject *parent) : QTcpServer(parent) {}

ScriptedServer::~ScriptedServer() {
    for (Connection *connection : qAsConst(m_connections)) {
        if (connection->socket) {
            connection->socket->abort();
            // The socket goes before its Connection: deleting it also drops the connected lambdas
            // and pending timers that would otherwise use the freed Connection.
            delete connection->socket;
        }
        delete connection;
    }
}

bool ScriptedServer::start(const QString &certificateFile, const QString &keyFile, bool tls) {
    m_tls = tls;
    m_certificate = QSslCertificate(readPem(certificateFile));
    m_key = QSslKey(readPem(keyFile), QSsl::Rsa);
    // QSslKey must be told the algorithm, so a PEM that does not load as RSA is tried as an
    // elliptic curve key.
    if (m_key.isNull()) {
        m_key = QSslKey(readPem(keyFile), QSsl::Ec);
    }
    if (tls && (m_certificate.isNull() || m_key.isNull())) {
        return false;
    }
    return listen(QHostAddress::LocalHost, 0);
}

QString ScriptedServer::origin() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(serverPort());
}

QStringList ScriptedServer::requests() const {
    return m_requests;
}

ScriptedServer::Answer ScriptedServer::ordinary(const QByteArray &body, const QByteArray &contentType) {
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return Answer{{Piece{head + body, 0}}, End::KeepAlive};
}

QList<ScriptedServer::Piece> ScriptedServer::split(const QByteArray &bytes, int size, int delayMs) {
    QList<Piece> pieces;
    // The last piece may be shorter: 10 bytes with size 4 give pieces of 4, 4 and 2. `size` must
    // be positive, or the loop would not advance; empty input gives no pieces.
    for (int at = 0; at < bytes.size(); at += size) {
        pieces << Piece{bytes.mid(at, size), delayMs};
    }
    return pieces;
}

void ScriptedServer::incomingConnection(qintptr descriptor) {
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto *connection = new Connection;
    connection->socket = socket;
    m_connections << connection;
    connect(socket, &QSslSocket::readyRead, this, [this, connection] { readRequests(connection); });
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
            [socket] { socket->ignoreSslErrors(); });
    if (m_tls) {
        // Certificate and key have to be set before startServerEncryption() begins the handshake.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->startServerEncryption();
    }
}

void ScriptedServer::readRequests(Connection *connection) {
    QSslSocket *socket = connection->socket;
    if (!socket) {
        return;
    }
    connection->received += socket->readAll();
    // One read may hold several requests, or half of one. An answer without delays can finish
    // inside sendNext(), and the loop then goes straight on to the next request.
    while (!connection->answering) {
        if (connection->bodyToSkip > 0) {
            // A body may arrive in parts: with Content-Length 20 and 5 bytes here, 15 remain to be
            // skipped when more data comes. The answer does not wait for the body, as it starts
            // once the head is complete.
            const qint64 skipped = std::min<qint64>(connection->bodyToSkip, connection->received.size());
            connection->received.remove(0, int(skipped));
            connection->bodyToSkip -= skipped;
            if (connection->bodyToSkip > 0) {
                return;
            }
        }
        const int end = connection->received.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray head = connection->received.left(end);
        connection->received.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of "content-length:".
                connection->bodyToSkip = line.mid(15).trimmed().toLongLong();
            }
        }
        const QByteArray method = words.value(0);
        const QByteArray path = words.value(1);
        m_requests << QString::fromLatin1(method + ' ' + path);
        // Without a script the connection is closed with nothing sent.
        connection->answer = m_script ? m_script(method, path) : Answer{{}, End::Close};
        connection->next = 0;
        connection->answering = true;
        sendNext(connection);
    }
}

void ScriptedServer::sendNext(Connection *connection) {
    QSslSocket *socket = connection->socket;
    if (!socket) {
        return;
    }
    if (connection->next >= connection->answer.pieces.size()) {
        finish(connection);
        return;
    }
    const Piece piece = connection->answer.pieces.at(connection->next);
    const auto send = [this, connection, piece] {
        if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        connection->socket->write(piece.bytes);
        connection->socket->flush();
        ++connection->next;
        sendNext(connection);
    };
    if (piece.delayMs > 0) {
        // The socket is the timer's context, so a delayed piece is dropped if the socket is
        // destroyed first.
        QTimer::singleShot(piece.delayMs, socket, send);
    } else {
        send();
    }
}

void ScriptedServer::finish(Connection *connection) {
    QSslSocket *socket = connection->socket;
    switch (connection->answer.end) {
        case End::KeepAlive:
            connection->answering = false;
            if (!connection->received.isEmpty()) {
                // Bytes that came in during the answer raise no new readyRead, so parsing is
                // started again here. It goes through the event loop because finish() may be
                // running inside readRequests().
                QTimer::singleShot(0, socket, [this, connection] { readRequests(connection); });
            }
            break;
        // answering stays true, so later requests on this connection are neither recorded nor
        // answered.
        case End::Hold:
            break;
        case End::CloseNotify:
            socket->disconnectFromHost();
            break;
        case End::Close: {
            // Once the last bytes have left, the TCP connection goes without a TLS goodbye.
            const auto closeWhenWritten = [socket] {
                // abort() throws away unsent data, so both the plain and the encrypted buffer must
                // be empty first.
                if (socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0) {
                    socket->abort();
                }
            };
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, closeWhenWritten);
            connect(socket, &QSslSocket::bytesWritten, socket, closeWhenWritten);
            // Covers an answer whose bytes have already left, or that had none: no written signal
            // would follow.
            QTimer::singleShot(0, socket, closeWhenWritten);
            break;
        }
    }
}
