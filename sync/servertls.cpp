/*
 * Builds the TLS configuration for server requests and applies it, with the transfer timeout, to a
 * request before it is sent. The configuration is cached in function statics and rebuilt when the
 * deployment names another CA file.
 */
#include "servertls.h"

#include "app/deployment.h"

#include <QDebug>
#include <QFile>
#include <QNetworkRequest>
#include <QSslCertificate>

QSslConfiguration trustedSslConfiguration() {
    // Made once per CA file: requests with an equal configuration share their connections.
    static QString cachedFile;
    static QSslConfiguration cached;
    static bool made = false;
    const QString extra = DeploymentSettings::instance().caCertificates();
    // An empty path equals the initial cachedFile, so without the made flag the first call would
    // return a configuration that was never built.
    if (made && extra == cachedFile) {
        return cached;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!extra.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(extra, QSsl::Pem);
        if (certificates.isEmpty()) {
            qWarning().noquote() << "No CA certificate could be read from" << extra;
        } else {
            configuration.setCaCertificates(configuration.caCertificates() + certificates);
        }
    }
    // Cached even when the file gave no certificate: the warning is not repeated for each request.
    cachedFile = extra;
    cached = configuration;
    made = true;
    return configuration;
}

void applyTrustedTls(QNetworkRequest &request) {
    if (request.url().scheme() == QLatin1String("https")) {
        request.setSslConfiguration(trustedSslConfiguration());
    }
}

void prepareServerRequest(QNetworkRequest &request) {
    applyTrustedTls(request);
    request.setTransferTimeout(DeploymentSettings::instance().transferTimeoutMs());
}
