/*
 * Builds network access managers for the QML engine that pass each request through
 * prepareServerRequest before it is sent, and attaches each manager to NetworkRoute before the
 * engine receives it.
 */
#include "trustednetworkfactory.h"

#include "networkroute.h"
#include "sync/servertls.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

// Every request it makes carries the trusted TLS configuration and the transfer timeout.
class TrustedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override {
        // The request arrives as a const reference, so the settings go onto a copy; operation and
        // body pass through unchanged.
        QNetworkRequest trusted(request);
        prepareServerRequest(trusted);
        return QNetworkAccessManager::createRequest(operation, trusted, outgoingData);
    }
};

}  // namespace

QNetworkAccessManager *TrustedNetworkFactory::create(QObject *parent) {
    auto *manager = new TrustedNetworkAccessManager(parent);
    NetworkRoute::instance().attach(manager);
    return manager;
}
