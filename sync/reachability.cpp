#include "reachability.h"

#include "app/deployment.h"
#include "app/networkroute.h"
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
    explicit ReachabilityCheck(const QUrl &url, int timeoutMs) : m_timeoutMs(timeoutMs) {
        QNetworkRequest request(url);
        prepareServerRequest(request);
        NetworkRoute::instance().attach(&m_manager);
        m_reply = m_manager.get(request);
        connect(m_reply, &QNetworkReply::finished, this, &ReachabilityCheck::finish);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ReachabilityCheck::onTimeout);
        arm(timeoutMs);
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
    // Why the test failed when its proxy was the cause, else empty.
    QString proxyProblem() const { return m_proxyProblem; }

Q_SIGNALS:
    void done();

private:
    // A timer that fires well after its time has seen the event loop stand still (a long stall of
    // the window, a suspended process): the answer may have arrived meanwhile and wait unread
    // beside the timer's event. It gets the time it lost again, up to the whole timeout.
    static constexpr qint64 kLateMs = 200;

    void arm(qint64 ms) {
        m_armedFor = ms;
        m_armedAt.start();
        m_timer.start(int(ms));
    }
    void onTimeout() {
        const qint64 late = m_armedAt.elapsed() - m_armedFor;
        if (late > kLateMs && !m_reply->isFinished()) {
            qDebug().noquote() << QStringLiteral("Reachability test: the event loop stood still for %1 ms").arg(late);
            arm(qMin(late, m_timeoutMs));
            return;
        }
        finish();
    }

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
        if (!m_answer) {
            qDebug().noquote() << "Reachability test failed:" << m_reply->error() << m_reply->errorString();
            m_proxyProblem =
                NetworkRoute::instance().failureText(m_reply->url(), m_reply->error(), !m_reply->isFinished());
        }
        Q_EMIT done();
    }

    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QTimer m_timer;
    QElapsedTimer m_armedAt;
    qint64 m_armedFor = 0;
    qint64 m_timeoutMs = 0;
    bool m_done = false;
    bool m_answer = false;
    QString m_proxyProblem;
};

struct ReachabilityState {
    bool known = false;
    bool answer = false;
    QString proxyProblem;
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

// A check that is already done must not be waited for: done() will not come again and the loop
// would never quit.
void waitFor(const QPointer<ReachabilityCheck> &check) {
    if (!check || check->isDone()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(check.data(), &ReachabilityCheck::done, &loop, &QEventLoop::quit);
    loop.exec();
}

bool answerIsFresh() {
    const ReachabilityState &s = state();
    return s.known && !s.age.hasExpired(DeploymentSettings::instance().reachabilityCacheMs());
}

// The test under way, or a new one. Its answer is recorded when it arrives, whoever waits.
QPointer<ReachabilityCheck> runningCheck() {
    ReachabilityState &s = state();
    if (s.running) {
        return s.running;
    }
    const DeploymentSettings &deployment = DeploymentSettings::instance();
    auto *check = new ReachabilityCheck(deployment.reachabilityUrl(), deployment.reachabilityTimeoutMs());
    s.running = check;
    QObject::connect(check, &ReachabilityCheck::done, check, [check] {
        ReachabilityState &st = state();
        st.answer = check->answer();
        st.proxyProblem = check->proxyProblem();
        st.known = true;
        st.age.start();
        st.running = nullptr;
        check->deleteLater();
    });
    return check;
}

}  // namespace

bool checkInternet() {
    qDebug() << "Check internet";
    if (!answerIsFresh()) {
        waitFor(runningCheck());
        // A proxy asked for a user name and password: once the user has given them, test again.
        while (!state().answer && NetworkRoute::instance().awaitAnswer()) {
            waitFor(runningCheck());
        }
    }
    return report(state().answer);
}

QString offlineStatus() {
    const QString proxyProblem = state().proxyProblem;
    return proxyProblem.isEmpty() ? QStringLiteral("Интернет-подключение отсутствует") : proxyProblem;
}

void startInternetCheck() {
    qDebug() << "Check internet";
    if (!answerIsFresh()) {
        const QPointer<ReachabilityCheck> check = runningCheck();
        QObject::connect(check.data(), &ReachabilityCheck::done, [] { report(state().answer); });
    }
}

// Only the remembered answer is dropped. A test under way goes on, is joined by the next call, and
// records its answer as usual.
void forgetInternetCheck() {
    state().known = false;
}

#include "reachability.moc"
