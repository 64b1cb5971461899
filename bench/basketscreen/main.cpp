// Shows the specification screen with a full basket several times and prints how long each
// show took, from the request to the first frame on screen (the median is reported).
#include "../common/frametimer.h"
#include "app/paths.h"
#include "app/qmltypes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 500;
    QDir().mkpath(databasesDirectory());
    registerQmlTypes();
    QQmlApplicationEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    engine.load(QUrl("qrc:/bench/harness.qml"));
    if (engine.rootObjects().isEmpty()) {
        return 2;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVariant stored;
    QMetaObject::invokeMethod(window, "fill", Q_RETURN_ARG(QVariant, stored), Q_ARG(QVariant, rows));
    timeToFrame(window, [] {});  // the first frame of the empty window

    QVector<double> times;
    for (int i = 0; i < 7; ++i) {
        times.append(timeToFrame(window, [&] { QMetaObject::invokeMethod(window, "show"); }));
        QVariant shown;
        QMetaObject::invokeMethod(window, "shownRows", Q_RETURN_ARG(QVariant, shown));
        if (shown.toInt() != rows) {
            std::fprintf(stderr, "shown %d rows of %d\n", shown.toInt(), rows);
            return 1;
        }
        const double hidden = timeToFrame(window, [&] { QMetaObject::invokeMethod(window, "hide"); });
        std::fprintf(stderr, "shown %.1f hidden %.1f\n", times.last(), hidden);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f\n", times.at(times.size() / 2));
    return 0;
}
