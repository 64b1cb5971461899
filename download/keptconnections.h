#pragma once

#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

class QSslSocket;

// The connections of one manager that stay open between requests, by server (scheme, host, port
// and TLS settings). A connection serves one request at a time; a request takes an idle one to
// its server, or opens a new one, and gives it back when its answer is done and the server keeps
// the connection.
class KeptConnections : public QObject {
    Q_OBJECT
public:
    struct Server {
        QString scheme;
        QString host;
        int port = 0;
        QSslConfiguration tls;  // used for https only
        bool encrypted() const { return scheme == QLatin1String("https"); }
        bool operator==(const Server &other) const {
            return scheme == other.scheme && host == other.host && port == other.port &&
                   (!encrypted() || tls == other.tls);
        }
    };

    explicit KeptConnections(QObject *parent = nullptr);

    // An open idle connection to the server, no longer idle; nullptr when there is none.
    QSslSocket *takeIdle(const Server &server);
    // A new connection to the server, being opened (connected or, for https, encrypted next).
    QSslSocket *open(const Server &server);
    // Keeps a connection whose answer is done for the next request to its server.
    void giveBack(const Server &server, QSslSocket *socket);
    // Closes a connection that will not serve another request.
    static void discard(QSslSocket *socket);

    // Connections opened so far (for the logs and for tests of the reuse).
    int opened() const { return m_opened; }

private:
    struct Idle {
        Server server;
        QSslSocket *socket;
    };
    QList<Idle> m_idle;
    int m_opened = 0;
};
