#include "networkroute.h"

#include <QAuthenticator>
#include <QDebug>
#include <QEventLoop>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>

#ifdef Q_OS_WIN
#include "platform/win32/autoproxy.h"

#include <atomic>
#endif

namespace {

// When the system's automatic configuration (WPAD, a PAC file) is in use and gives no answer, the
// toolkit goes direct without a word: the log says why, once a run.
void logAutoProxyFailure(const QUrl &url) {
#ifdef Q_OS_WIN
    static std::atomic_bool logged{false};
    if (logged.exchange(true)) {
        return;
    }
    win32::AutoProxySettings settings;
    if (!win32::userAutoProxySettings(&settings)) {
        return;
    }
    const std::string problem = win32::autoProxyProblem(settings, url.toString().toStdWString());
    if (!problem.empty()) {
        qWarning().noquote() << "Automatic proxy configuration"
                             << (settings.configUrl.empty() ? QStringLiteral("(WPAD)")
                                                            : QString::fromStdWString(settings.configUrl))
                             << "failed:" << QString::fromStdString(problem) << "- going direct";
    }
#else
    Q_UNUSED(url)
#endif
}

// Each manager owns one; all of them ask the route, so a change applies to every manager at once.
// Unlike the application's own factory, no host is exempted: a request to a loopback server goes
// through the proxy as well when the route says so (as curl does; no_proxy names exceptions).
class RouteProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        return NetworkRoute::instance().proxiesFor(query);
    }
};

}  // namespace

NetworkRoute &NetworkRoute::instance() {
    static NetworkRoute *route = new NetworkRoute;  // lives as long as the managers it routes
    return *route;
}

NetworkRoute::NetworkRoute(QObject *parent) : QObject(parent) {}

void NetworkRoute::loadSettings() {
    // Applied even when it equals the route's default: the toolkit's own default may differ.
    use(Settings::proxyChoice(), true);
}

void NetworkRoute::setChoice(const ProxyChoice &choice) {
    use(choice, false);
}

void NetworkRoute::use(const ProxyChoice &choice, bool always) {
    bool anotherProxy = false;
    {
        QMutexLocker lock(&m_mutex);
        if (choice == m_choice && !always) {
            return;
        }
        anotherProxy = choice.mode != m_choice.mode || choice.host != m_choice.host || choice.port != m_choice.port;
        m_choice = choice;
    }
    // Answers given in this run belong to the proxies of the route they were given on.
    if (anotherProxy) {
        m_given.clear();
    }
    m_refused.clear();
    applyToApplication(choice);
    qDebug().noquote() << "Network route:" << describe(choice);
    Q_EMIT choiceChanged();
}

ProxyChoice NetworkRoute::choice() const {
    QMutexLocker lock(&m_mutex);
    return m_choice;
}

void NetworkRoute::attach(QNetworkAccessManager *manager) {
    manager->setProxyFactory(new RouteProxyFactory);
    // The authenticator must be filled before the signal returns. The QML engine makes managers on
    // its loader threads too: their questions are answered on the route's thread while they wait.
    const bool elsewhere = manager->thread() != thread();
    connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this, &NetworkRoute::answerProxy,
            elsewhere ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
    // What a reply says is read on its own thread, before it can be gone.
    connect(manager, &QNetworkAccessManager::finished, manager, [this, manager](QNetworkReply *reply) {
        const QNetworkReply::NetworkError error = reply->error();
        const bool serverAnswered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        QMetaObject::invokeMethod(this, [=] { noteFinished(manager, error, serverAnswered); });
    });
    connect(manager, &QObject::destroyed, this, [this, manager] { m_unconfirmed.remove(manager); });
}

QList<QNetworkProxy> NetworkRoute::proxiesFor(const QNetworkProxyQuery &query) {
    const ProxyChoice current = choice();
    switch (current.mode) {
        case ProxyChoice::Manual:
            if (!current.host.isEmpty() && current.port > 0) {
                return {QNetworkProxy(QNetworkProxy::HttpProxy, current.host, quint16(current.port))};
            }
            return {QNetworkProxy(QNetworkProxy::NoProxy)};  // an incomplete entry: logged when chosen
        case ProxyChoice::Direct:
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        default: {
            QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(query);
            if (proxies.isEmpty()) {
                proxies << QNetworkProxy(QNetworkProxy::NoProxy);
            }
            if (proxies.constFirst().type() == QNetworkProxy::NoProxy) {
                logAutoProxyFailure(query.url());
            }
            return proxies;
        }
    }
}

