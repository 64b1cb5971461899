/*
 * Presents bytes already in memory as a network reply that is finished from the start. Nothing is
 * emitted here, so the code that makes one must call its handler itself.
 */
#include "completedreply.h"

#include <cstring>

CompletedReply::CompletedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                               const QByteArray &body, NetworkError error, const QString &errorText, int status)
    : m_body(body) {
    setUrl(request.url());
    setRequest(request);
    setOperation(operation);
    if (status > 0) {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    }
    setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
    if (error != NoError) {
        setError(error, errorText);
    }
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setFinished(true);
}

qint64 CompletedReply::bytesAvailable() const {
    return m_body.size() - m_offset + QNetworkReply::bytesAvailable();
}

// Reading a 10-byte body 4 bytes at a time gives 4, 4, 2 and then -1 for the end.
qint64 CompletedReply::readData(char *data, qint64 maxSize) {
    const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_offset);
    if (n <= 0) {
        return m_offset >= m_body.size() ? -1 : 0;
    }
    std::memcpy(data, m_body.constData() + m_offset, size_t(n));
    m_offset += n;
    return n;
}
