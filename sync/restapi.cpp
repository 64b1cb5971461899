#include "restapi.h"

#include "app/about.h"
#include "app/deployment.h"
#include "boundedanswer.h"
#include "completedreply.h"
#include "resttransport.h"
#include "servertls.h"
#include "sync.h"
#include "tokenvault.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

// A missing key gives an undefined value and a JSON null gives a null one; both count as absent.
bool isPresent(const QJsonValue &value) {
    return !value.isUndefined() && !value.isNull();
}

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

RestApi::RestApi(QObject *parent)
    : QObject(parent), m_serverBase(DeploymentSettings::instance().restBase()), m_token(TokenVault::load()) {}

RestApi::~RestApi() {
    // Exchanges still under way end with their threads, waited for a little: a network thread
    // still at work when the program ends would meet the TLS library's clean-up at exit.
    QList<QThread *> threads;
    for (const Pending &pending : qAsConst(m_pending)) {
        threads << pending.transport->thread();
        pending.transport->release();
    }
    QDeadlineTimer deadline(kExitWaitMs);
    for (QThread *thread : qAsConst(threads)) {
        thread->wait(deadline);
    }
}

// Null unless the parent is a Sync. takeSyncInfo() then returns false, so the handlers behind it
// can use the pointer unchecked.
Sync *RestApi::sync() const {
    return qobject_cast<Sync *>(parent());
}

void RestApi::send(const QString &endpoint, const QByteArray *body, Handler handler) {
    // The path is set on the parsed origin, never glued to it, so the host stays the server's.
    QUrl url(m_serverBase);
    url.setPath("/" + endpoint);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    prepareServerRequest(request);
    BoundedAnswer::prepare(request);
    const quint64 id = ++m_lastId;
    const int deadline = kExchangeDeadlineFactor * DeploymentSettings::instance().transferTimeoutMs();
    RestTransport *transport = RestTransport::create(m_cookies);
    connect(transport, &RestTransport::answered, this,
            [this, id](int error, const QString &text, int status, const QByteArray &answer, const QString &refusal) {
                deliver(id, error, text, status, answer, refusal);
            });
    m_pending.insert(
        id, Pending{request, body ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::GetOperation, handler,
                    transport});
    transport->send(request, body ? *body : QByteArray(), body != nullptr, deadline);
    // The network's thread ends the exchange at the deadline; should it be busy then, the window
    // does not wait for it.
    QTimer::singleShot(deadline + kDeadlineGraceMs, this, [this, id, deadline] {
        deliver(id, QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"), 0, QByteArray(),
                QStringLiteral("no whole answer within %1 ms").arg(deadline));
    });
}

void RestApi::deliver(quint64 id, int error, const QString &errorText, int status, const QByteArray &body,
                      const QString &refusal) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end()) {
        return;  // answered already, or given up
    }
    const Pending pending = found.value();
    m_pending.erase(found);
    pending.transport->release();
    auto *reply = new CompletedReply(pending.request, pending.operation, body, QNetworkReply::NetworkError(error),
                                     errorText, status);
    reply->setParent(this);
    if (!refusal.isEmpty()) {
        BoundedAnswer::setRefusal(reply, refusal);
        qWarning().noquote() << "No answer from" << pending.request.url().toString() << "-" << refusal;
    }
    (this->*pending.handler)(reply);
}

void RestApi::registerDevice() {
    const QByteArray body = "os=" + (QSysInfo::productType() + " " + QSysInfo::productVersion()).toUtf8();
    send(QStringLiteral("restapi/register"), &body, &RestApi::replyFinishedRegister);
}

void RestApi::getSyncInfoApp() {
    send(QStringLiteral("restapi/get-sync-info"), nullptr, &RestApi::replyFinishedSyncInfoApp);
}

void RestApi::getSyncInfoDb() {
    send(QStringLiteral("restapi/get-sync-info"), nullptr, &RestApi::replyFinishedSyncInfoDb);
}

QByteArray RestApi::answerBody(QNetworkReply *reply) {
    // An answer refused part way is no answer, whatever of it has arrived.
    return BoundedAnswer::refusal(reply).isEmpty() ? reply->readAll() : QByteArray();
}

QJsonObject RestApi::parseSyncInfo(QNetworkReply *reply) {
    QByteArray body = answerBody(reply);
    const int nul = body.indexOf('\0');
    if (nul >= 0) {
        body.truncate(nul);
    }
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    qDebug().noquote() << error.errorString();
    qDebug().noquote() << compact(object);
    return object;
}

// The limit stops an endless round of registering, asking again and being told to register. The
// counter grows with each registration sent and returns to 0 only with an answer that has no
// "error-num", so after giving up no further registration is sent until such an answer arrives.
// Other error numbers are logged and skipped.
void RestApi::handleErrors(const QJsonArray &errors) {
    for (const QJsonValue &error : errors) {
        if (error.toInt() != m_registrationErrorNumber) {
            qDebug() << "Unknown errors";
            continue;
        }
        if (m_registrationsInARow >= kRegistrationLimit) {
            qWarning().noquote() << QStringLiteral(
                                        "The server still asks to register after %1 registrations, giving up")
                                        .arg(kRegistrationLimit);
            if (sync()) {
                sync()->setStatus(QStringLiteral("Ошибка сервера"));
            }
            return;
        }
        ++m_registrationsInARow;
        qDebug() << "Register device";
        registerDevice();
    }
}

