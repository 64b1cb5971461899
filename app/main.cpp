#include "app/deployment.h"
#include "app/logfile.h"
#include "app/networkroute.h"
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "app/trustednetworkfactory.h"
#include "app/uiprobe.h"
#include "app/webengine.h"
#include "catalogue/cataloguequeries.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QTranslator>

int main(int argc, char *argv[]) {
    QDir().mkpath(logsDirectory());
    QDir().mkpath(databasesDirectory());

    prepareWebEngine();
    // Most users' laptops scale the desktop by 125-200 %: the window follows the screen's factor
    // as it is (1.25 stays 1.25 instead of being rounded to 1), and pictures are drawn from their
    // double-size renditions.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    qInstallMessageHandler(logMessageHandler);
    qDebug().noquote() << "\n" + QString(81, '-');

    QCoreApplication::setOrganizationName(QStringLiteral("NEVK"));
    QCoreApplication::setOrganizationDomain(DeploymentSettings::instance().domain());
    QCoreApplication::setApplicationName(QStringLiteral("NEVK app"));

    // Every request from here on takes the route of the settings.
    NetworkRoute::instance().loadSettings();

    QFont font = QApplication::font();
    font.setPointSize(10);
    QApplication::setFont(font);

    QTranslator translator;
    translator.load(QStringLiteral("qt_ru"), appDirectory() + "/Win32/translations");
    app.installTranslator(&translator);

    // The category tree of the catalogue in use is read while the documents load.
    CatalogueQueries::readTreeAheadAtStart(
        QSettings(Settings::filePath(), QSettings::IniFormat).value(QStringLiteral("dbName")).toString());

    // Made before the engine, which uses it until it is destroyed.
    TrustedNetworkFactory networkFactory;
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&networkFactory);
    registerQmlTypes();
    engine.setOfflineStoragePath(dataDirectory());
    // "--smoke-test": quit as soon as the root document has loaded (used by the installation test).
    const bool smokeTest = QCoreApplication::arguments().contains(QStringLiteral("--smoke-test"));
    engine.load(QUrl(QStringLiteral("qrc:/app/main.qml")));
    if (engine.rootObjects().isEmpty()) {
        qCritical() << "The root document main.qml did not load";
        return 1;
    }
    UiProbe::startIfRequested(&engine);
    if (smokeTest) {
        qDebug() << "Smoke test: root document loaded";
        return 0;
    }
    return app.exec();
}
