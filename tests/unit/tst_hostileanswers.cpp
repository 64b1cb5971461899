// ctest-labels: network
// A wrong or hostile catalogue server, played by the development server's behaviours: whatever
// it answers, a catalogue update ends (no hang), the catalogue in use stays whole (the old one,
// or the new one when the answer was good), the basket, the user's spreadsheets and the logs
// are untouched, and nothing the server names lands outside the download area.
#include "app/paths.h"
#include "catalogueserver.h"
#include "servertesthelpers.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "synctesthelpers.h"
#include "testinstallation.h"
#include "updateroad.h"

#include <QtTest>

namespace {

const QString kOldDate = "15.12.2026";
const QString kNewDate = "16.12.2026";

}  // namespace

class TestHostileAnswers : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;
    QString m_newerTree;
    QTemporaryDir m_trees;

    // The old catalogue installed through a fault-free update, and the user's own files beside it.
    void installOldCatalogueAndUserFiles() {
        QVERIFY(m_server.serveTree(CatalogueServer::tinyPublishedTree()));
        FileManager manager;
        QVERIFY(UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 30000));
        QCOMPARE(UpdateRoad::catalogueInUseProblem({kOldDate}), QString());
        const QString basket = OfflineStorage::baseName(OfflineStorage::kBasketName);
        QVERIFY(SyncTest::makeDatabase(
            OfflineStorage::databasePath(basket),
            {"CREATE TABLE basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, "
             "quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, measure VARCHAR(12) NOT NULL, price_value "
             "INTEGER, weight REAL, volume REAL)",
             "INSERT INTO basket (product_id, quantity, title, measure, price_value) VALUES (111001, 3, "
             "'Выключатель автоматический ВА-101', 'шт.', 45000)"}));
        QVERIFY(SyncTest::writeFile(OfflineStorage::descriptorPath(basket),
                                    "[General]\nName=basket\nVersion=0.1\nDescription=BasketDatabase\n"
                                    "EstimatedSize=100\nDriver=QSQLITE"));
        QVERIFY(SyncTest::writeFile(dataDirectory() + "Documents/Спецификация 20.12.2026.xlsx", "PK a workbook"));
        QVERIFY(SyncTest::writeFile(logsDirectory() + "2026-12-20.log", "Debug: yesterday\n"));
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        const auto newer =
            CatalogueServer::publish(m_trees.path(), {"--revision", "1", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(newer.ok, qPrintable(newer.error));
        m_newerTree = newer.tree;
    }
    void init() { ServerTest::freshStart(m_server); }

    void updateAgainstAHostileServer_data() {
        QTest::addColumn<QStringList>("behaviours");  // "name=value"
        QTest::addColumn<bool>("installed");          // the newer catalogue is in use afterwards
        QTest::addColumn<QString>("status");          // the status the road ends with; empty: any

        const QString failed = "Ошибка при обновлении";
        const QString serverError = "Ошибка сервера";
        QTest::newRow("good answers") << QStringList() << true << QString();
        QTest::newRow("slow answers") << QStringList{"slow=400"} << true << QString();
        QTest::newRow("every request 500") << QStringList{"http-status=500"} << false << QString();
        QTest::newRow("REST 500") << QStringList{"http-status=500", "http-status-path=^/restapi/"} << false
                                  << QString();
        QTest::newRow("archive 404") << QStringList{"http-status=404", "http-status-path=^/f/rest/"} << false << failed;
        QTest::newRow("archive redirected") << QStringList{"redirect=/f/rest/other.zip"} << false << failed;
        QTest::newRow("connection dropped in the archive") << QStringList{"drop-file=3000"} << false << failed;
        QTest::newRow("archive cut short") << QStringList{"cut-file=3000"} << false << failed;
        QTest::newRow("damaged archive") << QStringList{"archive=corrupt"} << false << failed;
        QTest::newRow("archive entry escapes its folder") << QStringList{"archive=escape"} << false << failed;
        QTest::newRow("answer not JSON") << QStringList{"rest-body=not-json"} << false << QString();
        QTest::newRow("empty answer") << QStringList{"rest-body=empty"} << false << QString();
        QTest::newRow("registration asked for ever")
            << QStringList{"error-num=[1]", "error-num-times=0"} << false << serverError;
        QTest::newRow("unknown error number")
            << QStringList{"error-num=[5]", "error-num-times=0"} << false << QString();
        QTest::newRow("no database on the server") << QStringList{"db-size=0"} << false << QString();
        QTest::newRow("negative database size") << QStringList{"db-size=-1"} << false << QString();
    }
    void updateAgainstAHostileServer() {
        QFETCH(QStringList, behaviours);
        QFETCH(bool, installed);
        QFETCH(QString, status);
        installOldCatalogueAndUserFiles();
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();

        QVERIFY(m_server.serveTree(m_newerTree));
        for (const QString &assignment : behaviours) {
            QVERIFY2(m_server.setBehaviour(assignment.section('=', 0, 0), assignment.section('=', 1)),
                     qPrintable(assignment));
        }
        FileManager manager;
        QVERIFY2(UpdateRoad::runToEnd(
                     manager, [&] { manager.getSyncInfoDb(); }, 60000),
                 "the update did not end");

        QCOMPARE(UpdateRoad::catalogueInUseProblem({installed ? kNewDate : kOldDate}), QString());
        QCOMPARE(UpdateRoad::userFileChanges(before, UpdateRoad::userFiles()), QStringList());
        QCOMPARE(UpdateRoad::offlineStorageLeftovers(), QStringList());
        if (!status.isEmpty()) {
            QCOMPARE(manager.getStatus(), status);
        }

        // The road can be taken again, and a good answer then installs the newer catalogue.
        QVERIFY(m_server.resetBehaviours());
        QVERIFY(UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 60000));
        QCOMPARE(UpdateRoad::catalogueInUseProblem({kNewDate}), QString());
        QCOMPARE(UpdateRoad::userFileChanges(before, UpdateRoad::userFiles()), QStringList());
    }
};

NEVK_TEST_MAIN(TestHostileAnswers)
#include "tst_hostileanswers.moc"
