#include "resttransport.h"

#include "app/networkroute.h"
#include "boundedanswer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QThread>

class RestTransport::CookieStore {
public:
    QList<QNetworkCookie> forUrl(const QUrl &url) {
        QMutexLocker lock(&m_mutex);
        return m_jar.cookiesForUrl(url);
    }
    bool set(const QList<QNetworkCookie> &cookies, const QUrl &url) {
        QMutexLocker lock(&m_mutex);
        return m_jar.setCookiesFromUrl(cookies, url);
    }

private:
    QMutex m_mutex;
    QNetworkCookieJar m_jar;  // only used under the mutex, never through events
};

namespace {

// The manager's jar: the shared store under its lock.
class SharedJar : public QNetworkCookieJar {
public:
    explicit SharedJar(std::shared_ptr<RestTransport::CookieStore> store) : m_store(std::move(store)) {}
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override { return m_store->forUrl(url); }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override {
        return m_store->set(cookies, url);
    }

private:
    std::shared_ptr<RestTransport::CookieStore> m_store;
};

}  // namespace

std::shared_ptr<RestTransport::CookieStore> RestTransport::makeCookieStore() {
    return std::make_shared<CookieStore>();
}

RestTransport *RestTransport::create(const std::shared_ptr<CookieStore> &cookies) {
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("REST exchange"));
    auto *transport = new RestTransport(cookies);
    transport->moveToThread(thread);
    // The thread ends with its transport; its object goes with the thread it was made in. One that
    // a server still keeps busy when the program ends is left to the end of the process.
    connect(transport, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return transport;
}

void RestTransport::send(const QNetworkRequest &request, const QByteArray &body, bool post, int deadlineMs) {
    QMetaObject::invokeMethod(
        this, [=] { run(request, body, post, deadlineMs); }, Qt::QueuedConnection);
}

void RestTransport::release() {
    // Signals already queued to the receiver are dropped with the connection.
    disconnect(this, &RestTransport::answered, nullptr, nullptr);
    QMetaObject::invokeMethod(
        this, [this] { deleteLater(); }, Qt::QueuedConnection);
}

void RestTransport::run(const QNetworkRequest &request, const QByteArray &body, bool post, int deadlineMs) {
    auto *manager = new QNetworkAccessManager(this);
    NetworkRoute::instance().attach(manager);
    manager->setCookieJar(new SharedJar(m_cookies));
    QNetworkReply *reply = post ? manager->post(request, body) : manager->get(request);
    BoundedAnswer::watch(reply, deadlineMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QString refusal = BoundedAnswer::refusal(reply);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        Q_EMIT answered(int(reply->error()), reply->errorString(), status.isValid() ? status.toInt() : 0,
                        refusal.isEmpty() ? reply->readAll() : QByteArray(), refusal);
    });
}