QString NetworkRoute::proxyNameFor(const QUrl &url) {
    const QNetworkProxy proxy = proxiesFor(QNetworkProxyQuery(url)).constFirst();
    return proxy.type() == QNetworkProxy::NoProxy ? QString() : nameOf(proxy);
}

QString NetworkRoute::failureText(const QUrl &url, QNetworkReply::NetworkError error, bool timedOut) {
    const QString name = proxyNameFor(url);
    if (name.isEmpty()) {
        return QString();
    }
    const QString proxy = QStringLiteral("Прокси-сервер ") + name;
    // The transfer timeout ends a request as cancelled.
    if (timedOut || error == QNetworkReply::ProxyTimeoutError || error == QNetworkReply::OperationCanceledError) {
        return proxy + QStringLiteral(" не отвечает");
    }
    switch (error) {
        case QNetworkReply::NoError:
            return QString();
        case QNetworkReply::ProxyNotFoundError:
            return proxy + QStringLiteral(" не найден");
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return proxy + QStringLiteral(" требует имя пользователя и пароль");
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::UnknownProxyError:
        // What a tunnel that the proxy refuses, cuts or answers with nonsense ends with.
        case QNetworkReply::UnknownNetworkError:
            return proxy + QStringLiteral(" отказал в соединении");
        default:
            return QString();
    }
}

void NetworkRoute::answerProxy(const QNetworkProxy &proxy, QAuthenticator *authenticator) {
    const QString name = nameOf(proxy);
    const Credentials known = credentialsFor(name);
    if (known.user.isEmpty()) {
        qDebug().noquote() << "Proxy" << name << "asks for a user name and password";
        ask(name, false);
        return;
    }
    // Asked again on the same connection with what it got last: refused. Giving the same again
    // would only make the toolkit try once more.
    if (authenticator->user() == known.user && authenticator->password() == known.password) {
        refuse(name);
        return;
    }
    authenticator->setUser(known.user);
    authenticator->setPassword(known.password);
    if (auto *manager = qobject_cast<QNetworkAccessManager *>(sender())) {
        m_unconfirmed.insert(manager, {name, known});
    }
}

void NetworkRoute::noteFinished(QObject *manager, QNetworkReply::NetworkError error, bool serverAnswered) {
    const auto unconfirmed = m_unconfirmed.constFind(manager);
    if (unconfirmed == m_unconfirmed.constEnd()) {
        return;
    }
    const QString name = unconfirmed->first;
    const Credentials given = unconfirmed->second;
    // The toolkit ends a request whose answer was refused with a 407, or, when the proxy closes
    // the connection after each refusal, with an error of the tunnel.
    const bool refused = !serverAnswered && (error == QNetworkReply::ProxyAuthenticationRequiredError ||
                                             error == QNetworkReply::UnknownNetworkError ||
                                             error == QNetworkReply::ProxyConnectionClosedError);
    if (error != QNetworkReply::NoError && !refused) {
        return;  // says nothing about the answer
    }
    m_unconfirmed.remove(manager);
    const Credentials current = credentialsFor(name);
    if (refused && current.user == given.user && current.password == given.password) {
        refuse(name);
    }
}

void NetworkRoute::refuse(const QString &proxyName) {
    qWarning().noquote() << "Proxy" << proxyName << "refused the user name and password it was given";
    m_given.remove(proxyName);
    m_refused.insert(proxyName);
    ask(proxyName, true);
}

void NetworkRoute::ask(const QString &proxyName, bool again) {
    if (m_asking) {
        return;
    }
    if (!isSignalConnected(QMetaMethod::fromSignal(&NetworkRoute::credentialsRequested))) {
        qWarning().noquote() << "Nobody can answer the proxy" << proxyName << "now; its request fails";
        return;
    }
    m_asking = true;
    m_askingProxy = proxyName;
    m_askingAgain = again;
    Q_EMIT askingChanged();
    // Outside the toolkit's signal, which is still running.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_asking) {
                Q_EMIT credentialsRequested();
            }
        },
        Qt::QueuedConnection);
}

