// ctest-labels: network
// The development catalogue server: its REST answers, file area, behaviours, TLS and the
// loopback-only rule, spoken to by Qt's own network stack as the program does.
#include "app/deployment.h"
#include "catalogueserver.h"
#include "testinstallation.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// A plain copy of what one finished reply said. fetch fills it before deleting the reply, so a
// test can hold several answers and compare them freely.
struct Answer {
    // Stays 0 when no HTTP answer came at all, for instance when the TLS handshake failed.
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // After fetch a missing Content-Length reads 0, not -1, because the empty header value
    // converts to 0.
    qint64 contentLength = -1;
    QString location;
    QByteArray etag;
    QByteArray lastModified;
    QByteArray contentEncoding;
    QByteArray contentRange;
    int headerFields = 0;
};

// Gives an empty array both for an empty file and for one that cannot be opened. A test that
// compares an answer with it should know the file has bytes, or two empty arrays would count as a
// match.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// One server and one network manager live for the whole run, and the tests change the server
// through named behaviours. Nothing set in one test reaches the next, because init puts the
// behaviours, the tree and the log back before each test function and each data row.
class TestCatalogueServer : public QObject {
    Q_OBJECT

    CatalogueServer m_server;
    // Shared by the requests that trust the run's CA, so a connection can be kept and reused
    // between them.
    QNetworkAccessManager m_network;

    // One request the way the program sends it; `trustCa` false leaves out the run's CA.
    Answer fetch(const QString &path, const QByteArray &postBody = QByteArray(), bool trustCa = true,
                 const QList<QPair<QByteArray, QByteArray>> &headers = {}, int transferTimeoutMs = 0) {
        // The path is appended to the origin as it stands, so it has to begin with a slash.
        QNetworkRequest request(QUrl(m_server.origin() + path));
        for (const auto &header : headers) {
            request.setRawHeader(header.first, header.second);
        }
        // 0 means no transfer timeout. With a positive value Qt aborts a reply whose transfer
        // stops for that long and reports OperationCanceledError, which stalledBody relies on.
        request.setTransferTimeout(transferTimeoutMs);
        // Set on GET requests too, where it does no harm. Qt warns about a POST with a body and no
        // content type.
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Redirects are handed back and not followed, so redirectIsAnswered sees the 302 itself
        // and its Location.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // A copy of the defaults: the run's CA is added to the system's certificates for this
        // request alone, and the process-wide configuration stays as it was.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (trustCa) {
            tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(m_server.caCertificateFile()));
        }
        request.setSslConfiguration(tls);
        // A client without the CA gets a manager of its own, so no trusted connection is reused.
        QNetworkAccessManager untrusted;
        // The local manager owns the replies it creates, so such a reply must not be used once
        // this function has returned.
        QNetworkAccessManager &network = trustCa ? m_network : untrusted;
        // The test is for null, not for empty: the default QByteArray() makes a GET, while a
        // non-null empty array would be sent as a POST with no body.
        QNetworkReply *reply = postBody.isNull() ? network.get(request) : network.post(request, postBody);
        // The spy is connected before isFinished is asked, and no event loop runs in between, so
        // the signal cannot slip past. wait then runs the event loop, which the transfer needs to
        // make progress. After 20 seconds it gives up and the answer is filled from whatever has
        // arrived.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) {
            finished.wait(20000);
        }
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A failed transfer can still have delivered some bytes. They are kept, and the tests of
        // dropped and stalled bodies look at their number.
        answer.body = reply->readAll();
        answer.error = reply->error();
        answer.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        answer.location = QString::fromUtf8(reply->rawHeader("Location"));
        answer.etag = reply->rawHeader("ETag");
        answer.lastModified = reply->rawHeader("Last-Modified");
        answer.contentEncoding = reply->rawHeader("Content-Encoding");
        answer.contentRange = reply->rawHeader("Content-Range");
        answer.headerFields = reply->rawHeaderPairs().size();
        // Deleted at once and not with deleteLater: no signal of the reply is being handled here,
        // and it has to go before the local manager is destroyed.
        delete reply;
        return answer;
    }

    // Sends a new request on each call, so a call adds a log line and uses up one answer of a
    // counted behaviour such as error-num. A body that is not JSON gives an empty object. The
    // result is const so that [] picks the reading overload, which yields an undefined value for a
    // missing key; the other overload would insert the key.
    const QJsonObject syncInfo() { return QJsonDocument::fromJson(fetch("/restapi/get-sync-info").body).object(); }

