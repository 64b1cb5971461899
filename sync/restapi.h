#pragma once

#include "resttransport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkReply;
class Sync;

// Client of the catalogue server's REST endpoints: registers the device and asks for the
// synchronisation information (the newest catalogue and the newest program version), then hands
// the next step to its installer (its parent, a Sync).
class RestApi : public QObject {
    Q_OBJECT
public:
    // Registrations allowed in a row while the server keeps answering "not registered".
    static constexpr int kRegistrationLimit = 3;
    // A whole exchange may take this many transfer timeouts.
    static constexpr int kExchangeDeadlineFactor = 2;
    // What the window waits beyond that for the network's thread to say so itself.
    static constexpr int kDeadlineGraceMs = 1000;
    // How long the client, when it goes, waits for the exchanges still under way to end.
    static constexpr int kExitWaitMs = 1000;

    explicit RestApi(QObject *parent);
    ~RestApi() override;

    QString token() const { return m_token; }
    // A new question from the user or the schedule: the registration count starts again.
    void resetRegistrationCount() { m_registrationsInARow = 0; }

    // The version test: whether the server's program (version text, download size) differs
    // from this program's own version. Writes the test's log lines.
    static bool isNewVersion(const QString &serverVersion, int size);

public Q_SLOTS:
    void registerDevice();
    void replyFinishedRegister(QNetworkReply *reply);
    void getSyncInfoApp();
    void getSyncInfoDb();
    void replyFinishedSyncInfoDb(QNetworkReply *reply);
    void replyFinishedSyncInfoApp(QNetworkReply *reply);

private:
    using Handler = void (RestApi::*)(QNetworkReply *);
    struct Pending {
        QNetworkRequest request;
        QNetworkAccessManager::Operation operation;
        Handler handler;
        RestTransport *transport;  // released when the answer is delivered
    };
    void send(const QString &endpoint, const QByteArray *body, Handler handler);
    // Hands a request's answer (or its failure) to its handler, once.
    void deliver(quint64 id, int error, const QString &errorText, int status, const QByteArray &body,
                 const QString &refusal);
    static QByteArray answerBody(QNetworkReply *reply);
    static QJsonObject parseSyncInfo(QNetworkReply *reply);
    // Detaches the handler and reads the answer; false when it carried errors (handled here).
    bool takeSyncInfo(QNetworkReply *reply, QJsonObject *answer);
    // Handles a non-null "error-num": registers for each 1, within the limit.
    void handleErrors(const QJsonArray &errors);
    Sync *sync() const;

    const QString m_serverBase;
    const int m_registrationErrorNumber = 1;
    std::shared_ptr<RestTransport::CookieStore> m_cookies = RestTransport::makeCookieStore();
    QHash<quint64, Pending> m_pending;
    quint64 m_lastId = 0;
    QString m_token;
    int m_registrationsInARow = 0;
};
