/*
 * Writes a configuration, launches tinyproxy on it as a child process and polls the chosen
 * loopback port until a connection succeeds. start() picks a port and startOnce() does the rest,
 * ending an earlier process first, so one object can be started again with other options. The port
 * is stored after that first connection and stop() sets it back to 0, so url() and name() are of
 * use just between the two.
 */
#include "tinyproxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Port 0 lets the system choose, and the probe's destructor releases the port for the proxy. A
// result of 0 means that listening failed.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

}  // namespace

void TinyProxy::ChildProcess::setupChildProcess() {
    // Runs in the child between fork and exec, and the setting survives the exec. The kernel sends
    // the signal when the thread that started the child ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

TinyProxy::~TinyProxy() {
    stop();
}

bool TinyProxy::start(const Options &options) {
    // The port is free when chosen but may be taken before tinyproxy binds it: then another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint16 port = freePort();
        if (port && startOnce(options, port)) {
            return true;
        }
    }
    return false;
}

bool TinyProxy::startOnce(const Options &options, quint16 port) {
    stop();
    QByteArray config = "Port " + QByteArray::number(port) +
                        "\nListen 127.0.0.1\nTimeout 30\nLogLevel Connect\nMaxClients 50\nAllow 127.0.0.1\n";
    if (!options.user.isEmpty()) {
        config += "BasicAuth " + options.user.toUtf8() + " " + options.password.toUtf8() + "\n";
    }
    if (options.refuseTunnels) {
        config += "ConnectPort 1\n";
    }
    QFile file(m_dir.filePath("tinyproxy.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        m_error = "cannot write " + file.fileName();
        return false;
    }
    file.close();
    m_output.clear();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
    if (!m_process.waitForStarted(5000)) {
        m_error = "tinyproxy does not start (scripts/install-deps --tests installs it): " + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = "tinyproxy ended: " + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        if (accepts(port)) {
            m_port = port;
            return true;
        }
        // Besides pausing for up to 50 ms, this lets QProcess notice output and an exit without an
        // event loop; the state check above relies on it.
        m_process.waitForReadyRead(50);
    }
    m_error = "tinyproxy does not listen on port " + QString::number(port);
    stop();
    return false;
}

void TinyProxy::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_port = 0;
}

QString TinyProxy::url() const {
    return "http://" + name();
}

QString TinyProxy::name() const {
    return "127.0.0.1:" + QString::number(m_port);
}

QString TinyProxy::log() {
    // readAll() drains the process buffer, so earlier text is kept in m_output and returned again.
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}