private Q_SLOTS:
    // Runs once before the tests. If a check fails here, Qt Test skips the test functions, so they
    // can take a running server for granted.
    void initTestCase() {
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        QVERIFY(m_server.port() > 0);
        // The origin names the address and not "localhost", in line with the server's refusal of
        // any other host in listensOnLoopbackOnly.
        QCOMPARE(m_server.origin(), QStringLiteral("https://127.0.0.1:%1").arg(m_server.port()));
    }

    // Runs before each test function and each data row. The tree is set again because
    // newerTreeIsServed switches to one in a temporary folder, and the log is cleared last so that
    // tests can compare it as a whole.
    void init() {
        QVERIFY(m_server.resetBehaviours());
        QVERIFY(m_server.serveTree(CatalogueServer::tinyPublishedTree()));
        QVERIFY(m_server.clearRequestLog());
    }

    void syncInfoIsThePublishedAnswer() {
        const QJsonObject info = syncInfo();
        const QJsonObject published = QJsonDocument::fromJson(fileBytes(m_server.tree() + "/sync-info.json")).object();
        // The two are compared as parsed objects, so key order and white space in the served text
        // do not matter.
        QCOMPARE(info, published);
        QVERIFY(!info.contains("error-num"));
        // The size announced is that of the unpacked database, not of the archive the URL points
        // to. For the app it is the size of the installer file.
        QCOMPARE(info["db"]["file"]["size"].toInt(), int(QFileInfo(CatalogueServer::tinyDatabase()).size()));
        QCOMPARE(info["db"]["zip"]["url"].toString(), QStringLiteral("f/rest/catalogue.zip"));
        QCOMPARE(info["app"]["version"].toString(), QStringLiteral("0.0.17"));
        QCOMPARE(info["app"]["size"].toInt(), int(QFileInfo(m_server.tree() + "/f/rest/nevk-app.exe").size()));
        // A GET is logged as method and path. There is exactly one line because the answer was
        // kept in info and not asked for again.
        QCOMPARE(m_server.requestLog(), QStringList{"GET /restapi/get-sync-info"});
    }

    // The values are JSON texts, not plain strings: the server has to put them into the answer as
    // arrays or as null.
    void errorNum_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("[1]") << "[1]";
        QTest::newRow("[1, 1]") << "[1, 1]";
        QTest::newRow("[5]") << "[5]";
        QTest::newRow("null") << "null";
    }
    void errorNum() {
        QFETCH(QString, value);
        QVERIFY(m_server.setBehaviour("error-num", value));
        const QJsonObject first = syncInfo();
        // Checked apart from the value because of the null row: a key that is present with null
        // still counts as contained.
        QVERIFY(first.contains("error-num"));
        // QJsonDocument holds only an array or an object, so a bare null would not parse. Wrapping
        // the value makes it work for each row: null becomes [null] and [1, 1] becomes [[1, 1]],
        // and at(0) gives the value back.
        QCOMPARE(first["error-num"], QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().at(0));
        // The number is added to the usual sync answer and does not take its place.
        QVERIFY(first.contains("db"));
        // By default only the next answer carries it, as for a device that then registers.
        QVERIFY(!syncInfo().contains("error-num"));
    }

    void errorNumTimes() {
        QVERIFY(m_server.setBehaviour("error-num", "[1]"));
        // 0 means no limit: the number stays in the answers until the setting changes. Three
        // requests in a row tell this from the default of one.
        QVERIFY(m_server.setBehaviour("error-num-times", "0"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(syncInfo()["error-num"].toArray(), QJsonArray{1});
        }
        // The count starts when it is set, so the three answers above do not use it up: the next
        // two carry the number and the third does not.
        QVERIFY(m_server.setBehaviour("error-num-times", "2"));
        QVERIFY(syncInfo().contains("error-num"));
        QVERIFY(syncInfo().contains("error-num"));
        QVERIFY(!syncInfo().contains("error-num"));
    }

    void registerAnswers() {
        Answer answer = fetch("/restapi/register", "os=debian 12");
        QCOMPARE(answer.status, 200);
        QJsonObject json = QJsonDocument::fromJson(answer.body).object();
        // Success is an explicit "error": null next to the token, so the key has to be there as
        // well as be null. isNull alone would not say what is wrong if it were missing.
        QVERIFY(json.contains("error"));
        QVERIFY(json["error"].isNull());
        QCOMPARE(json["token"].toString().size(), 32);

        QVERIFY(m_server.setBehaviour("token", "abc123"));
        QCOMPARE(QJsonDocument::fromJson(fetch("/restapi/register", "os=x").body).object()["token"].toString(),
                 QStringLiteral("abc123"));

        // The value is JSON, so the inner quotes belong to it; without them the text would not be
        // a JSON string.
        QVERIFY(m_server.setBehaviour("register-error", "\"device refused\""));
        json = QJsonDocument::fromJson(fetch("/restapi/register", "os=x").body).object();
        QCOMPARE(json["error"].toString(), QStringLiteral("device refused"));
        // The fixed token from above is still set, yet a refusal leaves it out.
        QVERIFY(!json.contains("token"));

        // A POST is logged with its body after the path, exactly as sent: the space in "debian 12"
        // is not encoded.
        QCOMPARE(m_server.requestLog(), QStringList({"POST /restapi/register os=debian 12",
                                                     "POST /restapi/register os=x", "POST /restapi/register os=x"}));
    }

    void syncInfoOverrides() {
        QVERIFY(m_server.setBehaviour("db-size", "0"));
        QVERIFY(m_server.setBehaviour("app-version", "0.0.18"));
        QVERIFY(m_server.setBehaviour("app-size", "10"));
        const QJsonObject info = syncInfo();
        // The default of -1 tells a real 0 from a missing or non-numeric size, for which a plain
        // toInt() would also give 0.
        QCOMPARE(info["db"]["file"]["size"].toInt(-1), 0);
        // Overriding the size leaves its neighbours in the same object alone.
        QCOMPARE(info["db"]["zip"]["url"].toString(), QStringLiteral("f/rest/catalogue.zip"));
        QCOMPARE(info["app"]["version"].toString(), QStringLiteral("0.0.18"));
        QCOMPARE(info["app"]["size"].toInt(), 10);
        // An empty value switches an override off, which differs from "0" above.
        QVERIFY(m_server.setBehaviour("db-size", ""));  // off again
        QCOMPARE(syncInfo()["db"]["file"]["size"].toInt(), int(QFileInfo(CatalogueServer::tinyDatabase()).size()));
    }

    // The scope is a regular expression matched against the request path, and an empty one means
    // that http-status-path is not set. The third row keeps the REST scope but asks for a file,
    // which must come through with 200.
    void httpStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("expected");
        QTest::newRow("404 everywhere") << "404"
                                        << ""
                                        << "/restapi/get-sync-info" << 404;
        QTest::newRow("500 on REST") << "500"
                                     << "^/restapi/"
                                     << "/restapi/get-sync-info" << 500;
        QTest::newRow("500 on REST, file spared") << "500"
                                                  << "^/restapi/"
                                                  << "/f/1001/va-101.png" << 200;
        QTest::newRow("404 on a file") << "404"
                                       << "^/f/2001/"
                                       << "/f/2001/instrukciya-va-101.pdf" << 404;
    }
    void httpStatus() {
        QFETCH(QString, status);
        QFETCH(QString, scope);
        QFETCH(QString, path);
        QFETCH(int, expected);
        QVERIFY(m_server.setBehaviour("http-status", status));
        if (!scope.isEmpty()) {
            QVERIFY(m_server.setBehaviour("http-status-path", scope));
        }
        QCOMPARE(fetch(path).status, expected);
        // The request is logged even when its answer is a forced error.
        QCOMPARE(m_server.requestLog(), QStringList{"GET " + path});
    }

    void restBody_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        QTest::newRow("not json, sync") << "not-json"
                                        << "/restapi/get-sync-info";
        QTest::newRow("empty, sync") << "empty"
                                     << "/restapi/get-sync-info";
        QTest::newRow("not json, register") << "not-json"
                                            << "/restapi/register";
        QTest::newRow("empty, register") << "empty"
                                         << "/restapi/register";
    }
    void restBody() {
        QFETCH(QString, value);
        QFETCH(QString, path);
        QVERIFY(m_server.setBehaviour("rest-body", value));
        // Registration is a POST and sync info a GET; with the wrong method the server answers 404
        // before the body behaviour could be seen.
        const Answer answer = path.endsWith("register") ? fetch(path, "os=x") : fetch(path);
        // The fault is in the body alone: a client that looks only at the status would take this
        // for a good answer.
        QCOMPARE(answer.status, 200);
        if (value == "empty") {
            QVERIFY(answer.body.isEmpty());
        } else {
            QJsonParseError error;
            // The parsed document is dropped on purpose, as only the parse error matters.
            QJsonDocument::fromJson(answer.body, &error);
            QVERIFY(!answer.body.isEmpty());
            QVERIFY(error.error != QJsonParseError::NoError);
        }
    }

    // Sync answers past what a client should take: encoded although nobody asked, large, or with
    // a great many header fields.
    void restAnswersPastBounds() {
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        // Qt unpacks gzip by itself only when it chose the Accept-Encoding header. Setting the
        // header here switches that off, so the sizes below count the bytes as they were sent.
        const Headers identity{{"Accept-Encoding", "identity"}};
        QVERIFY(m_server.setBehaviour("rest-body", "gzip-bomb"));
        const Answer bomb = fetch("/restapi/get-sync-info", QByteArray(), true, identity);
        QCOMPARE(bomb.contentEncoding, QByteArray("gzip"));
        // The encoded body must lie between 512 KiB (524288 bytes) and 2 MiB (2097152 bytes). The
        // size is printed on failure.
        QVERIFY2(bomb.body.size() > (512 << 10) && bomb.body.size() < (2 << 20),
                 qPrintable(QString::number(bomb.body.size())));
        QVERIFY(bomb.body.startsWith("\x1f\x8b"));  // the gzip magic, left as it came

        QVERIFY(m_server.setBehaviour("rest-body", "oversized"));
        const Answer large = fetch("/restapi/get-sync-info", QByteArray(), true, identity);
        QVERIFY(large.body.size() > (2 << 20));
        // Large but still valid: once the white space around it is trimmed, the body parses and
        // holds the usual keys.
        QVERIFY(QJsonDocument::fromJson(large.body.trimmed()).object().contains("db"));

        // The body behaviour is switched off first, so the last part tests the header count with
        // an ordinary body.
        QVERIFY(m_server.setBehaviour("rest-body", ""));
        QVERIFY(m_server.setBehaviour("rest-headers", "500"));
        const Answer many = fetch("/restapi/get-sync-info", QByteArray(), true, identity);
        // At least 500 and not exactly 500, since the server's ordinary headers are counted too.
        QVERIFY2(many.headerFields >= 500, qPrintable(QString::number(many.headerFields)));
        QVERIFY(QJsonDocument::fromJson(many.body).object().contains("db"));
    }

    void slowAnswer() {
        QVERIFY(m_server.setBehaviour("slow", "400"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/restapi/"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch("/restapi/get-sync-info").status, 200);
        // Only a lower bound, as a busy machine may add time of its own. The timer starts before
        // the request, so connecting counts as well.
        QVERIFY(timer.elapsed() >= 400);
    }

    // Every kind of answer is late by the latency; the control requests are not.
    void latency_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("REST") << "/restapi/get-sync-info" << 200;
        QTest::newRow("file") << "/f/1001/va-101.png" << 200;
        QTest::newRow("missing file") << "/f/9999/none.png" << 404;
        QTest::newRow("internet test") << "/reachability" << 200;
    }
    void latency() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QVERIFY(m_server.setBehaviour("latency", "300"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch(path).status, status);
        QVERIFY2(timer.elapsed() >= 300, qPrintable(QString::number(timer.elapsed())));
        // The latency is still in force when this reset is sent. Finishing in under 300 ms shows
        // that the control request itself is not held back.
        timer.restart();
        QVERIFY(m_server.resetBehaviours());
        QVERIFY2(timer.elapsed() < 300, qPrintable(QString::number(timer.elapsed())));
    }

    void fileArea_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("image") << "/f/1001/va-101.png";
        QTest::newRow("document") << "/f/2001/instrukciya-va-101.pdf";
        QTest::newRow("archive") << "/f/rest/catalogue.zip";
        QTest::newRow("installer") << "/f/rest/nevk-app.exe";
    }
    void fileArea() {
        QFETCH(QString, path);
        const Answer answer = fetch(path);
        QCOMPARE(answer.status, 200);
        const QByteArray expected = fileBytes(m_server.tree() + path);
        // Guards the comparison below: fileBytes returns nothing for a file it cannot read, and an
        // empty answer would then pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(answer.body.size(), expected.size());
        // QVERIFY with == and not QCOMPARE, so a mismatch in a binary file is not dumped into the
        // test output. The size check before it gives the useful numbers.
        QVERIFY(answer.body == expected);
    }

    void fileAreaRefusesOtherPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << "/f/9999/none.pdf";
        // Plain and percent-encoded dot segments are both tried, since a check made before
        // decoding would catch only the first.
        QTest::newRow("dot-dot") << "/f/../private/installer-secret-key.txt";
        QTest::newRow("encoded dot-dot") << "/f/%2e%2e/private/installer-secret-key.txt";
        QTest::newRow("tree root") << "/sync-info.json";
        // A folder gives 404 and not a listing.
        QTest::newRow("a folder") << "/f/rest";
        QTest::newRow("broken archives are not files") << "/f/../behaviours/corrupt.zip";
    }
    void fileAreaRefusesOtherPaths() {
        QFETCH(QString, path);
        const Answer answer = fetch(path);
        QCOMPARE(answer.status, 404);
        // The status alone does not prove that nothing was sent, so the body is searched as well.
        // "PK" is how a zip archive begins.
        QVERIFY(!answer.body.contains("NEVK app installer"));
        QVERIFY(!answer.body.contains("PK"));
    }

    void fileCutShort() {
        QVERIFY(m_server.setBehaviour("cut-file", "1000"));
        const Answer answer = fetch("/f/2001/instrukciya-va-101.pdf");
        QCOMPARE(answer.status, 200);
        // The answer looks complete to the client: Content-Length gives the shortened length, as
        // the "cut short" row of byteRanges checks. Only a comparison with the announced size or
        // the content can show the loss. connectionDroppedMidFile is the case where the network
        // layer does report an error.
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.body.size(), 1000);
        QCOMPARE(answer.body, fileBytes(m_server.tree() + "/f/2001/instrukciya-va-101.pdf").left(1000));
        // Outside its scope the file is whole.
        QVERIFY(m_server.setBehaviour("cut-file-path", "^/f/rest/"));
        // cut-file is still set, but the path no longer matches its scope, so the whole file is
        // expected.
        QCOMPARE(fetch("/f/2001/instrukciya-va-101.pdf").body.size(),
                 int(QFileInfo(m_server.tree() + "/f/2001/instrukciya-va-101.pdf").size()));
    }

    void redirectIsAnswered() {
        QVERIFY(m_server.setBehaviour("redirect", "/f/1002/va-201.png"));
        // The scope covers the source and not the target. Without it the target would be
        // redirected to itself.
        QVERIFY(m_server.setBehaviour("redirect-path", "^/f/1001/"));
        const Answer answer = fetch("/f/1001/va-101.png");
        QCOMPARE(answer.status, 302);
        QCOMPARE(answer.location, QStringLiteral("/f/1002/va-201.png"));
        // A redirect may have a body of its own, but it must not be the image that was asked for.
        // The bytes are the start of the PNG signature.
        QVERIFY(answer.body.isEmpty() || !answer.body.startsWith("\x89PNG"));
        QCOMPARE(fetch("/f/1002/va-201.png").status, 200);
    }

    void connectionDroppedMidFile() {
        QVERIFY(m_server.setBehaviour("drop-file", "1000"));
        const Answer answer = fetch("/f/2001/instrukciya-va-101.pdf");
        // More was announced than arrives before the connection closes, so Qt reports an error
        // here, unlike in fileCutShort.
        QVERIFY(answer.error != QNetworkReply::NoError);
        QVERIFY(answer.body.size() < int(QFileInfo(m_server.tree() + "/f/2001/instrukciya-va-101.pdf").size()));
    }

    void brokenArchives_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<bool>("readsWhole");
        QTest::addColumn<bool>("inflates");  // unpacks to 16 MB more than the database
        // The archive still opens and lists its entry; the damage shows only when the entry is
        // read.
        QTest::newRow("corrupt") << "corrupt"
                                 << "catalogue.sqlite" << false << false;
        // The entry name climbs out of the target folder, while its content reads without error. A
        // client has to judge the name, as the data gives no warning.
        QTest::newRow("escape") << "escape"
                                << "../../escaped.sqlite" << true << false;
        QTest::newRow("padded") << "padded"
                                << "catalogue.sqlite" << true << true;
        QTest::newRow("bomb-first") << "bomb-first"
                                    << "catalogue.sqlite" << true << true;
        QTest::newRow("empty-info") << "empty-info"
                                    << "catalogue.sqlite" << true << false;
    }
    void brokenArchives() {
        QFETCH(QString, kind);
        QFETCH(QString, lastName);
        QFETCH(bool, readsWhole);
        QFETCH(bool, inflates);
        QVERIFY(m_server.setBehaviour("archive", kind));
        // The announced URL is relative and has no leading slash, so one is added. Taking the URL
        // from sync info follows the way a client finds the archive.
        const Answer answer = fetch("/" + syncInfo()["db"]["zip"]["url"].toString());
        QCOMPARE(answer.status, 200);
        // Makes sure the behaviour took effect: the published archive would satisfy several of the
        // checks below.
        QVERIFY(answer.body != fileBytes(m_server.tree() + "/f/rest/catalogue.zip"));

        QTemporaryDir dir;
        const QString path = dir.filePath("archive.zip");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(answer.body);
        out.close();
        int code = 0;
        // libzip is given a path here, so the answer was first written to a file, and closed so
        // that its bytes are on disk.
        zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        QVERIFY(zip);
        // The database is expected as the last entry. An archive without entries gives -1, which
        // the next check stops before it is used as an index.
        const zip_int64_t last = zip_get_num_entries(zip, 0) - 1;
        QVERIFY(last >= 0);
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(last), 0));
        // Stays false when the entry cannot even be opened, which counts as not readable just as a
        // read error does.
        bool readWhole = false;
        if (zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(last), 0)) {
            char buffer[65536];
            zip_int64_t n;
            // zip_fread returns the number of bytes read, 0 at the end and -1 on an error. The
            // data is thrown away, because only how the loop ends matters: 0 means the entry was
            // read to its end.
            while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            }
            readWhole = n == 0;
            zip_fclose(entry);
        }
        // Adds up the unpacked sizes that the archive's directory states, so nothing has to be
        // inflated for it.
        qint64 unpacked = 0;
        for (zip_int64_t i = 0; i <= last; ++i) {
            zip_stat_t stat;
            QCOMPARE(zip_stat_index(zip, zip_uint64_t(i), 0, &stat), 0);
            unpacked += qint64(stat.size);
        }
        // Closes the archive without writing anything back. The comparisons come after it, because
        // a failing check returns from the function at once and would leave the archive open.
        zip_discard(zip);
        QCOMPARE(name, lastName);
        QCOMPARE(readWhole, readsWhole);
        const qint64 database = QFileInfo(CatalogueServer::tinyDatabase()).size();
        // 16 << 20 is 16777216 bytes. The inflating kinds must reach the database's size plus that
        // much, and the others must stay below it.
        QCOMPARE(unpacked >= database + (16 << 20), inflates);
        // The answer itself stays under 1 MiB even for the inflating kinds, so its download size
        // gives no hint of the unpacked size.
        QVERIFY(answer.body.size() < (1 << 20));
    }

    // File answers carry their validators; a conditional request for the copy held gets 304.
    void validatorsAndNotModified() {
        const QString path = "/f/rest/catalogue.zip";
        const Answer plain = fetch(path);
        QCOMPARE(plain.status, 200);
        // The tag must be in quotes and strong: a weak tag would begin with W/.
        QVERIFY(plain.etag.startsWith('"') && plain.etag.endsWith('"'));
        QVERIFY(plain.lastModified.endsWith(" GMT"));
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        const Answer sameTag = fetch(path, QByteArray(), true, Headers{{"If-None-Match", plain.etag}});
        QCOMPARE(sameTag.status, 304);
        QVERIFY(sameTag.body.isEmpty());
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-None-Match", "\"other\""}}).status, 200);
        // The date is the file's own, so it has not been modified since then and 304 is right. The
        // date in 2001 below is older than the file and brings the whole file.
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-Modified-Since", plain.lastModified}}).status, 304);
        QCOMPARE(
            fetch(path, QByteArray(), true, Headers{{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}}).status,
            200);
        // A server that sends one validator only: the other matches nothing.
        QVERIFY(m_server.setBehaviour("validators", "etag-only"));
        const Answer tagOnly = fetch(path);
        QVERIFY(!tagOnly.etag.isEmpty() && tagOnly.lastModified.isEmpty());
        // The tag from the first answer still matches: the behaviour changes which validators are
        // sent and looked at, not the file or its tag.
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-None-Match", plain.etag}}).status, 304);
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-Modified-Since", plain.lastModified}}).status, 200);
        QVERIFY(m_server.setBehaviour("validators", "date-only"));
        const Answer dateOnly = fetch(path);
        QVERIFY(dateOnly.etag.isEmpty() && !dateOnly.lastModified.isEmpty());
        // The same tag that gave 304 a moment ago now gives 200, since a server without tags has
        // nothing to compare it with.
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-None-Match", plain.etag}}).status, 200);
        QCOMPARE(fetch(path, QByteArray(), true, Headers{{"If-Modified-Since", plain.lastModified}}).status, 304);
        // A server without validators.
        QVERIFY(m_server.setBehaviour("validators", "none"));
        const Answer bare = fetch(path, QByteArray(), true, Headers{{"If-None-Match", plain.etag}});
        QCOMPARE(bare.status, 200);
        QVERIFY(bare.etag.isEmpty() && bare.lastModified.isEmpty());
        QCOMPARE(bare.body, fileBytes(m_server.tree() + path));
    }

    // One byte range of a file: 206 with the bytes and their Content-Range, 416 beyond the end,
    // the whole file when If-Range names another version; and the faults a client must survive.
    // In the expectations N is the file's size, L its last byte's offset.
    void byteRanges_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("ifRange");  // "etag", "date", or a literal value
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentRange");
        QTest::addColumn<int>("bodyFrom");    // the body is the file from this byte; -1: no body compared
        QTest::addColumn<int>("bodyLength");  // -1: to the end
        QTest::newRow("from a byte") << "bytes=300-"
                                     << ""
                                     << "" << 206 << "bytes 300-L/N" << 300 << -1;
        QTest::newRow("a closed range") << "bytes=10-19"
                                        << ""
                                        << "" << 206 << "bytes 10-19/N" << 10 << 10;
        // A suffix range: with a file of 2000 bytes it is answered as bytes 1995-1999/2000. The -5
        // in the body column counts from the end too.
        QTest::newRow("the last bytes") << "bytes=-5"
                                        << ""
                                        << "" << 206 << "bytes N-5-L/N" << -5 << -1;
        // An end past the last byte is trimmed to it and is no error. Only a start past the end
        // gives 416.
        QTest::newRow("an end beyond the file") << "bytes=300-99999999"
                                                << ""
                                                << "" << 206 << "bytes 300-L/N" << 300 << -1;
        // Offsets begin at 0, so N is already one past the last byte.
        QTest::newRow("from the end") << "bytes=N-"
                                      << ""
                                      << "" << 416 << "bytes */N" << -1 << -1;
        QTest::newRow("beyond the end") << "bytes=99999999-"
                                        << ""
                                        << "" << 416 << "bytes */N" << -1 << -1;
        QTest::newRow("If-Range with the entity tag") << "bytes=300-"
                                                      << "etag"
                                                      << "" << 206 << "bytes 300-L/N" << 300 << -1;
        QTest::newRow("If-Range with the date") << "bytes=300-"
                                                << "date"
                                                << "" << 206 << "bytes 300-L/N" << 300 << -1;
        // The copy held is of another version, so the range is dropped and the whole file comes
        // with 200. Appending this body to a partial copy would spoil it.
        QTest::newRow("If-Range with another tag") << "bytes=300-"
                                                   << "\"other\""
                                                   << "" << 200 << "" << 0 << -1;
        QTest::newRow("If-Range with another date") << "bytes=300-"
                                                    << "Mon, 01 Jan 2001 00:00:00 GMT"
                                                    << "" << 200 << "" << 0 << -1;
        QTest::newRow("If-Range not looked at") << "bytes=300-"
                                                << "\"other\""
                                                << "if-range=ignore" << 206 << "bytes 300-L/N" << 300 << -1;
        QTest::newRow("range ignored") << "bytes=300-"
                                       << ""
                                       << "range=ignore" << 200 << "" << 0 << -1;
        // The header claims byte 301 while the body really begins at 300, so a client that checks
        // Content-Range can notice the mismatch.
        QTest::newRow("Content-Range shifted") << "bytes=300-"
                                               << ""
                                               << "range=shifted" << 206 << "bytes 301-L/N" << 300 << -1;
        QTest::newRow("Content-Range with another total")
            << "bytes=300-"
            << ""
            << "range=wrong-total" << 206 << "bytes 300-L/N+1000" << 300 << -1;
        // The cut counts from the start of the file and not of the range: bytes 300 to 999 are
        // sent, which makes 700, while Content-Range still promises the rest.
        QTest::newRow("cut short") << "bytes=300-"
                                   << ""
                                   << "cut-file=1000" << 206 << "bytes 300-L/N" << 300 << 700;
        QTest::newRow("rated") << "bytes=300-"
                               << ""
                               << "rate=200000" << 206 << "bytes 300-L/N" << 300 << -1;
    }
    void byteRanges() {
        QFETCH(QString, range);
        QFETCH(QString, ifRange);
        QFETCH(QString, behaviour);
        QFETCH(int, status);
        QFETCH(QString, contentRange);
        QFETCH(int, bodyFrom);
        QFETCH(int, bodyLength);
        const QString path = "/f/rest/catalogue.zip";
        const QByteArray whole = fileBytes(m_server.tree() + path);
        const int size = whole.size();
        // The rows need this much: ranges start at byte 300 and the cut at 1000 must fall inside
        // the file.
        QVERIFY(size > 1000);
        // Fetched before any behaviour is set, to get the file's real entity tag and date for the
        // If-Range rows.
        const Answer plain = fetch(path);
        // Fills in the real numbers. The longer forms go first, as replacing a bare N would break
        // them up. With 2000 bytes, "bytes N-5-L/N" becomes "bytes 1995-L/N" and then "bytes
        // 1995-1999/2000", and "bytes 300-L/N+1000" becomes "bytes 300-1999/3000".
        const auto sized = [size](QString text) {
            text.replace("N-5", QString::number(size - 5)).replace("N+1000", QString::number(size + 1000));
            return text.replace("L", QString::number(size - 1)).replace("N", QString::number(size));
        };
        if (!behaviour.isEmpty()) {
            // Splits at the first equals sign: "cut-file=1000" sets cut-file to 1000. A later
            // equals sign would stay in the value.
            QVERIFY(m_server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
        }
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        Headers headers{{"Range", sized(range).toLatin1()}};
        if (!ifRange.isEmpty()) {
            headers.append({"If-Range", ifRange == "etag"   ? plain.etag
                                        : ifRange == "date" ? plain.lastModified
                                                            : ifRange.toLatin1()});
        }
        // Drops the line of the plain fetch above, so the log check sees the range request alone.
        QVERIFY(m_server.clearRequestLog());
        const Answer answer = fetch(path, QByteArray(), true, headers);
        QCOMPARE(answer.status, status);
        // For the rows with 200 the expected text is empty, so this also checks that a whole file
        // comes without Content-Range.
        QCOMPARE(QString::fromLatin1(answer.contentRange), sized(contentRange));
        QCOMPARE(m_server.requestLog(), QStringList{"GET " + path + " Range: " + sized(range)});
        // -1 means "no body compared" only together with 416. With another status it would be
        // taken as an offset from the end, that is, the last byte.
        if (bodyFrom != -1 || status != 416) {
            // A negative start counts from the end: -5 in a file of 2000 bytes gives 1995. A
            // length of -1 makes mid run to the end.
            const int from = bodyFrom < 0 ? size + bodyFrom : bodyFrom;
            const QByteArray expected = whole.mid(from, bodyLength);
            QCOMPARE(answer.body.size(), expected.size());
            QVERIFY(answer.body == expected);
            // Content-Length is the length of the body really sent, 700 in the "cut short" row, so
            // the transfer ends without a network error.
            QCOMPARE(answer.contentLength, qint64(expected.size()));
        }
    }

    // The rate behaviour holds a body to its bytes a second.
    void ratedBody() {
        QVERIFY(m_server.setBehaviour("rate", "100000"));
        QVERIFY(m_server.setBehaviour("rate-path", "^/f/rest/"));
        const QString path = "/f/rest/catalogue.zip";
        const int size = fileBytes(m_server.tree() + path).size();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch(path).body.size(), size);
        // A file of 50000 bytes, for instance, should take 500 ms. The checks below then allow
        // from 400 ms up to 2000 ms, leaving room for the first portion sent and for a slow
        // machine.
        const double expectedMs = size * 1000.0 / 100000;
        QVERIFY2(timer.elapsed() >= expectedMs * 0.8, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(timer.elapsed() <= expectedMs * 2 + 1000, qPrintable(QString::number(timer.elapsed())));
    }

    // A stalled body sends its first bytes and then nothing: the client gives up.
    void stalledBody() {
        QVERIFY(m_server.setBehaviour("stall", "1000"));
        // Matches paths such as /f/2001/ but not /f/1001/, which the last check uses.
        QVERIFY(m_server.setBehaviour("stall-path", "^/f/20"));
        QElapsedTimer timer;
        timer.start();
        // The client's own timeout of 1000 ms ends this request; without it fetch would sit out
        // its 20 second wait.
        const Answer answer = fetch("/f/2001/instrukciya-va-101.pdf", QByteArray(), true, {}, 1000);
        QCOMPARE(answer.error, QNetworkReply::OperationCanceledError);
        QVERIFY(answer.body.size() <= 1000);
        // Well under fetch's 20 seconds, so it was the transfer timeout that ended the request.
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(fetch("/f/1001/va-101.png").status, 200);  // outside its scope
    }

    void encodedBody() {
        // No Accept-Encoding is passed here, unlike in restAnswersPastBounds, so Qt negotiates the
        // encoding itself and unpacks the body.
        QVERIFY(m_server.setBehaviour("content-encoding", "gzip"));
        const Answer answer = fetch("/f/rest/catalogue.zip");  // inflated by the network layer
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentEncoding, QByteArray("gzip"));
        QCOMPARE(answer.body, fileBytes(m_server.tree() + "/f/rest/catalogue.zip"));
    }

    void catchAllAndArchiveUrl() {
        // Outside the REST and file areas a path gives 404 until catch-all is set.
        QCOMPARE(fetch("/Databases/app.ini").status, 404);
        QVERIFY(m_server.setBehaviour("catch-all", "served anyway"));
        const Answer answer = fetch("/Databases/app.ini");
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("served anyway"));
        // The value goes into sync info as it is, so the client can be sent to a path outside the
        // file area.
        QVERIFY(m_server.setBehaviour("zip-url", "Databases/app.ini"));
        QCOMPARE(syncInfo()["db"]["zip"]["url"].toString(), QString("Databases/app.ini"));
    }

    // Documents the tree does not hold answered for a catalogue whose files have no bytes; only there.
    void missingFiles() {
        QCOMPARE(fetch("/f/99999/none.pdf").status, 404);
        QVERIFY(m_server.setBehaviour("missing-files", "a document"));
        const Answer missing = fetch("/f/99999/none.pdf");
        QCOMPARE(missing.status, 200);
        QCOMPARE(missing.body, QByteArray("a document"));
        // A file the tree does hold keeps its own bytes.
        QCOMPARE(fetch("/f/rest/catalogue.zip").body, fileBytes(m_server.tree() + "/f/rest/catalogue.zip"));
        QCOMPARE(fetch("/Databases/app.ini").status, 404);
    }

    void reachability() {
        Answer answer = fetch("/reachability");
        QCOMPARE(answer.status, 200);
        QVERIFY(!answer.body.isEmpty());
        QCOMPARE(m_server.reachabilityUrl(), m_server.origin() + "/reachability");
        QVERIFY(m_server.setBehaviour("reachability", "empty"));
        answer = fetch("/reachability");
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body.isEmpty());
    }

    void unknownPathsAreLoggedAndRefused() {
        QCOMPARE(fetch("/restapi/unknown").status, 404);
        // The path exists for GET only, so a POST to it is refused like an unknown path. Both
        // requests still appear in the log.
        QCOMPARE(fetch("/restapi/get-sync-info", "x=1").status, 404);
        QCOMPARE(m_server.requestLog(), QStringList({"GET /restapi/unknown", "POST /restapi/get-sync-info x=1"}));
    }

    // One row for each kind of check: the name, JSON that breaks off, a number, a fixed list of
    // kinds, and a regular expression that does not compile.
    void badBehavioursAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown") << "no-such"
                                 << "1";
        QTest::newRow("error-num not json") << "error-num"
                                            << "[1";
        QTest::newRow("db-size not a number") << "db-size"
                                              << "big";
        QTest::newRow("archive kind") << "archive"
                                      << "tar";
        QTest::newRow("bad scope") << "slow-path"
                                   << "(";
    }
    void badBehavioursAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Has to be registered before the call that warns. It also asserts the warning: Qt Test
        // fails the test if no such message comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CatalogueServer::setBehaviour"));
        QVERIFY(!m_server.setBehaviour(name, value));
        QVERIFY(!m_server.lastError().isEmpty());
        // A refused value leaves the server answering as before.
        QVERIFY(syncInfo().contains("db"));
    }

    void newerTreeIsServed() {
        QTemporaryDir dir;
        // The tree is published with the running server's signing key, which is why the
        // installer's public key can stay the same across the switch below.
        const auto newer =
            CatalogueServer::publish(dir.path(), {"--revision", "1", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(newer.ok, qPrintable(newer.error));
        const QString key = m_server.installerPublicKey();
        QVERIFY(m_server.serveTree(newer.tree));
        QCOMPARE(m_server.installerPublicKey(), key);
        const QJsonObject info = syncInfo();
        QCOMPARE(info["db"]["file"]["size"].toInt(), int(QFileInfo(newer.database).size()));
        // Makes sure the two databases differ in size; otherwise the check above would pass with
        // the old tree still being served.
        QVERIFY(info["db"]["file"]["size"].toInt() != int(QFileInfo(CatalogueServer::tinyDatabase()).size()));
        QCOMPARE(fetch("/f/rest/catalogue.zip").body, fileBytes(newer.tree + "/f/rest/catalogue.zip"));
    }

    void untrustedClientIsRefused() {
        const Answer answer = fetch("/restapi/get-sync-info", QByteArray(), false);
        // The handshake fails before any HTTP answer is read, so there is an error and no body.
        QVERIFY(answer.error != QNetworkReply::NoError);
        QVERIFY(answer.body.isEmpty());
    }

    void twoServersTakeTwoPorts() {
        // Started while m_server is still running, so the port has to differ.
        CatalogueServer second;
        QVERIFY2(second.start(), qPrintable(second.lastError()));
        QVERIFY(second.port() != m_server.port());
        second.stop();
        QVERIFY(!second.isRunning());
    }

    void writesDeployment() {
        QTemporaryDir root;
        // Writes the file and also sets NEVK_DEPLOYMENT in this process, which the next line
        // checks. The end of the test has to undo that.
        const QString path = m_server.writeDeployment(root.path());
        QCOMPARE(qEnvironmentVariable("NEVK_DEPLOYMENT"), path);
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(ini.value("server/origin").toString(), m_server.origin());
        QCOMPARE(ini.value("server/reachabilityUrl").toString(), m_server.reachabilityUrl());
        QCOMPARE(ini.value("server/caCertificates").toString(), m_server.caCertificateFile());
        // The key is stored in base64 and must decode to 32 bytes.
        QCOMPARE(QByteArray::fromBase64(ini.value("server/installerPublicKey").toByteArray()).size(), 32);
        // The program's deployment settings take every value.
        const DeploymentSettings &deployment = DeploymentSettings::instance();
        QCOMPARE(deployment.overrideFile(), path);
        QCOMPARE(deployment.origin(), m_server.origin());
        QCOMPARE(deployment.restBase(), m_server.origin() + "/");
        QCOMPARE(deployment.reachabilityUrl(), QUrl(m_server.reachabilityUrl()));
        QCOMPARE(deployment.caCertificates(), m_server.caCertificateFile());
        QCOMPARE(deployment.installerPublicKey(), m_server.installerPublicKey());
        // The variable goes first, so that the reload finds it unset. Without both steps the
        // settings, shared by the whole process, would keep pointing at a file that is removed
        // along with the temporary folder.
        qunsetenv("NEVK_DEPLOYMENT");
        DeploymentSettings::reload();
    }

    void listensOnLoopbackOnly_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("any") << "0.0.0.0";
        QTest::newRow("ipv6 any") << "::";
        QTest::newRow("ipv6 loopback") << "::1";
        QTest::newRow("localhost by name") << "localhost";
        QTest::newRow("other loopback address") << "127.0.0.2";
    }
    void listensOnLoopbackOnly() {
        QFETCH(QString, host);
        QProcess process;
        // Runs the server program itself, with the running server's certificate and key and a
        // valid tree, so that the host is the one argument left to refuse.
        process.start(NEVK_CATALOGUE_SERVER,
                      {"serve", "--host", host, "--tree", CatalogueServer::tinyPublishedTree(), "--cert",
                       QFileInfo(m_server.caCertificateFile()).path() + "/server.pem", "--key",
                       QFileInfo(m_server.caCertificateFile()).path() + "/server-key.pem"});
        // The program has to end by itself; one that had begun to serve would still be running
        // after 10 seconds and fail here.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());  // no port line
        QVERIFY(process.readAllStandardError().contains("only 127.0.0.1"));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// is included below, after the class it refers to.
NEVK_TEST_MAIN(TestCatalogueServer)
#include "tst_catalogue_server.moc"
