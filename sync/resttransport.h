#pragma once

#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QObject>

#include <memory>

class QThread;

// Sends one REST request on a thread of its own and hands the whole answer back: whatever a
// server sends, even a head that the toolkit takes long to take apart (it copies header fields
// one by one, in time that grows with the square of their number), the window's thread only ever
// gets an answer or a failure, and a busy exchange holds up no other. The exchanges of one client
// share their cookies (a jar safe to use from several threads). Made by create(); whoever made
// it connects to answered(), calls send() once, and release() once, when the answer has come or
// is no longer wanted: the transport is then deleted in its thread, and the thread ends.
class RestTransport : public QObject {
    Q_OBJECT
public:
    // Cookies shared by the exchanges of one client.
    class CookieStore;

    // A transport on a thread of its own, started.
    static RestTransport *create(const std::shared_ptr<CookieStore> &cookies);
    static std::shared_ptr<CookieStore> makeCookieStore();

    // Starts the exchange (POST with `body` when `post`); answered() follows once. Thread-safe.
    void send(const QNetworkRequest &request, const QByteArray &body, bool post, int deadlineMs);
    // Lets the exchange go: its answer, if it has not come yet, is not delivered. Thread-safe.
    void release();

Q_SIGNALS:
    // error: a QNetworkReply::NetworkError; refusal: why BoundedAnswer aborted it, if it did.
    void answered(int error, const QString &errorText, int status, const QByteArray &body, const QString &refusal);

private:
    explicit RestTransport(std::shared_ptr<CookieStore> cookies) : m_cookies(std::move(cookies)) {}
    void run(const QNetworkRequest &request, const QByteArray &body, bool post, int deadlineMs);

    std::shared_ptr<CookieStore> m_cookies;
};
