// ctest-labels: network
// The kept-connection HTTP client of the downloads against the development catalogue server:
// its answers, errors and error texts are those of Qt's own HTTP layer for the same request,
// connections are reused one request after another, and a connection the server closed, a
// stalled body, abort() and a full read buffer are handled.
#include "catalogueserver.h"
#include "download/keepalivenetworkaccessmanager.h"
#include "synctesthelpers.h"
#include "testinstallation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <functional>

namespace {

const QString kPdf = "/f/2005/pasport-kabel-kanal.pdf";
const QString kLarge = "/f/rest/nevk-app.exe";  // 256 kB

struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QVariant contentLength;
    QVariant redirection;
    QByteArray etag;
    int sslErrorSignals = 0;
    int finishedSignals = 0;
};

// Whether a connection of this process to the local port has been closed by the other side and
// not yet by us (TCP state CLOSE_WAIT), as the system's socket tables tell.
bool closedByThePeer(quint16 port) {
    const QString remote = QStringLiteral(":%1 ").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QString &table : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // "sl local_address rem_address st ...": the state 08 is CLOSE_WAIT.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && (QString::fromLatin1(fields.at(2)) + " ").endsWith(remote) &&
                fields.at(3) == "08") {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class TestKeepAlive : public QObject {
    Q_OBJECT

    CatalogueServer m_server;

    QNetworkRequest request(const QString &url, bool trustCa = true, int timeoutMs = 0) const {
        QNetworkRequest made{QUrl(url)};
        made.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        made.setRawHeader("Accept-Encoding", "identity");
        made.setTransferTimeout(timeoutMs);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (trustCa) {
            tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(m_server.caCertificateFile()));
        }
        made.setSslConfiguration(tls);
        return made;
    }

    // One GET to its end; `onData` sees the reply at each readyRead.
    static Answer fetch(QNetworkAccessManager &network, const QNetworkRequest &request,
                        const std::function<void(QNetworkReply *)> &onData = {}) {
        Answer answer;
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::sslErrors, [&answer] { ++answer.sslErrorSignals; });
        QObject::connect(reply, &QNetworkReply::finished, [&answer] { ++answer.finishedSignals; });
        QObject::connect(reply, &QNetworkReply::readyRead, [&answer, reply, onData] {
            if (onData) {
                onData(reply);
            }
            if (reply->isOpen()) {
                answer.body += reply->readAll();
            }
        });
        QSignalSpy finished(&network, &QNetworkAccessManager::finished);
        if (!finished.wait(20000)) {
            answer.errorString = "no finished signal";
            return answer;
        }
        if (reply->isOpen()) {
            answer.body += reply->readAll();
        }
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.errorString = reply->errorString();
        answer.contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
        answer.redirection = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        answer.etag = reply->rawHeader("ETag");
        QTest::qWait(20);  // any signal after finished would come now
        delete reply;
        return answer;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.lastError())); }
    void init() { QVERIFY(m_server.resetBehaviours()); }

    // The same request through both: what the downloader sees is what Qt's manager gave it.
    void answersAsQtGivesThem_data() {
        QTest::addColumn<QStringList>("behaviours");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("file") << QStringList() << kPdf << true << 0 << 200 << int(QNetworkReply::NoError);
        QTest::newRow("chunked body") << QStringList{"framing=chunked"} << kPdf << true << 0 << 200
                                      << int(QNetworkReply::NoError);
        QTest::newRow("Connection: close")
            << QStringList{"framing=close"} << kPdf << true << 0 << 200 << int(QNetworkReply::NoError);
        QTest::newRow("gzip sent unasked")
            << QStringList{"content-encoding=gzip"} << kPdf << true << 0 << 200 << int(QNetworkReply::NoError);
        QTest::newRow("redirect handed up")
            << QStringList{"redirect=/f/1002/va-201.png"} << kPdf << true << 0 << 302 << int(QNetworkReply::NoError);
        QTest::newRow("404") << QStringList() << "/f/9999/missing.pdf" << true << 0 << 404
                             << int(QNetworkReply::ContentNotFoundError);
        QTest::newRow("500") << QStringList{"http-status=500"} << kPdf << true << 0 << 500
                             << int(QNetworkReply::InternalServerError);
        QTest::newRow("dropped mid-body")
            << QStringList{"drop-file=5000"} << kPdf << true << 0 << 200 << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("stalled body, timeout")
            << QStringList{"stall=5000"} << kPdf << true << 400 << 200 << int(QNetworkReply::OperationCanceledError);
        QTest::newRow("peer the CA does not vouch for")
            << QStringList() << kPdf << false << 0 << 0 << int(QNetworkReply::SslHandshakeFailedError);
    }
    void answersAsQtGivesThem() {
        QFETCH(QStringList, behaviours);
        QFETCH(QString, path);
        QFETCH(bool, trustCa);
        QFETCH(int, timeoutMs);
        QFETCH(int, status);
        QFETCH(int, error);
        for (const QString &behaviour : behaviours) {
            QVERIFY(m_server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
        }
        const QNetworkRequest asked = request(m_server.origin() + path, trustCa, timeoutMs);
        QNetworkAccessManager qt;
        const Answer expected = fetch(qt, asked);
        KeepAliveNetworkAccessManager kept;
        const Answer answer = fetch(kept, asked);
        QCOMPARE(kept.connectionsOpened(), 1);  // not handed to Qt's layer
        QCOMPARE(expected.status, status);
        QCOMPARE(int(expected.error), error);
        QCOMPARE(answer.status, expected.status);
        QCOMPARE(answer.error, expected.error);
        QCOMPARE(answer.errorString, expected.errorString);
        QCOMPARE(answer.body, expected.body);
        QCOMPARE(answer.contentLength, expected.contentLength);
        QCOMPARE(answer.redirection, expected.redirection);
        QCOMPARE(answer.sslErrorSignals, expected.sslErrorSignals);
        QCOMPARE(answer.finishedSignals, 1);
        if (error == int(QNetworkReply::NoError) && status == 200 && behaviours.isEmpty()) {
            QCOMPARE(answer.body, SyncTest::readAll(m_server.tree() + path));
        }
    }

    void refusedConnectionAsQtGivesIt() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QNetworkRequest asked = request(QString("https://127.0.0.1:%1/f/x").arg(port));
        QNetworkAccessManager qt;
        KeepAliveNetworkAccessManager kept;
        const Answer expected = fetch(qt, asked);
        const Answer answer = fetch(kept, asked);
        QCOMPARE(expected.error, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(answer.error, expected.error);
        QCOMPARE(answer.errorString, expected.errorString);
    }

    // Requests one after another share one connection while the server keeps it.
    void connectionsAreKept_data() {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<int>("connections");  // for three requests
        QTest::newRow("Content-Length") << "" << 1;
        QTest::newRow("chunked") << "chunked" << 1;
        QTest::newRow("Connection: close") << "close" << 3;
    }
    void connectionsAreKept() {
        QFETCH(QString, framing);
        QFETCH(int, connections);
        QVERIFY(m_server.setBehaviour("framing", framing));
        KeepAliveNetworkAccessManager kept;
        for (const QString &path : {kPdf, QString("/f/1002/va-201.png"), kPdf}) {
            const Answer answer = fetch(kept, request(m_server.origin() + path));
            QCOMPARE(answer.error, QNetworkReply::NoError);
            QCOMPARE(answer.body, SyncTest::readAll(m_server.tree() + path));
        }
        QCOMPARE(kept.connectionsOpened(), connections);
    }

    // A 304 ends with its header: the next request goes out on the same connection.
    void notModifiedHasNoBody() {
        KeepAliveNetworkAccessManager kept;
        const QByteArray etag = fetch(kept, request(m_server.origin() + kPdf)).etag;
        QVERIFY(!etag.isEmpty());
        for (int i = 0; i < 2; ++i) {
            QNetworkRequest conditional = request(m_server.origin() + kPdf, true, 3000);
            conditional.setRawHeader("If-None-Match", etag);
            const Answer answer = fetch(kept, conditional);
            QCOMPARE(answer.status, 304);
            QCOMPARE(answer.error, QNetworkReply::NoError);
            QVERIFY(answer.body.isEmpty());
        }
        QCOMPARE(kept.connectionsOpened(), 1);
    }

    // The server closes a connection that stays idle past its keep-alive time; the closing is
    // not noticed before the next request is written on it, which then goes out once more on a
    // new connection.
    void connectionClosedWhileIdleIsTriedAgain() {
        KeepAliveNetworkAccessManager kept;
        QCOMPARE(fetch(kept, request(m_server.origin() + kPdf)).error, QNetworkReply::NoError);
        // No event loop meanwhile: the close waits unread in the socket.
        QElapsedTimer waited;
        waited.start();
        while (!closedByThePeer(m_server.port()) && waited.elapsed() < 20000) {
            QThread::msleep(50);
        }
        QVERIFY2(closedByThePeer(m_server.port()), "the server closes the idle connection");
        const Answer answer = fetch(kept, request(m_server.origin() + "/f/1002/va-201.png"));
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.body, SyncTest::readAll(m_server.tree() + "/f/1002/va-201.png"));
        QCOMPARE(kept.connectionsOpened(), 2);
    }

    // abort() in the middle of a body: one finished signal, nothing after it, and the manager
    // goes on with a new connection.
    void abortMidBody() {
        QVERIFY(m_server.setBehaviour("rate", "200000"));
        KeepAliveNetworkAccessManager kept;
        const Answer aborted = fetch(kept, request(m_server.origin() + kLarge), [](QNetworkReply *reply) {
            if (reply->bytesAvailable() > 0) {
                reply->abort();
            }
        });
        QCOMPARE(aborted.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(aborted.finishedSignals, 1);
        QVERIFY(aborted.body.size() < 256 * 1024);
        QVERIFY(m_server.resetBehaviours());
        const Answer next = fetch(kept, request(m_server.origin() + kPdf));
        QCOMPARE(next.body, SyncTest::readAll(m_server.tree() + kPdf));
        QCOMPARE(kept.connectionsOpened(), 2);
    }

    // While the reply holds its read buffer's worth, nothing more is taken from the connection;
    // once read, the rest comes.
    void readBufferHoldsBack() {
        KeepAliveNetworkAccessManager kept;
        QNetworkReply *reply = kept.get(request(m_server.origin() + kLarge));
        reply->setReadBufferSize(16 * 1024);
        QTRY_VERIFY(reply->bytesAvailable() > 0);
        QTest::qWait(200);
        QVERIFY(reply->bytesAvailable() <= 16 * 1024);
        QVERIFY(!reply->isFinished());
        QByteArray body;
        while (!reply->isFinished() || reply->bytesAvailable() > 0) {
            body += reply->readAll();
            QTest::qWait(1);
        }
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(body, SyncTest::readAll(m_server.tree() + kLarge));
        delete reply;
    }
};

NEVK_TEST_MAIN(TestKeepAlive)
#include "tst_keepalive.moc"
