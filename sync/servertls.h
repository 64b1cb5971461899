#pragma once

#include <QSslConfiguration>

class QNetworkRequest;

// TLS settings for every request to the catalogue server and the reachability site: the system's
// trusted CAs plus the deployment's extra CAs (test servers). TLS errors are never ignored.
QSslConfiguration trustedSslConfiguration();
void applyTrustedTls(QNetworkRequest &request);