// Returns true only when `answer` can be acted on. The reply is released with deleteLater(), not
// deleted, because this runs inside its own finished() signal. An "error-num" that is present but
// not an array reads as an empty list: nothing is registered, yet the answer is still refused.
bool RestApi::takeSyncInfo(QNetworkReply *reply, QJsonObject *answer) {
    reply->disconnect(this);
    reply->deleteLater();
    *answer = parseSyncInfo(reply);
    if (isPresent(answer->value("error-num"))) {
        handleErrors(answer->value("error-num").toArray());
        return false;
    }
    m_registrationsInARow = 0;
    return sync() != nullptr;
}

// The cases are tried in order: a local catalogue of exactly the announced size, then an unusable
// size, then a download. The announced size is handed to Sync before any of them. An empty answer
// gives size 0 and normally ends in the server-error branch, which still calls startSyncFiles().
void RestApi::replyFinishedSyncInfoDb(QNetworkReply *reply) {
    QJsonObject answer;
    if (!takeSyncInfo(reply, &answer)) {
        return;
    }
    Sync *installer = sync();
    const QJsonObject db = answer.value("db").toObject();
    const QJsonObject file = db.value("file").toObject();
    const QJsonObject zip = db.value("zip").toObject();
    // A double holds every size up to 2^53 exactly; toInt() would read a size past 2 GB as 0.
    // A number beyond that is no file's size and is read as none (nor can it be converted).
    const double announced = file.value("size").toDouble();
    const qint64 size = std::abs(announced) <= double(1LL << 53) ? qint64(announced) : 0;
    const QString url = zip.value("url").toString();
    installer->setAnnouncedSize(size);
    const QFileInfo local(installer->dbPath());
    if (!installer->dbPath().isEmpty() && local.exists() && local.size() == size) {
        // Equal sizes may still be another catalogue (SQLite files grow in whole pages): the
        // archive's validators tell, when the installed one left some.
        if (!installer->askWhetherArchiveChanged("/" + url)) {
            installer->archiveUnchanged();
        }
        return;
    }
    if (size < 1) {
        qDebug() << "Error size from server";
        qDebug() << "Check local db";
        installer->setStatus(QStringLiteral("Ошибка сервера"));
        installer->startSyncFiles();
        return;
    }
    qDebug().noquote().nospace() << "Есть свежее обновление " << url;
    installer->setStatus(QStringLiteral("Есть свежее обновление"));
    installer->downloadDb("/" + url);
}

// Versions are compared for equality only, with no ordering: "1.2" and "1.2.0" differ, and a
// server version lower than the program's own also counts as new. A size below 1 means that no
// installer is on offer, so the version is not looked at.
bool RestApi::isNewVersion(const QString &serverVersion, int size) {
    const QString own = QString::fromLatin1(About::kAppVersion);
    qDebug() << "Check program version";
    qDebug().noquote().nospace() << "Current app version: " << own;
    if (size < 1) {
        qDebug() << "Error size new version";
        return false;
    }
    if (serverVersion.split('.') == own.split('.')) {
        return false;
    }
    qDebug().noquote().nospace() << "New version: " << serverVersion;
    return true;
}

void RestApi::replyFinishedSyncInfoApp(QNetworkReply *reply) {
    QJsonObject answer;
    if (!takeSyncInfo(reply, &answer)) {
        return;
    }
    const QJsonObject app = answer.value("app").toObject();
    // An answer without an "app" object reads as size 0 and therefore ends as "no update
    // required".
    const bool isNew = isNewVersion(app.value("version").toString(), app.value("size").toInt());
    Sync *installer = sync();
    if (isNew) {
        installer->setStatus(QStringLiteral("Есть свежее обновление программы"));
        installer->notifyNewApp();
    } else {
        installer->setStatus(QStringLiteral("Обновление программы не требуется"));
        installer->notifyAppIsNew();
    }
}

void RestApi::replyFinishedRegister(QNetworkReply *reply) {
    reply->disconnect(this);
    reply->deleteLater();
    QJsonParseError error;
    const QJsonObject answer = QJsonDocument::fromJson(answerBody(reply), &error).object();
    QJsonObject shown = answer;
    if (shown.contains("token")) {
        shown.insert("token", QStringLiteral("***"));
    }
    qDebug().noquote() << compact(shown);
    // Only an answer that really came from the register endpoint and carries a token replaces
    // the stored one: a failed request (an HTTP error page, a dropped connection) reads as an
    // empty object and must not wipe it.
    const bool answered = reply->error() == QNetworkReply::NoError && answer.value("token").isString();
    if (!isPresent(answer.value("error")) && answered) {
        m_token = answer.value("token").toString();
        if (!TokenVault::store(m_token)) {
            qWarning() << "The device token could not be stored";
        }
    } else {
        qDebug() << "Registration failed, the stored token is kept";
    }
    getSyncInfoDb();
}
