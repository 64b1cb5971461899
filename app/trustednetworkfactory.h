#pragma once

#include <QQmlNetworkAccessManagerFactory>

// Gives the QML engine (images shown straight from the catalogue server: banners, pictures in
// the "external links" media mode) the same TLS trust as the program's own requests: the
// system's CAs plus the deployment's extra CA certificates.
class TrustedNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
