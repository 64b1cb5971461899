#pragma once

#include <QObject>
#include <QString>

class QNetworkReply;
class QNetworkRequest;

// Bounds an answer of the catalogue server's REST endpoints, which is a few hundred bytes of
// JSON: it is asked for unencoded, and aborted as soon as it is encoded after all, brings too
// many or too long header fields, grows past kMaxBodyBytes, or the whole exchange passes its
// deadline (a server that sends a byte now and then never trips the transfer timeout). The
// reason stays on the reply (refusal()), so that its handler takes it as no answer.
class BoundedAnswer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
    static constexpr int kMaxHeaderFields = 100;
    static constexpr int kMaxHeaderBytes = 64 * 1024;

    // Asks for the answer without a content coding.
    static void prepare(QNetworkRequest &request);
    // Watches the reply until it finishes (the watcher is its child); the deadline in ms.
    static void watch(QNetworkReply *reply, int deadlineMs);
    // Why the reply was aborted; empty when it was not.
    static QString refusal(const QNetworkReply *reply);
    // Records why a reply (or the copy of one handed on) is no answer.
    static void setRefusal(QNetworkReply *reply, const QString &reason);

private:
    BoundedAnswer(QNetworkReply *reply, int deadlineMs);
    void checkHead();
    void checkBody(qint64 received);
    void refuse(const QString &reason);

    QNetworkReply *m_reply;
};
