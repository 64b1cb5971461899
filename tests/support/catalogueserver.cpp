/*
 * Runs the catalogue server as a child process for tests and steers it over HTTPS. start() makes
 * certificates, launches the server and reads the port it prints; the origin, the control requests
 * and the deployment file all depend on that port, so they are of use only after a successful
 * start. Control requests go through control(), which leaves the reason for a failure in m_error.
 * publish() stands apart: it runs the catalogue maker to produce a tree that start() or
 * serveTree() can be given.
 */
#include "catalogueserver.h"

#include "app/deployment.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <httplib.h>

namespace {

constexpr int kStartTimeoutMs = 20000;

QString readText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

}  // namespace

CatalogueServer::CatalogueServer() = default;

CatalogueServer::~CatalogueServer() {
    stop();
}

QString CatalogueServer::tinyDatabase() {
    return QStringLiteral(NEVK_BINARY_DIR "/fixtures/tiny.sqlite");
}

QString CatalogueServer::tinyPublishedTree() {
    return QStringLiteral(NEVK_BINARY_DIR "/fixtures/tiny-published");
}

QString CatalogueServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString CatalogueServer::reachabilityUrl() const {
    return origin() + QStringLiteral("/reachability");
}

QString CatalogueServer::caCertificateFile() const {
    return m_dir.filePath(QStringLiteral("certs/ca.pem"));
}

QString CatalogueServer::serverCertificateFile() const {
    return m_dir.filePath(QStringLiteral("certs/server.pem"));
}

QString CatalogueServer::serverKeyFile() const {
    return m_dir.filePath(QStringLiteral("certs/server-key.pem"));
}

// Read from the current tree at each call, so the answer follows serveTree(). A deployment file
// written earlier keeps the key it was given; an unreadable key file gives an empty string.
QString CatalogueServer::installerPublicKey() const {
    return readText(m_tree + "/installer-public-key.txt");
}

QString CatalogueServer::signingKeyFile() const {
    return m_tree + "/private/installer-secret-key.txt";
}

// The port is set only at the end of a successful start() and zeroed by stop(), so a process that
// is still starting does not count as running.
bool CatalogueServer::isRunning() const {
    return m_process.state() == QProcess::Running && m_port != 0;
}

// Ends a server already running from this object first, so a restart may get another port and
// needs a new deployment file.
bool CatalogueServer::start(const QString &tree, const QStringList &behaviours) {
    stop();
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString certs = m_dir.filePath(QStringLiteral("certs"));
    // The certificates live in this object's temporary folder and are reused by later starts, so a
    // client that trusts the CA file keeps working after a restart.
    if (!QFileInfo::exists(certs + "/server.pem")) {
        QProcess maker;
        maker.start(QStringLiteral(NEVK_CATALOGUE_SERVER), {QStringLiteral("make-certs"), certs});
        if (!maker.waitForFinished(kStartTimeoutMs) || maker.exitCode() != 0) {
            m_error = QStringLiteral("make-certs failed: ") + QString::fromLocal8Bit(maker.readAllStandardError());
            return false;
        }
    }
    m_tree = QFileInfo(tree).absoluteFilePath();
    // The server's standard input is a pipe held by this process. It closes even when a test
    // crashes and the destructor never runs, and the last flag asks the server to exit then.
    QStringList arguments{QStringLiteral("serve"),
                          QStringLiteral("--tree"),
                          m_tree,
                          QStringLiteral("--cert"),
                          certs + "/server.pem",
                          QStringLiteral("--key"),
                          certs + "/server-key.pem",
                          QStringLiteral("--log"),
                          m_dir.filePath(QStringLiteral("requests.log")),
                          QStringLiteral("--exit-on-stdin-eof")};
    for (const QString &b : behaviours) {
        arguments << QStringLiteral("--behaviour") << b;
    }
    // Standard output must carry the port line alone; standard error is kept apart for the failure
    // message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(NEVK_CATALOGUE_SERVER), arguments);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start ") + QStringLiteral(NEVK_CATALOGUE_SERVER);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 100 ms for a whole line, so that a server that exits early or stays
    // silent for 20 seconds ends the loop.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && timer.elapsed() < kStartTimeoutMs) {
        m_process.waitForReadyRead(100);
    }
    bool ok = false;
    const int port = m_process.canReadLine() ? m_process.readLine().trimmed().toInt(&ok) : 0;
    // Text that is no number, such as "error", leaves ok false; "0" and "70000" parse but fall
    // outside the port range. The message is taken before stop() ends the process.
    if (!ok || port <= 0 || port > 65535) {
        m_error = QStringLiteral("the server did not tell its port: ") +
                  QString::fromLocal8Bit(m_process.readAllStandardError());
        stop();
        return false;
    }
    m_port = static_cast<quint16>(port);
    return true;
}

