// Qt Quick Test runner: every test file gets a fresh installation folder, the program's QML
// types and an offline storage path inside that folder, exactly as the program sets it up.
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/webengine.h"
#include "testenvironment.h"
#include "testinstallation.h"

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
    }

private:
    TestInstallation m_installation;
    TestEnvironment m_environment;
};

QUICK_TEST_MAIN_WITH_SETUP(nevk, Setup)

#include "runner.moc"
