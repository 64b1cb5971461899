#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>

class QLocalServer;
class QLocalSocket;
class QQmlApplicationEngine;

// A read-only window into the running program's UI for the end-to-end tests, which drive the
// real window with real mouse and keyboard events: it answers where an item named by its
// objectName is on screen, what one of its properties holds, and saves a grab of the window.
// It listens on the local socket named in $NEVK_UI_PROBE only, and never changes the UI.
//
// Protocol: one JSON object per line in each direction.
//   {"cmd":"find","name":N}            -> {"ok":true,"items":[{"x","y","w","h","visible","enabled"}...]}
//                                         (screen coordinates; every object named N, in tree order)
//   {"cmd":"prop","name":N,"prop":P,"index":I} -> {"ok":true,"value":...}
//   {"cmd":"grab","path":FILE}         -> {"ok":true}
//   {"cmd":"frames"}                   -> {"ok":true,"count":N,"first":MS,"last":MS}
//                                         (frames the main window has shown; times since the epoch)
//   {"cmd":"stall"}                    -> {"ok":true,"longest":MS}
//                                         (the longest the event loop stood still since the last
//                                         "stall", measured by a 5 ms timer the first one starts)
class UiProbe : public QObject {
    Q_OBJECT
public:
    // Starts a probe on the engine's windows when $NEVK_UI_PROBE names a socket.
    static void startIfRequested(QQmlApplicationEngine *engine);

private:
    UiProbe(QQmlApplicationEngine *engine, const QString &socketName);

    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    QByteArray answer(const QByteArray &request);
    // The longest gap between the stall timer's ticks since the last call, in ms; starts the timer.
    double takeLongestStall();
    QList<QObject *> objectsNamed(const QString &name) const;

    QQmlApplicationEngine *m_engine;
    QLocalServer *m_server;
    QTimer m_stallTimer;
    QElapsedTimer m_sinceTick;
    double m_longestStallMs = 0;
    // Written on the render thread, which may not be the probe's.
    std::atomic<qint64> m_frames{0};
    std::atomic<qint64> m_firstFrameMs{0};
    std::atomic<qint64> m_lastFrameMs{0};
};
