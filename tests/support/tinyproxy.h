#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's tinyproxy, run for one test on 127.0.0.1 at a free port: an HTTP proxy that tunnels
// with CONNECT, optionally behind basic authentication.
//
//   TinyProxy proxy;
//   QVERIFY2(proxy.start({"alice", "s3cret"}), qPrintable(proxy.lastError()));
//   ... requests through 127.0.0.1:proxy.port() ...
//   QVERIFY(proxy.log().contains("CONNECT 127.0.0.1:" + QString::number(server.port())));
//
// The process ends with this object, and with the test process even when that one crashes.
class TinyProxy {
public:
    struct Options {
        QString user;  // basic authentication when not empty
        QString password;
        bool refuseTunnels = false;  // CONNECT only to port 1: every tunnel is refused
    };

    TinyProxy() = default;
    ~TinyProxy();
    TinyProxy(const TinyProxy &) = delete;
    TinyProxy &operator=(const TinyProxy &) = delete;

    // False (see lastError()) when it does not listen within 10 s.
    bool start() { return start(Options()); }
    bool start(const Options &options);
    void stop();

    quint16 port() const { return m_port; }
    QString url() const;   // "http://127.0.0.1:PORT"
    QString name() const;  // "127.0.0.1:PORT", as the program names a proxy
    // What it logged so far (one line per connection and request).
    QString log();
    QString lastError() const { return m_error; }

private:
    bool startOnce(const Options &options, quint16 port);

    // Ends the child with its parent (Linux: a parent-death signal).
    class ChildProcess : public QProcess {
    protected:
        void setupChildProcess() override;
    };

    QTemporaryDir m_dir;
    ChildProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
    QString m_error;
};
