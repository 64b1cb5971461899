#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>

// A finished reply that holds a whole answer already received (its body, and its error when the
// transfer failed), for answers received on another thread and handed to handlers that take a
// reply.
class CompletedReply : public QNetworkReply {
    Q_OBJECT
public:
    CompletedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation, const QByteArray &body,
                   NetworkError error = NoError, const QString &errorText = QString(), int status = 200);

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};
