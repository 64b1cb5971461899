#pragma once

#include "keptconnections.h"

#include <QNetworkAccessManager>

// A network access manager whose plain GETs over HTTP/1.1 run on connections of its own, in its
// own thread, kept open between requests (KeepAliveReply): no request, header, body piece or end
// crosses to a network thread and back. Every other request, and a GET this client cannot make
// exactly as Qt would (a proxy, HTTP/2, redirects followed, a cache, credentials in the URL, no
// Accept-Encoding of the caller's), goes to QNetworkAccessManager as it is.
class KeepAliveNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit KeepAliveNetworkAccessManager(QObject *parent = nullptr);
    ~KeepAliveNetworkAccessManager() override;

    // Connections opened so far by the kept-connection client.
    int connectionsOpened() const { return m_connections.opened(); }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    bool canKeepAlive(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) const;

    KeptConnections m_connections;
};
