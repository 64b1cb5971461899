#include "trustednetworkfactory.h"

#include "sync/servertls.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

// Every https request it makes carries the trusted TLS configuration.
class TrustedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override {
        QNetworkRequest trusted(request);
        applyTrustedTls(trusted);
        return QNetworkAccessManager::createRequest(operation, trusted, outgoingData);
    }
};

}  // namespace

QNetworkAccessManager *TrustedNetworkFactory::create(QObject *parent) {
    return new TrustedNetworkAccessManager(parent);
}
