/*
 * Sorts requests between the client that keeps its own connections and Qt's implementation.
 * createRequest() asks canKeepAlive(), which says no as soon as one condition is not met, and a
 * refused request goes to the base class unchanged. An accepted one becomes a KeepAliveReply that
 * draws on the shared m_connections.
 */
#include "keepalivenetworkaccessmanager.h"

#include "keepalivereply.h"

#include <QNetworkProxy>

KeepAliveNetworkAccessManager::KeepAliveNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent) {}

KeepAliveNetworkAccessManager::~KeepAliveNetworkAccessManager() {
    // As QNetworkAccessManager does with its own: the replies go first, without a word, while
    // the connections they use are still there.
    qDeleteAll(findChildren<KeepAliveReply *>(QString(), Qt::FindDirectChildrenOnly));
}

bool KeepAliveNetworkAccessManager::canKeepAlive(Operation op, const QNetworkRequest &request,
                                                 QIODevice *outgoingData) const {
    const QUrl url = request.url();
    const QString scheme = url.scheme().toLower();
    if (op != GetOperation || outgoingData || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    // Qt would ask for a compressed body and inflate it.
    if (!request.hasRawHeader("Accept-Encoding")) {
        return false;
    }
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const bool follows = request.attribute(QNetworkRequest::FollowRedirectsAttribute).toBool();
    QT_WARNING_POP
    if (follows || request.attribute(QNetworkRequest::Http2AllowedAttribute).toBool()) {
        return false;
    }
    // A policy set on the request wins over the manager's own. Only manual redirects qualify,
    // since KeepAliveReply reports a redirect target but does not follow it.
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    const int redirects = policy.isValid() ? policy.toInt() : int(redirectPolicy());
    if (redirects != QNetworkRequest::ManualRedirectPolicy) {
        return false;
    }
    if (cache()) {
        return false;
    }
    // A default proxy here means the application's proxy counts, unless a factory would choose one
    // per request.
    QNetworkProxy route = proxy();
    if (route.type() == QNetworkProxy::DefaultProxy) {
        if (proxyFactory()) {
            return false;
        }
        route = QNetworkProxy::applicationProxy();
    }
    return route.type() == QNetworkProxy::NoProxy || route.type() == QNetworkProxy::DefaultProxy;
}

QNetworkReply *KeepAliveNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                            QIODevice *outgoingData) {
    if (!canKeepAlive(op, request, outgoingData)) {
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
    QNetworkRequest made = request;
    // Zero means the request sets no timeout, so the manager's value is filled in; the reply looks
    // only at its request.
    if (made.transferTimeout() == 0) {
        made.setTransferTimeout(transferTimeout());
    }
    // Being a direct child of the manager is what lets the destructor find this reply.
    return new KeepAliveReply(made, &m_connections, this);
}