bool NetworkRoute::awaitAnswer() {
    if (!m_asking) {
        // The user may have answered before the request that asked had failed.
        const bool given = m_answerUnused;
        m_answerUnused = false;
        return given;
    }
    bool given = false;
    QEventLoop loop;
    connect(this, &NetworkRoute::answered, &loop, [&](bool answer) {
        given = answer;
        loop.quit();
    });
    loop.exec();
    m_answerUnused = false;
    return given;
}

void NetworkRoute::answer(const QString &user, const QString &password, bool keep) {
    if (!m_asking) {
        return;
    }
    m_given.insert(m_askingProxy, {user, password});
    m_refused.remove(m_askingProxy);
    qDebug().noquote() << "Proxy" << m_askingProxy << "gets the user name and password the user gave"
                       << (keep ? "(kept in the settings)" : "(for this run)");
    if (keep) {
        ProxyChoice kept = choice();
        kept.user = user;
        kept.password = password;
        storeAndUse(kept);
    }
    finishAsking(true);
}

void NetworkRoute::cancel() {
    if (m_asking) {
        qDebug().noquote() << "The user declined to answer the proxy" << m_askingProxy;
        finishAsking(false);
    }
}

void NetworkRoute::finishAsking(bool given) {
    m_asking = false;
    m_answerUnused = given;
    Q_EMIT askingChanged();
    Q_EMIT answered(given);
}

NetworkRoute::Credentials NetworkRoute::credentialsFor(const QString &proxyName) const {
    const auto given = m_given.constFind(proxyName);
    if (given != m_given.constEnd()) {
        return *given;
    }
    const ProxyChoice current = choice();
    if (m_refused.contains(proxyName) || current.user.isEmpty()) {
        return {};
    }
    return {current.user, current.password};
}

void NetworkRoute::applyToApplication(const ProxyChoice &choice) {
    // The web view takes only these two: the system's configuration or one application proxy.
    if (choice.mode == ProxyChoice::System) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    const bool manual = choice.mode == ProxyChoice::Manual && !choice.host.isEmpty() && choice.port > 0;
    QNetworkProxy::setApplicationProxy(manual
                                           ? QNetworkProxy(QNetworkProxy::HttpProxy, choice.host, quint16(choice.port))
                                           : QNetworkProxy(QNetworkProxy::NoProxy));
}

void NetworkRoute::storeAndUse(const ProxyChoice &choice) {
    if (!Settings::storeProxyChoice(choice)) {
        qWarning() << "The proxy settings could not be stored";
    }
    setChoice(choice);
}

QString NetworkRoute::nameOf(const QNetworkProxy &proxy) {
    return proxy.hostName() + ":" + QString::number(proxy.port());
}

QString NetworkRoute::describe(const ProxyChoice &choice) {
    switch (choice.mode) {
        case ProxyChoice::Direct:
            return QStringLiteral("direct, no proxy");
        case ProxyChoice::Manual:
            if (choice.host.isEmpty() || choice.port <= 0) {
                return QStringLiteral("a proxy without a host or port was chosen: direct until both are given");
            }
            return "HTTP proxy " + choice.host + ":" + QString::number(choice.port) +
                   (choice.user.isEmpty() ? QString() : QStringLiteral(", with a user name"));
        default:
            return QStringLiteral("the system's proxy configuration");
    }
}

int NetworkRoute::mode() const {
    return choice().mode;
}
QString NetworkRoute::host() const {
    return choice().host;
}
int NetworkRoute::port() const {
    return choice().port;
}
QString NetworkRoute::user() const {
    return choice().user;
}
bool NetworkRoute::hasPassword() const {
    return !choice().password.isEmpty();
}

void NetworkRoute::setMode(int mode) {
    ProxyChoice changed = choice();
    changed.mode = mode == ProxyChoice::Direct || mode == ProxyChoice::Manual ? mode : int(ProxyChoice::System);
    storeAndUse(changed);
}
void NetworkRoute::setHost(const QString &host) {
    ProxyChoice changed = choice();
    changed.host = host.trimmed();
    storeAndUse(changed);
}
void NetworkRoute::setPort(int port) {
    ProxyChoice changed = choice();
    changed.port = port > 0 && port <= 65535 ? port : 0;
    storeAndUse(changed);
}
void NetworkRoute::setUser(const QString &user) {
    ProxyChoice changed = choice();
    changed.user = user;
    storeAndUse(changed);
}
void NetworkRoute::setPassword(const QString &password) {
    ProxyChoice changed = choice();
    changed.password = password;
    storeAndUse(changed);
}
