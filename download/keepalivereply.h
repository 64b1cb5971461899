#pragma once

#include "httpresponseparser.h"
#include "keptconnections.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

class QSslSocket;

// A GET over a kept HTTP/1.1 connection, run in the thread of its manager: the request goes out
// on an idle connection to its server (or a new one), the answer is read as it comes and handed
// on as QNetworkReply hands on Qt's own: status and header first (metaDataChanged), the body as it
// arrives (readyRead), then finished. Redirects are handed up as they are. HTTP error statuses,
// connection and TLS failures, the transfer timeout and abort() end the reply with the error codes
// and texts Qt's own HTTP layer gives them. TLS errors are never ignored.
//
// A kept connection the server has closed while it was idle is tried once more on a new one, if
// not one byte of the answer came. While the reply holds readBufferSize() bytes nobody has read,
// nothing more is taken from the connection. Body bytes are announced in pieces of up to 64 kB
// (or the read buffer size) and at the end of each pass of the event loop that brought some.
class KeepAliveReply : public QNetworkReply {
    Q_OBJECT
public:
    KeepAliveReply(const QNetworkRequest &request, KeptConnections *connections, QObject *parent = nullptr);
    ~KeepAliveReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    void sslConfigurationImplementation(QSslConfiguration &configuration) const override;

private:
    void start();
    void attach(QSslSocket *socket, bool reused);
    void detach();
    void sendRequest();
    void readAnswer();
    void takeHeader();
    void connectionEnded();
    void socketFailed(QAbstractSocket::SocketError error);
    void complete();
    void failWith(NetworkError code, const QString &text);
    void finish();
    // Hands on the body bytes that came since the last readyRead.
    void deliver();
    qint64 deliveryBatch() const;
    bool heldFull() const;
    qint64 held() const { return m_body.size() - m_bodyRead; }

    KeptConnections::Server m_server;
    QPointer<KeptConnections> m_connections;
    QPointer<QSslSocket> m_socket;
    bool m_reused = false;
    bool m_retried = false;
    bool m_sent = false;
    bool m_readScheduled = false;
    HttpResponseParser m_parser;
    QByteArray m_input;  // from the connection, not parsed yet
    QByteArray m_body;   // of the answer, from m_bodyRead on not read yet
    qint64 m_bodyRead = 0;
    qint64 m_received = 0;
    qint64 m_undelivered = 0;  // of m_body, not announced by readyRead yet
    bool m_deliveryScheduled = false;
    qint64 m_total = -1;
    QTimer m_idleTimer;
    QSslConfiguration m_tlsUsed;
};
