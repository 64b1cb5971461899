/*
 * Plays a byte array back through the QNetworkReply interface. The constructor fills in the
 * request, status and headers and marks the reply finished without emitting a signal, so the
 * caller has to pass it to a handler itself. Reads then move one offset through the body.
 */
#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>

// A finished HTTP 200 reply with a given body, so a harness can hand the program's answer
// handlers any bytes without a server.
class AnswerReply : public QNetworkReply {
public:
    AnswerReply(const QUrl &url, const QByteArray &body) : m_body(body) {
        setUrl(url);
        setRequest(QNetworkRequest(url));
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override {}
    bool isSequential() const override { return true; }
    // The base class adds bytes QIODevice holds itself, such as those put back with ungetChar().
    qint64 bytesAvailable() const override { return m_body.size() - m_offset + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_offset);
        if (n <= 0) {
            // -1 tells the reader the body has ended; 0 answers a request for no bytes while some
            // remain.
            return m_offset >= m_body.size() ? -1 : 0;
        }
        memcpy(data, m_body.constData() + m_offset, size_t(n));
        m_offset += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};
