#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QSslSocket;

// A TLS server on 127.0.0.1 whose answers a test writes out byte for byte: in pieces, at a pace
// of its choosing, ended the way it chooses. For the answers no ordinary server gives (a head
// a byte at a time, a close without close_notify right after the body, garbage, silence).
//
//   ScriptedServer server;
//   QVERIFY(server.start(catalogue.serverCertificateFile(), catalogue.serverKeyFile()));
//   server.setScript([](const QByteArray &method, const QByteArray &path) {
//       return ScriptedServer::ordinary("{}");
//   });
class ScriptedServer : public QTcpServer {
    Q_OBJECT
public:
    struct Piece {
        QByteArray bytes;
        int delayMs = 0;  // waited before these bytes go out
    };
    enum class End {
        KeepAlive,    // the connection waits for the next request
        Close,        // TCP closed at once, without TLS close_notify
        CloseNotify,  // TLS close_notify, then the TCP close
        Hold,         // nothing more is sent, and the connection stays open
    };
    struct Answer {
        QList<Piece> pieces;
        End end = End::KeepAlive;
    };
    using Script = std::function<Answer(const QByteArray &method, const QByteArray &path)>;

    explicit ScriptedServer(QObject *parent = nullptr);
    ~ScriptedServer() override;

    // Listens on a free port of 127.0.0.1 with this certificate (PEM files). `tls` false: plain TCP.
    bool start(const QString &certificateFile, const QString &keyFile, bool tls = true);
    QString origin() const;  // "https://127.0.0.1:PORT"
    void setScript(Script script) { m_script = std::move(script); }
    // "METHOD PATH" of each request head received, in order.
    QStringList requests() const;

    // A 200 with Content-Length, the body in one piece, the connection kept.
    static Answer ordinary(const QByteArray &body, const QByteArray &contentType = "application/octet-stream");
    // Every `size` bytes of `bytes` a piece of its own, sent `delayMs` apart.
    static QList<Piece> split(const QByteArray &bytes, int size, int delayMs);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    void readRequests(Connection *connection);
    void sendNext(Connection *connection);
    void finish(Connection *connection);

    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = true;
    Script m_script;
    QStringList m_requests;
    QList<Connection *> m_connections;
};