// Asks the process to end and kills it if it is still there after 5 seconds. Harmless when nothing
// runs, which start() and the destructor rely on.
void CatalogueServer::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_port = 0;
}

// Sends "GET" as such, without the body, and any other method as POST. The server's certificate is
// checked against the CA made in start(). Only status 200 counts as success.
bool CatalogueServer::control(const char *method, const QString &path, const QByteArray &body,
                              QByteArray *answer) const {
    if (!isRunning()) {
        m_error = QStringLiteral("the server is not running");
        return false;
    }
    httplib::SSLClient client("127.0.0.1", m_port);
    client.set_ca_cert_path(QFile::encodeName(caCertificateFile()).constData());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(10);
    client.set_read_timeout(10);
    const std::string target = path.toStdString();
    httplib::Result result =
        qstrcmp(method, "GET") == 0 ? client.Get(target) : client.Post(target, body.toStdString(), "text/plain");
    if (!result) {
        m_error = QStringLiteral("control request %1 failed: %2")
                      .arg(path, QString::fromStdString(httplib::to_string(result.error())));
        return false;
    }
    // Filled before the status is checked, so a caller also gets the body of a refusal.
    if (answer) {
        *answer = QByteArray::fromStdString(result->body);
    }
    if (result->status != 200) {
        m_error = QStringLiteral("control request %1: %2").arg(path, QString::fromStdString(result->body).trimmed());
        return false;
    }
    return true;
}

bool CatalogueServer::setBehaviour(const QString &name, const QString &value) {
    const bool ok = control("POST", QStringLiteral("/control/behaviour"), (name + "=" + value).toUtf8());
    if (!ok) {
        qWarning() << "CatalogueServer::setBehaviour:" << m_error;
    }
    return ok;
}

bool CatalogueServer::resetBehaviours() {
    return control("POST", QStringLiteral("/control/reset"), QByteArray());
}

bool CatalogueServer::serveTree(const QString &tree) {
    const QString absolute = QFileInfo(tree).absoluteFilePath();
    if (!control("POST", QStringLiteral("/control/tree"), absolute.toUtf8())) {
        return false;
    }
    // Changed only after the server accepted the tree, so the key paths and the served files stay
    // in step.
    m_tree = absolute;
    return true;
}

// An empty list can mean no requests or a failed query; only the warning tells them apart.
QStringList CatalogueServer::requestLog() const {
    QByteArray text;
    if (!control("GET", QStringLiteral("/control/log"), QByteArray(), &text)) {
        qWarning() << "CatalogueServer::requestLog:" << m_error;
        return {};
    }
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}

bool CatalogueServer::clearRequestLog() {
    return control("POST", QStringLiteral("/control/clear-log"), QByteArray());
}

QString CatalogueServer::writeDeployment(const QString &installationRoot) const {
    const QString path = QDir(installationRoot).filePath(QStringLiteral("deployment.ini"));
    // A fresh file: keys an earlier test set (a short transfer timeout, one download at a time)
    // must not reach the next.
    QFile::remove(path);
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/origin"), origin());
        ini.setValue(QStringLiteral("server/reachabilityUrl"), reachabilityUrl());
        ini.setValue(QStringLiteral("server/caCertificates"), caCertificateFile());
        ini.setValue(QStringLiteral("server/installerPublicKey"), installerPublicKey());
        // Puts the values on disk before the reload below, which runs with the environment
        // variable already naming this file.
        ini.sync();
    }
    qputenv("NEVK_DEPLOYMENT", QFile::encodeName(path));
    DeploymentSettings::reload();
    return path;
}

// Waits up to two minutes for the maker. Test ok rather than error for the outcome: error holds
// just what the maker wrote to standard error, which may be nothing after a timeout.
CatalogueServer::Publication CatalogueServer::publish(const QString &folder, const QStringList &makerArguments) {
    Publication publication;
    QDir().mkpath(folder);
    publication.database = QDir(folder).filePath(QStringLiteral("catalogue.sqlite"));
    publication.tree = QDir(folder).filePath(QStringLiteral("published"));
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--out"), publication.database,
                          QStringLiteral("--publish"), publication.tree};
    arguments << makerArguments;
    QProcess maker;
    maker.start(QStringLiteral(NEVK_CATALOGUE_MAKER), arguments);
    // The exit status is checked too, because the exit code means nothing after a crash.
    if (!maker.waitForFinished(120000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        publication.error = QString::fromLocal8Bit(maker.readAllStandardError());
        return publication;
    }
    publication.ok = true;
    return publication;
}
