#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <functional>

// Runs `action` and waits for the window's next frame; returns the milliseconds in between.
inline double timeToFrame(QQuickWindow *window, const std::function<void()> &action) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    action();
    window->update();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}
