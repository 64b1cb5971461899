/*
 * Attaches a watcher to a network reply that ends it once a limit is passed. The reply's own
 * signals drive the checks: headers when they arrive, the body as it grows, and a timer for the
 * whole exchange. They all end in refuse(), which stores the reason as a dynamic property on the
 * reply, where refusal() finds it without needing the watcher.
 */
#include "boundedanswer.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>

namespace {

const char *const kRefusal = "nevkRefusal";

}  // namespace

void BoundedAnswer::prepare(QNetworkRequest &request) {
    // Set by hand, the toolkit leaves the body as it comes instead of inflating it on its own.
    request.setRawHeader("Accept-Encoding", "identity");
}

void BoundedAnswer::watch(QNetworkReply *reply, int deadlineMs) {
    new BoundedAnswer(reply, deadlineMs);
}

QString BoundedAnswer::refusal(const QNetworkReply *reply) {
    return reply->property(kRefusal).toString();
}

void BoundedAnswer::setRefusal(QNetworkReply *reply, const QString &reason) {
    reply->setProperty(kRefusal, reason);
}

// The reply owns the watcher and the watcher owns the timer, so deleting the reply ends both and
// m_reply cannot dangle.
BoundedAnswer::BoundedAnswer(QNetworkReply *reply, int deadlineMs) : QObject(reply), m_reply(reply) {
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedAnswer::checkHead);
    connect(reply, &QNetworkReply::downloadProgress, this, &BoundedAnswer::checkBody);
    auto *deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this,
            [this, deadlineMs] { refuse(QStringLiteral("no whole answer within %1 ms").arg(deadlineMs)); });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(deadlineMs);
}

void BoundedAnswer::checkHead() {
    const QByteArray coding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity") {
        refuse(QStringLiteral("an answer encoded as %1, which was not asked for").arg(QString::fromLatin1(coding)));
        return;
    }
    const QList<QNetworkReply::RawHeaderPair> &fields = m_reply->rawHeaderPairs();
    qint64 bytes = 0;
    // The 4 stands for the colon, the space and the line end of a field: "Content-Length" with
    // "512" counts 14 + 3 + 4 = 21 bytes.
    for (const QNetworkReply::RawHeaderPair &field : fields) {
        bytes += field.first.size() + field.second.size() + 4;
    }
    if (fields.size() > kMaxHeaderFields || bytes > kMaxHeaderBytes) {
        refuse(QStringLiteral("%1 header fields of %2 bytes").arg(fields.size()).arg(bytes));
        return;
    }
    // Without a Content-Length the variant is invalid and nothing is refused here; checkBody()
    // then bounds the body by what really arrives.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxBodyBytes) {
        refuse(QStringLiteral("an answer of %1 bytes").arg(length.toLongLong()));
    }
}

void BoundedAnswer::checkBody(qint64 received) {
    if (received > kMaxBodyBytes) {
        refuse(QStringLiteral("an answer of more than %1 bytes").arg(kMaxBodyBytes));
    }
}

// The first reason stays. It must be set before abort(), which emits finished() before it returns,
// so handlers already see the refusal.
void BoundedAnswer::refuse(const QString &reason) {
    if (!refusal(m_reply).isEmpty() || m_reply->isFinished()) {
        return;
    }
    qWarning().noquote() << "Server answer refused:" << m_reply->url().toString(QUrl::RemoveQuery) << "-" << reason;
    setRefusal(m_reply, reason);
    m_reply->abort();
}
