// The specification index built in the worker thread: its structure and order, the progress
// reports, the missing-catalogue path and a manager destroyed while a build runs.
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "preloader/preloadermanager.h"
#include "preloader/preloaderthread.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDir>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every message of the process, so the tests can look for the worker's log lines.
QMutex logLock;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    {
        QMutexLocker locker(&logLock);
        logLines.append(message);
    }
    previousHandler(type, context, message);
}

bool logHas(const QString &line) {
    QMutexLocker locker(&logLock);
    return logLines.contains(line);
}

QStringList takeLog() {
    QMutexLocker locker(&logLock);
    QStringList lines;
    lines.swap(logLines);
    return lines;
}

// A catalogue with the tables the index reads, written with SQLite and installed into this
// run's offline storage as the current catalogue.
class CatalogueFixture {
public:
    CatalogueFixture() : m_file(m_dir.filePath("catalogue.sqlite")) {
        m_db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
        m_db.setDatabaseName(m_file);
        QVERIFY(m_db.open());
        exec(
            "CREATE TABLE product_category (product_category_id INTEGER PRIMARY KEY, parent_id INTEGER,"
            " title TEXT, is_prod_group INTEGER, sort_order INTEGER)");
        exec(
            "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT,"
            " price_value INTEGER)");
        exec(
            "CREATE TABLE spec_group (spec_group_id INTEGER PRIMARY KEY, title TEXT, sort_order INTEGER,"
            " is_published INTEGER)");
        exec(
            "CREATE TABLE spec (spec_id INTEGER PRIMARY KEY, title TEXT, spec_group_id INTEGER,"
            " is_main INTEGER, spec_description_id INTEGER, description TEXT)");
        exec("CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER)");
        exec("CREATE TABLE object_has_spec_description (object_id INTEGER, spec_description_id INTEGER)");
        exec("INSERT INTO product_category VALUES (1, 0, 'root', 0, 0)");
    }
    ~CatalogueFixture() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    void exec(const QString &statement) {
        QSqlQuery query(m_db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + ": " + statement));
    }
    QSqlDatabase &db() { return m_db; }

    bool install(const QString &logicalName) {
        m_db.close();
        return installCatalogueFile(m_file, logicalName);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QString m_connection = QStringLiteral("fixture-%1").arg(quintptr(this));
    QSqlDatabase m_db;
};

// Runs one build of a manager to its end and returns the progress values it saw.
QList<int> buildAndCollect(PreLoaderManager &manager) {
    QList<int> reports;
    const QMetaObject::Connection collecting =
        QObject::connect(&manager, &PreLoaderManager::progrChanged, [&] { reports.append(manager.progress()); });
    QSignalSpy finished(&manager, &PreLoaderManager::specFinish);
    manager.start();
    if (!finished.wait(20000)) {
        reports.append(-1);
    }
    QObject::disconnect(collecting);
    return reports;
}

QVariantMap valueEntry(const QString &id, const QString &value) {
    return QVariantMap{{"id", id}, {"value", value}};
}

}  // namespace

class TestPreLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(databasesDirectory());
        QDir().mkpath(logsDirectory());
        previousHandler = qInstallMessageHandler(captureMessage);
    }

    void init() {
        QFile::remove(Settings::filePath());
        takeLog();
    }

    // One report per top category, trunc(i / N * 100), then 100; an empty root reports only 100.
    void progressReports_data() {
        QTest::addColumn<int>("topCategories");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("four") << 4 << QList<int>{0, 25, 50, 75, 100};
        QTest::newRow("three") << 3 << QList<int>{0, 33, 66, 100};
        QTest::newRow("none") << 0 << QList<int>{100};
    }
    void progressReports() {
        QFETCH(int, topCategories);
        QFETCH(QList<int>, expected);
        CatalogueFixture fixture;
        for (int i = 0; i < topCategories; ++i) {
            fixture.exec(QString("INSERT INTO product_category VALUES (%1, 1, 'top', 0, %1)").arg(10 + i));
        }
        QVERIFY(fixture.install("progress"));

        PreLoaderManager manager;
        QSignalSpy finished(&manager, &PreLoaderManager::specFinish);
        QCOMPARE(buildAndCollect(manager), expected);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(manager.progress(), 100);
        QCOMPARE(manager.specs().size(), topCategories);
        for (const QVariant &entry : manager.specs()) {
            QCOMPARE(entry.toMap(), QVariantMap());  // no child categories: an empty entry
        }
        QTRY_VERIFY(logHas("[PreLoader] Finish!"));  // logged just after the report of 100
        const QStringList log = takeLog();
        QVERIFY(log.contains("[PreLoader] Start!"));
        QVERIFY(log.contains(QString("[PreLoader] Open db:  \"%1\"")
                                 .arg(OfflineStorage::databasePath(OfflineStorage::baseName("progress")))));
    }

    // The whole index of one top category: groups keyed by sort order (as text), specs in the text
    // order of their ids, values in the database's order, one group kept per sort order, unpublished
    // and missing groups under "", values of deeper categories and of other categories' specs left out.
    void indexStructure() {
        CatalogueFixture fixture;
        fixture.exec(
            "INSERT INTO product_category VALUES (10, 1, 'Switches', 0, 1), (11, 10, 'Small', 1, 1),"
            " (12, 10, 'Large', 1, 2), (13, 11, 'Deeper', 1, 1), (50, 1, 'Empty', 0, 2),"
            " (60, 1, 'No products', 0, 3), (61, 60, 'Child', 1, 1)");
        fixture.exec("INSERT INTO product VALUES (100, 11, 'a', 150), (101, 12, 'b', NULL), (102, 13, 'c', 5)");
        fixture.exec(
            "INSERT INTO spec_group VALUES (1, 'Electrical', 10, 1), (2, 'Hidden', 20, 0),"
            " (3, 'Main', 5, 1), (4, 'Sizes', 10, 1)");
        fixture.exec(
            "INSERT INTO spec VALUES (9, 'Current', 3, 1, 1, NULL), (12, 'Voltage', 3, 0, 1, 'V'),"
            " (20, 'Colour', 1, 0, 1, NULL), (21, 'Size', 4, 0, 1, NULL),"
            " (30, 'Secret', 2, 0, 1, NULL), (31, 'Loose', NULL, 0, 1, NULL),"
            " (40, 'Elsewhere', 3, 0, 2, NULL)");
        fixture.exec("INSERT INTO object_has_spec_description VALUES (1, 1), (50, 2), (10, 1)");
        fixture.exec(
            "INSERT INTO object_has_spec VALUES (100, 9, '9', 1), (100, 9, '10', 2), (100, 12, '400', 3),"
            " (100, 20, 'white', 4), (100, 21, 'M', 5), (100, 30, 'x', 6), (100, 31, 'y', 7),"
            " (100, 40, 'z', 8), (100, 7, 'no spec row', 9), (101, 9, '10', 1), (101, 12, '230', 2),"
            " (102, 9, '7', 1)");
        QVERIFY(fixture.install("structure"));

        PreLoaderManager manager;
        QCOMPARE(buildAndCollect(manager), (QList<int>{0, 33, 66, 100}));
        const QVariantMap specs = manager.specs();
        QCOMPARE(specs.keys(), (QStringList{"10", "50", "60"}));
        QCOMPARE(specs.value("50").toMap(), QVariantMap());
        QCOMPARE(specs.value("60").toMap(), QVariantMap());

        const QVariantMap entry = specs.value("10").toMap();
        QCOMPARE(entry.keys(), (QStringList{"", "10", "5"}));

        const QVariantMap main = entry.value("5").toMap();
        QCOMPARE(main.value("group").toMap(),
                 (QVariantMap{{"spec_group_id", "3"}, {"title", "Main"}, {"sort_order", "5"}, {"is_published", "1"}}));
        const QVariantList mainSpecs = main.value("items").toList();
        QCOMPARE(mainSpecs.size(), 2);
        const QVariantMap voltage = mainSpecs.at(0).toMap();
        QCOMPARE(voltage.value("group").toMap(), (QVariantMap{{"spec_id", "12"},
                                                              {"title", "Voltage"},
                                                              {"spec_group_id", "3"},
                                                              {"is_main", "0"},
                                                              {"spec_description_id", "1"},
                                                              {"description", "V"}}));
        QCOMPARE(voltage.value("items").toList(), (QVariantList{valueEntry("12", "230"), valueEntry("12", "400")}));
        const QVariantMap current = mainSpecs.at(1).toMap();
        QCOMPARE(current.value("group").toMap().value("title").toString(), QString("Current"));
        QCOMPARE(current.value("group").toMap().value("description").toString(), QString(""));
        QCOMPARE(current.value("items").toList(), (QVariantList{valueEntry("9", "10"), valueEntry("9", "9")}));

        // Groups 1 and 4 share the sort order 10: the one whose id sorts later as text stays.
        const QVariantMap sizes = entry.value("10").toMap();
        QCOMPARE(sizes.value("group").toMap().value("title").toString(), QString("Sizes"));
        const QVariantList sizeSpecs = sizes.value("items").toList();
        QCOMPARE(sizeSpecs.size(), 1);
        QCOMPARE(sizeSpecs.at(0).toMap().value("items").toList(), QVariantList{valueEntry("21", "M")});

        // The unpublished group 2 and the specs without a group both file under "": group 2 sorts last.
        const QVariantMap loose = entry.value("").toMap();
        QCOMPARE(loose.value("group").toMap(), QVariantMap());
        const QVariantList looseSpecs = loose.value("items").toList();
        QCOMPARE(looseSpecs.size(), 1);
        QCOMPARE(looseSpecs.at(0).toMap().value("items").toList(), QVariantList{valueEntry("30", "x")});
    }

    // A new build reads the catalogue named by the current "dbHash" and overwrites the entries it
    // finds; entries of categories the new catalogue lacks stay.
    void rebuildAfterCatalogueChange() {
        PreLoaderManager manager;
        {
            CatalogueFixture first;
            first.exec("INSERT INTO product_category VALUES (10, 1, 'a', 0, 1), (11, 10, 'b', 1, 1)");
            first.exec("INSERT INTO product VALUES (100, 11, 'p', 1)");
            first.exec("INSERT INTO spec_group VALUES (3, 'Main', 5, 1)");
            first.exec("INSERT INTO spec VALUES (9, 'Current', 3, 1, 1, NULL)");
            first.exec("INSERT INTO object_has_spec_description VALUES (1, 1)");
            first.exec("INSERT INTO object_has_spec VALUES (100, 9, '16', 1)");
            QVERIFY(first.install("first"));
            QCOMPARE(buildAndCollect(manager), (QList<int>{0, 100}));
            QCOMPARE(manager.specs().value("10").toMap().keys(), QStringList{"5"});
        }
        CatalogueFixture second;
        second.exec("INSERT INTO product_category VALUES (20, 1, 'c', 0, 1)");
        QVERIFY(second.install("second"));
        QCOMPARE(buildAndCollect(manager), (QList<int>{0, 100}));
        QCOMPARE(manager.specs().keys(), (QStringList{"10", "20"}));
        QVERIFY(takeLog().contains(QString("[PreLoader] Open db:  \"%1\"")
                                       .arg(OfflineStorage::databasePath(OfflineStorage::baseName("second")))));
    }

    // The UI creates the manager from its module and drives it through start() and the properties.
    void registeredForTheUi() {
        CatalogueFixture fixture;
        fixture.exec("INSERT INTO product_category VALUES (10, 1, 'a', 0, 1)");
        QVERIFY(fixture.install("ui"));
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQml 2.2\nimport org.nevkApp.preLoader 1.0\n"
            "PreLoaderManager { property var seen: []\n"
            "  onProgrChanged: seen.push(progress)\n"
            "  onSpecFinish: seen.push(Object.keys(specs).join(',')) }",
            QUrl("qrc:/test.qml"));
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QVERIFY(qobject_cast<PreLoaderManager *>(object.data()));
        QVERIFY(QMetaObject::invokeMethod(object.data(), "start"));
        QTRY_COMPARE(object->property("seen").toStringList(), (QStringList{"0", "100", "10"}));
    }

    // The worker's connection is its own: a default connection of the UI thread stays as it was.
    void leavesTheDefaultConnectionAlone() {
        CatalogueFixture fixture;
        fixture.exec("INSERT INTO product_category VALUES (10, 1, 'a', 0, 1)");
        QVERIFY(fixture.install("connections"));
        QTemporaryDir dir;
        {
            QSqlDatabase ui = QSqlDatabase::addDatabase("QSQLITE");
            ui.setDatabaseName(dir.filePath("ui.sqlite"));
            QVERIFY(ui.open());
            QSqlQuery(ui).exec("CREATE TABLE t (x)");
        }
        const QStringList before = QSqlDatabase::connectionNames();
        {
            PreLoaderManager manager;
            QCOMPARE(buildAndCollect(manager), (QList<int>{0, 100}));
            QSqlDatabase ui = QSqlDatabase::database();
            QCOMPARE(ui.databaseName(), dir.filePath("ui.sqlite"));
            QVERIFY(ui.isOpen());
            QSqlQuery query(ui);
            QVERIFY(query.exec("SELECT COUNT(*) FROM t"));
        }
        // The manager has waited for its worker, which let its own connection go.
        QCOMPARE(QSqlDatabase::connectionNames(), before);
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    }

    // Without a catalogue the worker logs why and reports no progress, so the manager keeps its
    // state; it says that the build failed, so a screen waiting for the index can give up.
    void missingCatalogue_data() {
        QTest::addColumn<QString>("hash");
        QTest::newRow("no dbHash") << QString();
        QTest::newRow("no database file") << QString("0123456789abcdef0123456789abcdef");
    }
    void missingCatalogue() {
        QFETCH(QString, hash);
        if (!hash.isEmpty()) {
            QSettings(Settings::filePath(), QSettings::IniFormat).setValue("dbHash", hash);
        }
        PreLoaderThread worker;
        QSignalSpy reports(&worker, &PreLoaderThread::progresChanged);
        QSignalSpy failures(&worker, &PreLoaderThread::buildFailed);
        QVERIFY(failures.isValid());
        worker.start();
        // Without a catalogue the worker ends at once, often before a spy's wait() would begin.
        QVERIFY(worker.wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(reports.count(), 0);
        QCOMPARE(failures.count(), 1);
        QCOMPARE(worker.result(), QVariantMap());
        const QStringList log = takeLog();
        QVERIFY2(log.contains("[PreLoader] Db not found - exit;"), qPrintable(log.join('\n')));
        QVERIFY(!log.contains("[PreLoader] Finish!"));
    }

    // Destroying the manager while a build runs stops the worker at the next category and waits for
    // it: nothing keeps running, nothing is reported afterwards.
    void destroyedDuringBuild() {
        CatalogueFixture fixture;
        QVERIFY(fixture.db().transaction());
        QSqlQuery insert(fixture.db());
        QVERIFY(insert.prepare("INSERT INTO product_category VALUES (?, ?, 'c', 0, 1)"));
        const int tops = 20000;
        QVariantList ids, parents;
        for (int i = 0; i < tops; ++i) {
            ids << 10 + 2 * i << 11 + 2 * i;
            parents << 1 << 10 + 2 * i;
        }
        insert.addBindValue(ids);
        insert.addBindValue(parents);
        QVERIFY(insert.execBatch());
        insert.finish();
        QVERIFY(fixture.db().commit());
        QVERIFY(fixture.install("large"));

        auto *manager = new PreLoaderManager;
        QSignalSpy reports(manager, &PreLoaderManager::progrChanged);
        manager->start();
        QVERIFY(reports.wait(20000));  // the build is under way
        delete manager;
        const QStringList log = takeLog();
        QVERIFY2(!log.contains("[PreLoader] Finish!"), "the build ran to its end instead of stopping");
        const bool stopped = std::any_of(log.cbegin(), log.cend(),
                                         [](const QString &line) { return line.startsWith("[PreLoader] Stopped"); });
        QVERIFY2(stopped, qPrintable(log.join('\n')));
        QCoreApplication::processEvents();  // a report still queued must not reach the deleted manager
    }
};

NEVK_TEST_MAIN(TestPreLoader)
#include "tst_preloader.moc"
