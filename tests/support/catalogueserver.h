#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The project's development catalogue server (tools/catalogue-server), run for one test over
// HTTPS on 127.0.0.1, with a CA made for the run.
//
//   CatalogueServer server;
//   QVERIFY2(server.start(), qPrintable(server.lastError()));      // serves the tiny fixture
//   server.writeDeployment(installation.root());  // deployment.ini + $NEVK_DEPLOYMENT + reload()
//   server.setBehaviour("error-num", "[1]");      // see `catalogue-server --help` for the list
//   ... exercise the program ...
//   QCOMPARE(server.requestLog(), QStringList({"GET /restapi/get-sync-info", ...}));
//
// Behaviours (name, value; an empty value switches one off; `catalogue-server --help` explains):
//   error-num [1] | [1, 1] | [5] | null   (error-num-times N: that many answers, default 1, 0 all)
//   register-error "text"   token abc      db-size 0      app-version 0.0.18      app-size 10
//   http-status 404 | 500 (http-status-path REGEX)     rest-body not-json | empty | gzip-bomb | oversized
//   rest-headers N (REST answers carry N extra header fields)
//   latency MS (every answer that much later)
//   slow MS (slow-path REGEX)     cut-file BYTES (cut-file-path)     drop-file BYTES (drop-file-path)
//   redirect /f/... (redirect-path)     reachability empty
//   archive corrupt | escape | padded | bomb-first | empty-info     zip-url f/rest/other.zip
//   stall BYTES (stall-path)     content-encoding gzip (content-encoding-path)
//   validators none | etag-only | date-only (file answers carry ETag and Last-Modified and answer 304
//   unless so; or only the one named)
//   catch-all BODY (unknown GET paths answered 200 with it)
//   missing-files BODY (documents of /f/ the tree does not hold answered 200 with it)
//   rate BYTES_PER_SECOND (rate-path)     range ignore | shifted | wrong-total     if-range ignore
//   framing chunked | close (file bodies chunked, or answered with Connection: close)
// File answers carry Accept-Ranges; one byte range gets 206 and Content-Range (416 beyond the end).
// The internet test path is reachabilityUrl() (".../reachability", answers "ok").
//
// Request log lines: "METHOD PATH" and, for a POST, " " + the body ("POST /restapi/register os=...");
// a request with a Range header has " Range: " + its value after the path.
// Control requests are not logged. A newer catalogue for the same origin and installer key:
//
//   const auto newer = CatalogueServer::publish(tmp.path(), {"--revision", "1",
//                                              "--signing-key", server.signingKeyFile()});
//   QVERIFY(newer.ok);
//   server.serveTree(newer.tree);
//
// The server process ends with this object (and with the test process: it watches its stdin).
class CatalogueServer {
public:
    CatalogueServer();
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer &) = delete;
    CatalogueServer &operator=(const CatalogueServer &) = delete;

    // Starts the server on a free port over the published tree `tree`, with behaviours given as
    // "name=value". Returns false (see lastError()) when it does not come up within 20 s.
    bool start(const QString &tree = tinyPublishedTree(), const QStringList &behaviours = QStringList());
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString origin() const;           // "https://127.0.0.1:PORT", no trailing "/"
    QString reachabilityUrl() const;  // a path of the server that answers the internet test
    QString caCertificateFile() const;
    // The server's own certificate for 127.0.0.1 and its key, signed by that CA (PEM).
    QString serverCertificateFile() const;
    QString serverKeyFile() const;
    QString tree() const { return m_tree; }
    QString installerPublicKey() const;  // base64, from the served tree
    QString signingKeyFile() const;      // the served tree's installer secret key
    QString lastError() const { return m_error; }

    // Switches a behaviour on (an empty value switches it off); resetBehaviours() switches all off.
    bool setBehaviour(const QString &name, const QString &value = QStringLiteral("1"));
    bool resetBehaviours();
    // Serves another published tree from now on (same origin, same CA).
    bool serveTree(const QString &tree);
    QStringList requestLog() const;
    bool clearRequestLog();

    // Writes ROOT/deployment.ini ([server] origin, reachabilityUrl, caCertificates,
    // installerPublicKey), points $NEVK_DEPLOYMENT at it and reloads the deployment settings.
    // Returns the file's path.
    QString writeDeployment(const QString &installationRoot) const;

    // The tiny fixture the build makes.
    static QString tinyDatabase();
    static QString tinyPublishedTree();

    // Runs the catalogue maker: FOLDER/catalogue.sqlite and its tree FOLDER/published.
    // `makerArguments` are added to the maker's command line ("--size", "demo", "--revision", "2",
    // "--app-version", "0.0.18", "--signing-key", FILE, ...); the default size is tiny.
    struct Publication {
        bool ok = false;
        QString database;
        QString tree;
        QString error;
    };
    static Publication publish(const QString &folder, const QStringList &makerArguments = QStringList());

private:
    bool control(const char *method, const QString &path, const QByteArray &body, QByteArray *answer = nullptr) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_tree;
    mutable QString m_error;
};
