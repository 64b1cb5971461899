// A minimal QtQuick window with a web view, started the way the program starts (web engine set
// up before the application, one QML engine, the UI probe), as the yardstick for start-up time
// and memory.
#include "app/uiprobe.h"
#include "app/webengine.h"

#include <QApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/bench-startup/reference.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    UiProbe::startIfRequested(&engine);
    return app.exec();
}
