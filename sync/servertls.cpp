#include "servertls.h"

#include "app/deployment.h"

#include <QDebug>
#include <QFile>
#include <QNetworkRequest>
#include <QSslCertificate>

QSslConfiguration trustedSslConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString extra = DeploymentSettings::instance().caCertificates();
    if (!extra.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(extra, QSsl::Pem);
        if (certificates.isEmpty()) {
            qWarning().noquote() << "No CA certificate could be read from" << extra;
        } else {
            configuration.setCaCertificates(configuration.caCertificates() + certificates);
        }
    }
    return configuration;
}

void applyTrustedTls(QNetworkRequest &request) {
    if (request.url().scheme() == QLatin1String("https")) {
        request.setSslConfiguration(trustedSslConfiguration());
    }
}
