// ctest-labels: network
// The route every request takes, against Debian's tinyproxy and the development catalogue server:
// a catalogue update through a proxy named only by https_proxy and through the proxy of the
// settings, a proxy's question for a user name and password answered wrongly and then rightly,
// proxies that refuse, close, talk nonsense or stay silent, and the password at rest.
#include "app/networkroute.h"
#include "app/settings.h"
#include "messagecapture.h"
#include "servertesthelpers.h"
#include "sync/filemanager.h"
#include "sync/servertls.h"
#include "sync/tokenvault.h"
#include "synctesthelpers.h"
#include "testinstallation.h"
#include "tinyproxy.h"
#include "updateroad.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

namespace {

// A proxy of our own that misbehaves: answers nonsense, closes at once or never answers.
class BadProxy {
public:
    enum Behaviour { Nonsense, Closes, Silent };

    explicit BadProxy(Behaviour behaviour) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, behaviour] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                if (behaviour == Closes) {
                    socket->close();
                } else if (behaviour == Nonsense) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        socket->write("@@ not an answer @@\r\n\xff\xfe\r\n\r\n");
                    });
                }
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Answers the route's questions from a script, as a user would (a moment later, not inside the
// signal): each entry is a user name and password, or an empty user for "cancel". With nothing
// left it cancels, so a question nobody expected cannot hold a test up.
class ScriptedUser : public QObject {
public:
    struct Reply {
        QString user;
        QString password;
        bool keep = false;
    };

    explicit ScriptedUser(QList<Reply> replies) : m_replies(std::move(replies)) {
        // The window binds to these: they must come on the route's own thread.
        connect(
            &NetworkRoute::instance(), &NetworkRoute::askingChanged, this,
            [this] { changesElsewhere += QThread::currentThread() != NetworkRoute::instance().thread(); },
            Qt::DirectConnection);
        connect(&NetworkRoute::instance(), &NetworkRoute::credentialsRequested, this, [this] {
            NetworkRoute &route = NetworkRoute::instance();
            questions << route.askingProxy() + (route.askingAgain() ? " again" : "");
            const Reply reply = m_replies.isEmpty() ? Reply() : m_replies.takeFirst();
            QMetaObject::invokeMethod(
                this,
                [reply] {
                    if (reply.user.isEmpty()) {
                        NetworkRoute::instance().cancel();
                    } else {
                        NetworkRoute::instance().answer(reply.user, reply.password, reply.keep);
                    }
                },
                Qt::QueuedConnection);
        });
    }

    QStringList questions;
    QAtomicInt changesElsewhere = 0;

private:
    QList<Reply> m_replies;
};

