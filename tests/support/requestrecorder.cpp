/*
 * Accepts local connections, cuts the incoming bytes into HTTP requests and notes the target of
 * each one before replying. Bytes that do not yet form a whole request wait in a property of their
 * own socket, so connections do not mix. The work hangs on socket signals, so paths() grows only
 * while events are processed.
 */
#include "requestrecorder.h"

#include <QTcpSocket>

RequestRecorder::RequestRecorder(QObject *parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString RequestRecorder::start() {
    // No port is given, so the system picks a free one; a repeated call keeps the listener and its
    // address.
    if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost)) {
        return QString();
    }
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void RequestRecorder::serve(QTcpSocket *socket) {
    // Requests on a kept-alive connection follow one another; each ends with an empty line and
    // a GET has no body.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    int end;
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        if (requestLine.size() >= 2) {
            m_paths << QString::fromLatin1(requestLine.at(1));
        }
        // The 4 covers the blank line's own bytes, leaving the next request, if already received,
        // at the front.
        buffer.remove(0, end + 4);
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }
    socket->setProperty("pending", buffer);
}
