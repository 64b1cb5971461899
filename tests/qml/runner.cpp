// Qt Quick Test runner: every test file gets a fresh installation folder, the program's QML
// types and an offline storage path inside that folder, exactly as the program sets it up.
// Like the program it runs a widgets application (widget dialogs and tooltips); the desktop
// is replaced by a recorder, so no test opens a browser or a mail program.
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/webengine.h"
#include "desktopcapture.h"
#include "requestrecorder.h"
#include "testenvironment.h"
#include "testinstallation.h"
#include "tooltipprobe.h"

#include <QApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() { prepareWebEngine(); }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine) {
        registerQmlTypes();
        QDir().mkpath(databasesDirectory());
        engine->setOfflineStoragePath(dataDirectory());
        engine->rootContext()->setContextProperty("testEnv", &m_environment);
        m_desktop.install();
        engine->rootContext()->setContextProperty("desktopCapture", &m_desktop);
        engine->rootContext()->setContextProperty("toolTipProbe", &m_toolTips);
        engine->rootContext()->setContextProperty("requestRecorder", &m_requests);
    }

private:
    TestInstallation m_installation;
    TestEnvironment m_environment;
    DesktopCapture m_desktop;
    ToolTipProbe m_toolTips;
    RequestRecorder m_requests;
};

int main(int argc, char **argv) {
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;  // before the application object: the installation folder and WebEngine
    QApplication app(argc, argv);
    return quick_test_main_with_setup(argc, argv, "nevk", nullptr, &setup);
}

#include "runner.moc"
