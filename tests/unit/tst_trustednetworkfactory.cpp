// ctest-labels: network
// Pictures the QML engine loads straight from the catalogue server (banners, the "external
// links" media mode) must trust the deployment's CA like every other request of the program.
#include "app/trustednetworkfactory.h"
#include "servertesthelpers.h"
#include "testinstallation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

class TestTrustedNetworkFactory : public QObject {
    Q_OBJECT

    CatalogueServer m_server;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.lastError())); }
    void init() { ServerTest::useServer(m_server); }

    void imageFromTheServer_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<int>("status");
        QTest::newRow("deployment CA") << true << "deployment" << int(ImageStatusReady);
        QTest::newRow("without the factory") << false << "deployment" << int(ImageStatusError);
        QTest::newRow("no extra CA") << true << "" << int(ImageStatusError);
    }
    void imageFromTheServer() {
        QFETCH(bool, trusted);
        QFETCH(QString, caFile);
        QFETCH(int, status);
        if (caFile.isEmpty()) {
            QSettings ini(DeploymentSettings::instance().overrideFile(), QSettings::IniFormat);
            ini.setValue("server/caCertificates", "");
            ini.sync();
            DeploymentSettings::reload();
        }
        TrustedNetworkFactory factory;
        QQmlEngine engine;
        if (trusted) {
            engine.setNetworkAccessManagerFactory(&factory);
        }
        QQmlComponent component(&engine);
        // A query of its own for every row: the engine's picture cache must not answer instead.
        const QString url = m_server.origin() + "/f/1006/banner-novinki.png?row=" +
                            QString::fromUtf8(QUrl::toPercentEncoding(QTest::currentDataTag()));
        component.setData(QStringLiteral("import QtQuick 2.5\nImage { source: \"%1\" }").arg(url).toUtf8(), QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() != ImageStatusLoading, 10000);
        QCOMPARE(image->property("status").toInt(), status);
        if (status == ImageStatusReady) {
            QVERIFY(image->property("sourceSize").toSize().width() > 0);
        }
    }

private:
    // Image.status: Null, Ready, Loading, Error.
    enum { ImageStatusReady = 1, ImageStatusLoading = 2, ImageStatusError = 3 };
};

NEVK_TEST_GUI_MAIN(TestTrustedNetworkFactory)
#include "tst_trustednetworkfactory.moc"
