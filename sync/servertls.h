#pragma once

#include <QSslConfiguration>

class QNetworkRequest;

// TLS settings for every request to the catalogue server and the reachability site: the system's
// trusted CAs plus the deployment's extra CAs (test servers). TLS errors are never ignored.
QSslConfiguration trustedSslConfiguration();
void applyTrustedTls(QNetworkRequest &request);
// What every request to the catalogue server and the reachability site gets: the trusted TLS
// settings and the deployment's transfer timeout (no byte for that long: the request fails, as
// if the connection had dropped).
void prepareServerRequest(QNetworkRequest &request);
