#pragma once

#include "settings.h"

#include <QHash>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QSet>

class QAuthenticator;
class QNetworkAccessManager;

// The one route every request of the program takes: the system's proxy configuration, no proxy,
// or the proxy given in the settings. Every network access manager of the program is attached to
// it (its proxy factory and its proxy's questions for a user name and password); the application
// proxy follows it too, for the web view and any manager made by the toolkit's own modules.
//
// A proxy that asks for a user name and password (407) must be answered at once, inside the
// toolkit's signal. The route answers from what it knows (given in this run, or kept in the
// settings); when it knows nothing, or what it gave was refused, the request fails and the route
// asks the user (credentialsRequested()). The answer serves every later request of the run;
// checkInternet() waits for it and tests again, so the operation it guards goes on.
class NetworkRoute : public QObject {
    Q_OBJECT
    // The route as chosen on the settings page; a change applies at once and is stored.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY choiceChanged)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY choiceChanged)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY choiceChanged)
    Q_PROPERTY(QString user READ user WRITE setUser NOTIFY choiceChanged)
    // Whether a password is kept (the password itself is never readable here).
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY choiceChanged)
    // The open question: which proxy ("host:port") asks, and whether what it got was refused.
    Q_PROPERTY(bool asking READ isAsking NOTIFY askingChanged)
    Q_PROPERTY(QString askingProxy READ askingProxy NOTIFY askingChanged)
    Q_PROPERTY(bool askingAgain READ askingAgain NOTIFY askingChanged)

public:
    static NetworkRoute &instance();

    // Takes the stored choice (at start).
    void loadSettings();
    // Uses this choice from now on (without storing it).
    void setChoice(const ProxyChoice &choice);
    ProxyChoice choice() const;

    // Routes the manager's requests and answers its proxy's questions. The manager keeps it for
    // its whole life; call once, where the manager is made.
    void attach(QNetworkAccessManager *manager);

    // The proxies a request is offered, in order (NoProxy for a direct connection).
    QList<QNetworkProxy> proxiesFor(const QNetworkProxyQuery &query);
    // "host:port" of the proxy a request to `url` goes through; empty when it goes direct.
    QString proxyNameFor(const QUrl &url);
    // A status text for a request to `url` that failed with `error` (or had no answer in time)
    // because of its proxy; empty when the failure was not the proxy's.
    QString failureText(const QUrl &url, QNetworkReply::NetworkError error, bool timedOut);

    // When a proxy's question is open, waits (keeping events flowing) for the user's answer; true
    // when credentials were given, also when they were given before this call and not yet tried
    // again. False at once when nothing is asked or nobody can answer.
    bool awaitAnswer();

    int mode() const;
    QString host() const;
    int port() const;
    QString user() const;
    bool hasPassword() const;
    void setMode(int mode);
    void setHost(const QString &host);
    void setPort(int port);
    void setUser(const QString &user);
    // Stores the password for the user name of the settings (empty removes it).
    Q_INVOKABLE void setPassword(const QString &password);

    bool isAsking() const { return m_asking; }
    QString askingProxy() const { return m_askingProxy; }
    bool askingAgain() const { return m_askingAgain; }

    // The user's answer to the open question; `keep` stores it in the settings as well.
    Q_INVOKABLE void answer(const QString &user, const QString &password, bool keep);
    // The user declined: the requests that needed it have failed; nothing more is asked until
    // another request meets the proxy.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void choiceChanged();
    void askingChanged();
    // A proxy asks for a user name and password that the route does not have.
    void credentialsRequested();
    // The open question was answered (given) or declined.
    void answered(bool given);

private:
    struct Credentials {
        QString user;
        QString password;
    };

    explicit NetworkRoute(QObject *parent = nullptr);
    // Called inside the toolkit's signal: fills the authenticator with what the route knows, or
    // leaves it empty (the request fails) and asks.
    void answerProxy(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    // A request of `manager` has ended: confirms or refuses the credentials it gave a proxy.
    void noteFinished(QObject *manager, QNetworkReply::NetworkError error, bool serverAnswered);
    // What the proxy got was refused: forgotten for the run, and asked for again.
    void refuse(const QString &proxyName);
    void ask(const QString &proxyName, bool again);
    void finishAsking(bool given);
    void use(const ProxyChoice &choice, bool always);
    void applyToApplication(const ProxyChoice &choice);
    void storeAndUse(const ProxyChoice &choice);
    Credentials credentialsFor(const QString &proxyName) const;
    static QString nameOf(const QNetworkProxy &proxy);
    static QString describe(const ProxyChoice &choice);

    mutable QMutex m_mutex;  // the choice is read by proxy queries on the toolkit's threads
    ProxyChoice m_choice;
    QHash<QString, Credentials> m_given;  // for the run, by "host:port"
    QSet<QString> m_refused;              // proxies that refused the stored credentials this run
    // Managers that gave a proxy credentials no answer has yet confirmed or refused.
    QHash<QObject *, QPair<QString, Credentials>> m_unconfirmed;
    bool m_asking = false;
    QString m_askingProxy;
    bool m_askingAgain = false;
    bool m_answerUnused = false;  // given, and no test has been made with it yet
};
