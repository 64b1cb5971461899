#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A plain HTTP listener on 127.0.0.1 that answers every request 404 and keeps its request lines,
// for tests that must see where a component sends its requests (a map plugin's own network
// access, out of the program's reach). Exposed to QML tests as "requestRecorder".
class RequestRecorder : public QObject {
    Q_OBJECT
public:
    explicit RequestRecorder(QObject *parent = nullptr);

    // Starts listening (once) and returns "http://127.0.0.1:PORT/"; empty when it cannot listen.
    Q_INVOKABLE QString start();
    // The paths requested so far ("/17/76582/38074.png?…"), in arrival order.
    Q_INVOKABLE QStringList paths() const { return m_paths; }
    Q_INVOKABLE void clear() { m_paths.clear(); }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QStringList m_paths;
};
