#include "keptconnections.h"

#include <QSslSocket>

namespace {

// More idle connections to one server than requests ever run at once to it are not kept.
constexpr int kMaxIdlePerServer = 6;
// The socket holds no more than this of an answer the reply has not taken yet.
constexpr qint64 kSocketReadBuffer = 256 * 1024;

}  // namespace

KeptConnections::KeptConnections(QObject *parent) : QObject(parent) {}

QSslSocket *KeptConnections::takeIdle(const Server &server) {
    for (int i = 0; i < m_idle.size(); ++i) {
        if (!(m_idle.at(i).server == server)) {
            continue;
        }
        QSslSocket *socket = m_idle.takeAt(i).socket;
        --i;
        socket->disconnect(this);
        // Closed by the server while idle, or something came that no request asked for.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
            discard(socket);
            continue;
        }
        return socket;
    }
    return nullptr;
}

QSslSocket *KeptConnections::open(const Server &server) {
    auto *socket = new QSslSocket(this);
    socket->setReadBufferSize(kSocketReadBuffer);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    ++m_opened;
    if (server.encrypted()) {
        socket->setSslConfiguration(server.tls);
        socket->connectToHostEncrypted(server.host, quint16(server.port));
    } else {
        socket->connectToHost(server.host, quint16(server.port));
    }
    return socket;
}

void KeptConnections::giveBack(const Server &server, QSslSocket *socket) {
    int held = 0;
    for (const Idle &idle : qAsConst(m_idle)) {
        held += idle.server == server ? 1 : 0;
    }
    if (held >= kMaxIdlePerServer) {
        discard(socket);
        return;
    }
    m_idle.append({server, socket});
    // An idle connection the server closes is dropped at once.
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        for (int i = 0; i < m_idle.size(); ++i) {
            if (m_idle.at(i).socket == socket) {
                m_idle.removeAt(i);
                discard(socket);
                return;
            }
        }
    });
}

void KeptConnections::discard(QSslSocket *socket) {
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}