ProxyChoice manualProxy(quint16 port) {
    ProxyChoice choice;
    choice.mode = ProxyChoice::Manual;
    choice.host = QStringLiteral("127.0.0.1");
    choice.port = port;
    return choice;
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestNetworkRoute : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;

    QString serverTunnel() const { return "CONNECT 127.0.0.1:" + QString::number(m_server.port()); }

    // Runs a catalogue check to the end of its downloads: whether it installed a catalogue.
    static bool update(FileManager &manager) {
        QStringList statuses;
        QObject::connect(&manager, &FileManager::statusChanged, &manager, [&] { statuses << manager.getStatus(); });
        QSignalSpy finished(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        const bool ended = !finished.isEmpty() || finished.wait(30000);
        manager.disconnect(&manager);
        if (!ended || !statuses.filter(QRegularExpression("^Данные актуальны на \\d")).size()) {
            qWarning().noquote() << "The update did not install a catalogue:" << statuses.join(" | ");
            return false;
        }
        return true;
    }

    // Installs the served catalogue without a proxy, as the starting point of a failing route.
    void installDirectly() {
        NetworkRoute::instance().setChoice([] {
            ProxyChoice direct;
            direct.mode = ProxyChoice::Direct;
            return direct;
        }());
        FileManager manager;
        QVERIFY(update(manager));
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    }
    void init() {
        ServerTest::freshStart(m_server);
        qunsetenv("https_proxy");
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
        QVERIFY(Settings::storeProxyChoice(ProxyChoice()));
        NetworkRoute::instance().loadSettings();
    }

    // What the managers are offered and what the application proxy (the web view's) becomes.
    void chosenRoute_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("httpsProxyVariable");
        QTest::addColumn<QString>("expectedProxy");
        QTest::addColumn<bool>("systemForApplication");
        QTest::addColumn<int>("applicationProxyType");
        const int none = QNetworkProxy::NoProxy;
        const int http = QNetworkProxy::HttpProxy;
        QTest::newRow("system, https_proxy") << 0 << "" << 0 << "http://10.1.2.3:3128"
                                             << "10.1.2.3:3128" << true << none;
        QTest::newRow("system, nothing named") << 0 << "" << 0 << ""
                                               << "" << true << none;
        QTest::newRow("no proxy, https_proxy ignored") << 1 << "" << 0 << "http://10.1.2.3:3128"
                                                       << "" << false << none;
        QTest::newRow("by hand") << 2 << "proxy.office.example" << 8080 << "http://10.1.2.3:3128"
                                 << "proxy.office.example:8080" << false << http;
        QTest::newRow("by hand without a port: direct") << 2 << "proxy.office.example" << 0 << ""
                                                        << "" << false << none;
    }
    void chosenRoute() {
        QFETCH(int, mode);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, httpsProxyVariable);
        QFETCH(QString, expectedProxy);
        QFETCH(bool, systemForApplication);
        QFETCH(int, applicationProxyType);
        if (!httpsProxyVariable.isEmpty()) {
            qputenv("https_proxy", httpsProxyVariable.toUtf8());
        }
        NetworkRoute &route = NetworkRoute::instance();
        route.setMode(mode);
        route.setHost(host);
        route.setPort(port);
        QCOMPARE(route.proxyNameFor(QUrl("https://catalog.nevk.example/restapi/get-sync-info")), expectedProxy);
        QCOMPARE(QNetworkProxyFactory::usesSystemConfiguration(), systemForApplication);
        const QNetworkProxy application = QNetworkProxy::applicationProxy();
        QCOMPARE(int(application.type()), applicationProxyType);
        if (applicationProxyType == QNetworkProxy::HttpProxy) {
            QCOMPARE(application.hostName() + ":" + QString::number(application.port()), expectedProxy);
        }
        // The choice is stored and comes back with the next start.
        QCOMPARE(Settings::proxyChoice().mode, mode);
        route.setChoice(ProxyChoice());
        route.loadSettings();
        QCOMPARE(route.mode(), mode);
        QCOMPARE(route.host(), host);
    }

    // The start applies the stored route even when it is the default: the toolkit's own default
    // (a build option) may be another.
    void startAppliesTheStoredRoute() {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        NetworkRoute::instance().loadSettings();
        QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
    }

    // A whole update (question, archive, documents) tunnelled through tinyproxy.
    void updateThroughTheProxy_data() {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::newRow("named only by https_proxy") << true;
        QTest::newRow("the settings' proxy with a stored password") << false;
    }
    void updateThroughTheProxy() {
        QFETCH(bool, fromEnvironment);
        TinyProxy proxy;
        TinyProxy::Options options;
        if (!fromEnvironment) {
            options.user = QStringLiteral("alice");
            options.password = QStringLiteral("s3cret");
        }
        QVERIFY2(proxy.start(options), qPrintable(proxy.lastError()));
        NetworkRoute &route = NetworkRoute::instance();
        if (fromEnvironment) {
            qputenv("https_proxy", proxy.url().toUtf8());
        } else {
            route.setMode(ProxyChoice::Manual);
            route.setHost(QStringLiteral("127.0.0.1"));
            route.setPort(proxy.port());
            route.setUser(QStringLiteral("alice"));
            route.setPassword(QStringLiteral("s3cret"));
        }
        ScriptedUser user({});
        FileManager manager;
        QVERIFY(update(manager));
        QCOMPARE(UpdateRoad::catalogueInUseProblem(), QString());
        QCOMPARE(user.questions, QStringList());
        // The internet test, the question, the archive: all through the tunnel.
        QVERIFY2(proxy.log().count(serverTunnel()) >= 3, qPrintable(proxy.log()));
        QVERIFY(ServerTest::restRequests(m_server).contains("GET /restapi/get-sync-info"));
    }

    // The proxy asks; the first answer is wrong, the second right; the answer serves the run and
    // is stored only when the user asks for it.
    void wrongThenRightPassword_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("for this run") << false;
        QTest::newRow("kept in the settings") << true;
    }
    void wrongThenRightPassword() {
        QFETCH(bool, keep);
        TinyProxy proxy;
        QVERIFY2(proxy.start({"alice", "s3cret"}), qPrintable(proxy.lastError()));
        NetworkRoute::instance().setChoice(manualProxy(proxy.port()));
        ScriptedUser user({{"alice", "wrong", false}, {"alice", "s3cret", keep}});
        MessageCapture log;
        FileManager manager;
        QVERIFY(update(manager));
        QCOMPARE(user.questions, QStringList({proxy.name(), proxy.name() + " again"}));

        // Another question of the run goes through without asking.
        QSignalSpy finished(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        QVERIFY(finished.wait(20000));
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов завершена"));
        QCOMPARE(user.questions.size(), 2);

        const ProxyChoice stored = Settings::proxyChoice();
        QCOMPARE(stored.user, keep ? QString("alice") : QString());
        QCOMPARE(stored.password, keep ? QString("s3cret") : QString());
        QVERIFY(!readFile(Settings::filePath()).contains("s3cret"));
        for (const QString &message : log.messages()) {
            QVERIFY2(!message.contains("s3cret") && !message.contains("wrong"), qPrintable(message));
        }
    }

    // Routes that cannot carry the request: a clear status names the proxy; the installed
    // catalogue stays as it was.
    void failingProxy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refuses the tunnel") << "refuses"
                                            << " отказал в соединении";
        QTest::newRow("nothing listens") << "closed"
                                         << " отказал в соединении";
        QTest::newRow("answers nonsense") << "nonsense"
                                          << " отказал в соединении";
        // The toolkit tries again on a connection closed before any answer, until the time is up.
        QTest::newRow("closes at once") << "closes"
                                        << " не отвечает";
        QTest::newRow("never answers") << "silent"
                                       << " не отвечает";
        QTest::newRow("asks, the user declines") << "declined"
                                                 << " требует имя пользователя и пароль";
    }
    void failingProxy() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        installDirectly();
        QCOMPARE(UpdateRoad::catalogueInUseProblem(), QString());
        const QString catalogue = QSettings(Settings::filePath(), QSettings::IniFormat).value("dbName").toString();

        TinyProxy tinyproxy;
        std::unique_ptr<BadProxy> bad;
        quint16 port = 0;
        if (kind == "refuses" || kind == "declined") {
            TinyProxy::Options options;
            options.refuseTunnels = kind == "refuses";
            if (kind == "declined") {
                options = {"alice", "s3cret", false};
            }
            QVERIFY2(tinyproxy.start(options), qPrintable(tinyproxy.lastError()));
            port = tinyproxy.port();
        } else if (kind == "closed") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        } else {
            bad = std::make_unique<BadProxy>(kind == "nonsense" ? BadProxy::Nonsense
                                             : kind == "closes" ? BadProxy::Closes
                                                                : BadProxy::Silent);
            port = bad->port();
        }
        ServerTest::useServer(m_server, 1500);
        NetworkRoute::instance().setChoice(manualProxy(port));
        ScriptedUser user({});
        FileManager manager;
        QVERIFY(m_server.clearRequestLog());
        manager.getSyncInfoDb();
        const QString problem = "Прокси-сервер 127.0.0.1:" + QString::number(port) + expected;
        QCOMPARE(manager.getStatus(), problem);
        QCOMPARE(user.questions.size(), kind == "declined" ? 1 : 0);
        // The documents' downloads say the same.
        manager.loadAllFiles();
        QCOMPARE(manager.getStatus(), problem);
        manager.addToQueue("1001", "/f/1001/va-101.png");
        QCOMPARE(manager.getStatus(), problem);
        QCOMPARE(ServerTest::restRequests(m_server), QStringList());
        QCOMPARE(UpdateRoad::catalogueInUseProblem(), QString());
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("dbName").toString(), catalogue);
    }

    // A manager made on another thread (as the QML engine makes them for pictures): the proxy's
    // question is answered on the route's thread, the known answer first, then the user's.
    void managerOnAnotherThread_data() {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<int>("questions");
        QTest::newRow("the settings' password") << "s3cret" << 0;
        QTest::newRow("asked for") << "" << 1;
    }
    void managerOnAnotherThread() {
        QFETCH(QString, storedPassword);
        QFETCH(int, questions);
        TinyProxy proxy;
        QVERIFY2(proxy.start({"alice", "s3cret"}), qPrintable(proxy.lastError()));
        ProxyChoice choice = manualProxy(proxy.port());
        if (!storedPassword.isEmpty()) {
            choice.user = QStringLiteral("alice");
            choice.password = storedPassword;
        }
        NetworkRoute::instance().setChoice(choice);
        ScriptedUser user({{"alice", "s3cret", false}});

        QThread thread;
        QObject context;
        context.moveToThread(&thread);
        thread.start();
        QNetworkAccessManager *manager = nullptr;
        QAtomicInt attempts = 0;
        QAtomicInt answered = 0;
        std::function<void()> get = [&] {
            QNetworkRequest request{QUrl(m_server.reachabilityUrl())};
            prepareServerRequest(request);
            QNetworkReply *reply = manager->get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                reply->deleteLater();
                ++attempts;
                if (reply->error() == QNetworkReply::NoError) {
                    answered = 1;
                } else if (attempts < 3) {
                    get();  // the picture is asked for again, as the screen would
                }
            });
        };
        QMetaObject::invokeMethod(
            &context,
            [&] {
                manager = new QNetworkAccessManager;
                NetworkRoute::instance().attach(manager);
                get();
            },
            Qt::BlockingQueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(answered == 1 || attempts >= 3, 10000);
        QMetaObject::invokeMethod(
            &context, [&] { delete manager; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        QCOMPARE(int(answered), 1);
        QCOMPARE(user.questions.size(), questions);
        QCOMPARE(int(user.changesElsewhere), 0);
    }

    // The password is stored sealed for the user, never in the settings file or the log.
    void passwordAtRest() {
        const QString password = QStringLiteral("pw-Секрет-9");
        MessageCapture log;
        NetworkRoute &route = NetworkRoute::instance();
        QSignalSpy changed(&route, &NetworkRoute::choiceChanged);
        route.setUser(QStringLiteral("bob"));
        route.setPassword(password);
        QVERIFY(route.hasPassword());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(Settings::proxyChoice().password, password);
        const QString stored =
            QSettings(TokenVault::settingsFile(), QSettings::NativeFormat).value("proxyPassword").toString();
        QVERIFY(stored.startsWith("v1:"));
        for (const QString &file : {Settings::filePath(), TokenVault::settingsFile()}) {
            QVERIFY2(!readFile(file).contains(password.toUtf8()), qPrintable(file));
        }
        for (const QString &message : log.messages()) {
            QVERIFY2(!message.contains(password), qPrintable(message));
        }
        route.setPassword(QString());
        QVERIFY(!route.hasPassword());
        QVERIFY(!QSettings(TokenVault::settingsFile(), QSettings::NativeFormat).contains("proxyPassword"));
    }
};

NEVK_TEST_MAIN(TestNetworkRoute)
#include "tst_networkroute.moc"
