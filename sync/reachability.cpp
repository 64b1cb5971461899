#include "reachability.h"

#include "app/deployment.h"
#include "servertls.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

// One reachability request under way; every caller waiting for it runs its own event loop until
// it is done.
class ReachabilityCheck : public QObject {
    Q_OBJECT
public:
    explicit ReachabilityCheck(const QUrl &url, int timeoutMs) {
        QNetworkRequest request(url);
        prepareServerRequest(request);
        m_reply = m_manager.get(request);
        connect(m_reply, &QNetworkReply::finished, this, &ReachabilityCheck::finish);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ReachabilityCheck::finish);
        m_timer.start(timeoutMs);
    }
    ~ReachabilityCheck() override {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            delete m_reply;
        }
    }

    bool isDone() const { return m_done; }
    bool answer() const { return m_answer; }

Q_SIGNALS:
    void done();

private:
    void finish() {
        if (m_done) {
            return;
        }
        m_done = true;
        m_timer.stop();
        m_answer = m_reply->isFinished() && m_reply->bytesAvailable() > 0;
        if (!m_reply->isFinished()) {
            qDebug() << "Reachability test timed out";
        }
        Q_EMIT done();
    }

    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QTimer m_timer;
    bool m_done = false;
    bool m_answer = false;
};

struct ReachabilityState {
    bool known = false;
    bool answer = false;
    QElapsedTimer age;
    QPointer<ReachabilityCheck> running;
};

ReachabilityState &state() {
    static ReachabilityState s;
    return s;
}

bool report(bool connected) {
    qDebug() << (connected ? "You are connected to the internet :)" : "You are not connected to the internet :(");
    return connected;
}

void waitFor(ReachabilityCheck *check) {
    if (check->isDone()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(check, &ReachabilityCheck::done, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool checkInternet() {
    qDebug() << "Check internet";
    ReachabilityState &s = state();
    const DeploymentSettings &deployment = DeploymentSettings::instance();
    if (s.known && !s.age.hasExpired(deployment.reachabilityCacheMs())) {
        return report(s.answer);
    }
    if (s.running) {
        QPointer<ReachabilityCheck> check = s.running;
        waitFor(check);
        return report(check ? check->answer() : s.answer);
    }

    auto *check = new ReachabilityCheck(deployment.reachabilityUrl(), deployment.reachabilityTimeoutMs());
    s.running = check;
    waitFor(check);
    s.answer = check->answer();
    s.known = true;
    s.age.start();
    s.running = nullptr;
    delete check;
    return report(s.answer);
}

void forgetInternetCheck() {
    state().known = false;
}

#include "reachability.moc"
