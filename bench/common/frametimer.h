#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// Runs `action` and waits for the window's next frame; returns the milliseconds from the start of
// the action to the moment that frame was swapped onto the screen. The moment is taken where the
// swap happens (the render thread, with the threaded render loop): the main thread may hear of it
// only later, held up by the next frame, whose synchronisation waits while the render thread
// sleeps out a refresh interval when that frame changed nothing. The user saw the frame before.
inline double timeToFrame(QQuickWindow *window, const std::function<void()> &action) {
    // Shared with the render thread's handler, which may outlive this call by a moment.
    struct Wait {
        QElapsedTimer timer;
        std::atomic<qint64> swapped{-1};
        QPointer<QEventLoop> loop;  // read and written on the main thread only
    };
    const auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    const auto afterSwap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [wait, window] {
            qint64 none = -1;
            if (wait->swapped.compare_exchange_strong(none, wait->timer.nsecsElapsed())) {
                QMetaObject::invokeMethod(
                    window,
                    [wait] {
                        if (wait->loop) {
                            wait->loop->quit();
                        }
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    wait->timer.start();
    action();
    window->update();
    loop.exec();
    QObject::disconnect(afterSwap);
    wait->loop = nullptr;
    const qint64 at = wait->swapped;
    return (at < 0 ? wait->timer.nsecsElapsed() : at) / 1e6;
}

// Lets the window finish what its last change asked for before the next action is timed, as it
// has between a user's clicks: a change asks for more frames while views move into place, and
// each frame that changes nothing holds the render thread for the rest of a refresh interval.
// Settled is a refresh interval and a little more without a frame (at most a second).
inline void settle(QQuickWindow *window) {
    timeToFrame(window, [] {});
    const auto frames = std::make_shared<std::atomic<int>>(0);
    const auto counting = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [frames] { ++*frames; }, Qt::DirectConnection);
    QElapsedTimer waited;
    waited.start();
    for (int seen = -1; seen != *frames && waited.elapsed() < 1000;) {
        seen = *frames;
        QEventLoop quiet;
        QTimer::singleShot(20, &quiet, &QEventLoop::quit);
        quiet.exec();
    }
    QObject::disconnect(counting);
}
