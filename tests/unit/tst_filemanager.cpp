// The file manager without a server: construction and its status, the status setter, the QML
// type, the basket forwarding, the offline answers, the scheduled check's table and the start-up
// clean-up of old files.
#include "app/deployment.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "catalogueserver.h"
#include "messagecapture.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/reachability.h"
#include "sync/sync.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Qt Test calls init() before every test function and every data row, so each case starts from a
// cleared data directory and lays out its own files before it constructs a FileManager, whose
// constructor already reads the catalogue state. The deployment settings are set once for the
// whole run, so a test that replaces them has to put the offline ones back.
class TestFileManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        SyncTest::useOfflineDeployment();
    }
    void init() { SyncTest::clearDataDirectory(); }

    void constructionWithoutCatalogue() {
        // The capture has to exist before the manager, because the lines checked here are logged
        // inside the constructor.
        MessageCapture log;
        FileManager manager;
        const QStringList lines = log.messages();
        QVERIFY(!log.startingWith("Program started - ").isEmpty());
        // The four lines after the start line are checked at fixed offsets, so their order is part
        // of what is tested. QStringList::value() yields an empty string past the end, which makes
        // a missing line fail its comparison instead of stopping the program on a bad index.
        const int started = lines.indexOf(log.startingWith("Program started - ").first());
        QVERIFY(lines.value(started + 1).startsWith("OS - "));
        QCOMPARE(lines.value(started + 2), QString("QT - 5.5.1"));
        QCOMPARE(lines.value(started + 3), QString("App - 0.0.17"));
        QCOMPARE(lines.value(started + 4), "Save file path: " + dataDirectory());
        QCOMPARE(manager.getStatus(), QString("Необходимо обновление базы"));
        QVERIFY(manager.firstLoad());
        QCOMPARE(manager.dbName(), QString());
        QVERIFY(log.contains("Check internet"));
        // "Check internet" is already logged when the constructor returns, but the negative result
        // may come later, through the event loop. QTRY_VERIFY keeps that loop running while it
        // waits.
        QTRY_VERIFY(log.contains("You are not connected to the internet :("));
    }

    // A reachability address that accepts connections and never answers: the file manager is
    // made without waiting for the test, and the first call that needs the answer waits for that
    // same test rather than starting another.
    void constructionDoesNotWaitForTheInternetTest() {
        // No port is given to listen(), so the system picks a free one, and serverPort() passes it
        // on to the deployment file below.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The sockets are children of the server and are deleted with it; the list owns nothing.
        // It keeps count of the connections made, and since nothing is ever written to them, the
        // client can only time out.
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
        QFile ini(appDirectory() + "/deployment.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[server]\norigin=http://127.0.0.1:9\nreachabilityUrl=http://127.0.0.1:%1/\n"
                                 "reachabilityTimeoutMs=3000\nreachabilityCacheMs=60000\n")
                      .arg(silent.serverPort())
                      .toUtf8());
        // Closing flushes the text to disk, which has to happen before reload() reads the settings
        // again.
        ini.close();
        DeploymentSettings::reload();
        // Without this, a result from an earlier test could answer the check, and no connection to
        // the silent server would be made.
        forgetInternetCheck();

        MessageCapture log;
        {
            // The inner block destroys the manager while its silent server and its deployment
            // settings are still in place; the offline settings come back only afterwards.
            FileManager manager;
            QVERIFY(log.contains("Check internet"));
            // The silent server can give a negative result only after the 3000 ms timeout, so the
            // absence of this message shows that the constructor returned before the check had
            // ended.
            QVERIFY2(!log.contains("You are not connected to the internet :("), "no answer awaited");
            // Waiting for the first connection makes sure that the check is really under way when
            // getSyncInfoDb() is called.
            QTRY_COMPARE(held.size(), 1);
            manager.getSyncInfoDb();  // waits for the test under way
            QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
            QCOMPARE(log.count("Reachability test timed out"), 1);
            // Still one connection, together with one logged timeout, means that the call joined
            // the running check.
            QCOMPARE(held.size(), 1);
        }
        SyncTest::useOfflineDeployment();
    }

    void constructionWithCatalogue() {
        const QString made = appDirectory() + "/made.sqlite";
        // The date stored in the catalogue is the one expected in the status text, while dbName()
        // must return the installed name in full, with its leading 0.
        QVERIFY(SyncTest::makeCatalogue(made, "01.03.2016"));
        QVERIFY(installCatalogueFile(made, "0database01.03.2016"));
        MessageCapture log;
        FileManager manager;
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 01.03.2016"));
        QVERIFY(!manager.firstLoad());
        QCOMPARE(manager.dbName(), QString("0database01.03.2016"));
        // The path logged is built from baseName() of the database name, not from the name itself.
        QVERIFY(
            log.contains("Use db: " + OfflineStorage::databasePath(OfflineStorage::baseName("0database01.03.2016"))));
    }

    void catalogueOfSizeZeroCountsAsNone() {
        // The settings are written directly, so that they name a catalogue whose file is empty.
        // The value of dbHash is also the base name of that file, which is how the manager gets
        // from the settings to the path.
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        settings.setValue("dbHash", "0123456789abcdef0123456789abcdef");
        settings.setValue("dbName", "0database01.03.2016");
        // sync() writes the values to disk before the manager is constructed and reads them.
        settings.sync();
        QVERIFY(SyncTest::writeFile(OfflineStorage::databasePath("0123456789abcdef0123456789abcdef"), QByteArray()));
        FileManager manager;
        // A name in the settings is not enough: with zero bytes on disk, the status, the
        // first-load flag, the name and the path must all be the same as without a catalogue.
        QCOMPARE(manager.getStatus(), QString("Необходимо обновление базы"));
        QVERIFY(manager.firstLoad());
        QCOMPARE(manager.dbName(), QString());
        QCOMPARE(manager.sync()->dbPath(), QString());
    }

    // The setter does not compare the new text with the old: setting "a" twice has to give two
    // signals. Code connected to statusChanged can therefore be called without any change in the
    // text.
    void statusSetterAlwaysEmits() {
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::statusChanged);
        // A spy that failed to connect would count nothing, so its validity is checked before the
        // count is relied on.
        QVERIFY(changed.isValid());
        manager.setStatus("a");
        manager.setStatus("a");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(manager.getStatus(), QString("a"));
        QCOMPARE(manager.property("status").toString(), QString("a"));
    }

    void constructedByAQmlDocument() {
        // The types have to be registered before the component is compiled, or its import of
        // org.nevkApp.fileManager fails.
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The expression starts with a string, so each + appends text instead of adding numbers.
        // Seven constants give the seven digits 1241234: the three types are 1, 2 and 4, and the
        // periods from day to quarter are 1, 2, 3 and 4. The empty dbName leaves the two bars side
        // by side.
        component.setData(
            "import QtQml 2.15\nimport org.nevkApp.fileManager 1.0\n"
            "FileManager { property string seen: status + '|' + dbName + '|' + typeCatalogue + "
            "typeOpenDocument + typeProgram + periodDay + periodWeek + periodMonth + periodQuarter }",
            QUrl("qrc:/test.qml"));
        // Declared after the engine, the object is destroyed before it.
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("seen").toString(), QString("Необходимо обновление базы||1241234"));
        QVERIFY(qobject_cast<FileManager *>(object.data()));
    }

    // The cleared directory holds no basket database. getBasket() must then do nothing visible;
    // the marker status "before" would reveal even an error message.
    void basketWithoutBasketChangesNothing() {
        FileManager manager;
        QSignalSpy saved(&manager, &FileManager::basketSave);
        manager.setStatus("before");
        manager.getBasket();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(manager.getStatus(), QString("before"));
        QCOMPARE(manager.getCurrentBasket(), QString());
    }

    void basketIsSavedOrReportedAsFailed_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("saved") << true;
        QTest::newRow("folder cannot be made") << false;
    }
    void basketIsSavedOrReportedAsFailed() {
        QFETCH(bool, writable);
        // The basket is an ordinary database file, found by the base name made from "basket", and
        // it needs at least one row here so that there is something to save.
        QVERIFY(SyncTest::makeDatabase(
            OfflineStorage::databasePath(OfflineStorage::baseName("basket")),
            {"CREATE TABLE basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, "
             "quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, measure VARCHAR(12) NOT NULL, price_value "
             "INTEGER NULL, weight REAL NULL, volume REAL NULL)",
             "INSERT INTO basket (product_id, quantity, title, measure, price_value) VALUES (1, 2, 'ВА-101', 'шт', "
             "100)"}));
        // A regular file at the folder's path blocks its creation whatever the user's rights are,
        // which permission bits would not do for root.
        if (!writable) {
            // A file where the Documents folder should be.
            QVERIFY(SyncTest::writeFile(dataDirectory() + "Documents", "not a folder"));
        }
        FileManager manager;
        QSignalSpy saved(&manager, &FileManager::basketSave);
        manager.setStatus("before");
        manager.getBasket();
        QCOMPARE(saved.count(), writable ? 1 : 0);
        QCOMPARE(manager.getStatus(), QString(writable ? "before" : "Не удалось сохранить спецификацию"));
        // In the failing row the manager must not point at an existing spreadsheet; an empty path
        // also satisfies this, since isFile() is false for it.
        QCOMPARE(QFileInfo(manager.getCurrentBasket()).isFile(), writable);
    }

    void offlineEntryPoints() {
        FileManager manager;
        QSignalSpy allFinished(&manager, &FileManager::loadAllFilesFinished);
        // The braced list compiles only while the four methods share one signature and none of
        // them is overloaded.
        for (auto call : {&FileManager::getSyncInfoDb, &FileManager::getSyncInfoApp, &FileManager::checkAutoUpdate,
                          &FileManager::loadAllFiles}) {
            // Resetting the text before each call proves that this call set the offline status
            // itself, rather than leaving the one from the call before.
            manager.setStatus("before");
            (manager.*call)();
            QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
        }
        // One signal in total for the four calls, and an empty queue: a bulk download refused for
        // lack of a connection still reports its end, so whoever waits for it is released.
        QCOMPARE(allFinished.count(), 1);
        QCOMPARE(manager.queue().size(), 0);
    }

    // The limits are inclusive: 86400 s is one day, 604800 s is 7 days and 2592000 s is 30 days,
    // and one second less gives no reason. For the quarter the table shows only that the limit
    // lies above 100 days and not above 120. A last update in the future counts as due, while a
    // period outside 1 to 4 never does.
    void autoUpdateThresholds_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("elapsedSeconds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("day, never updated") << 1 << qint64(-1) << "Update one day";
        QTest::newRow("day, 86400 s") << 1 << qint64(86400) << "Update one day";
        QTest::newRow("day, 86399 s") << 1 << qint64(86399) << "";
        QTest::newRow("week, 604800 s") << 2 << qint64(604800) << "Update one week";
        QTest::newRow("week, 604799 s") << 2 << qint64(604799) << "";
        QTest::newRow("month, 30 days") << 3 << qint64(2592000) << "Update one month";
        QTest::newRow("month, 2591999 s") << 3 << qint64(2591999) << "";
        QTest::newRow("quarter, 100 days") << 4 << qint64(100 * 86400) << "";
        QTest::newRow("quarter, 120 days") << 4 << qint64(120 * 86400) << "Update for month";
        QTest::newRow("period 0") << 0 << qint64(-1) << "";
        QTest::newRow("period 5") << 5 << qint64(-1) << "";
        QTest::newRow("day, last update in the future") << 1 << qint64(-3600) << "Update one day";
        QTest::newRow("quarter, last update in the future") << 4 << qint64(-3600) << "Update for month";
        QTest::newRow("period 0, last update in the future") << 0 << qint64(-3600) << "";
    }
    void autoUpdateThresholds() {
        QFETCH(int, period);
        QFETCH(qint64, elapsedSeconds);
        QFETCH(QString, reason);
        // Times are in milliseconds and the present is fixed, so the rows do not depend on the
        // clock. With 86399 s elapsed, the last update is 1700000000000 - 86399000 =
        // 1699913601000. The subtraction is done on signed values, so -3600 s gives a moment one
        // hour later, 1700003600000.
        const quint64 now = 1700000000000ull;
        // -1: "lastUpdate" absent (0); other negatives: that many seconds ahead of now.
        const quint64 last = elapsedSeconds == -1 ? 0 : quint64(qint64(now) - elapsedSeconds * 1000);
        QCOMPARE(FileManager::autoUpdateReason(period, last, now), reason);
    }

    void deleteOldFiles() {
        const QString db = databasesDirectory();
        // This database has no .ini descriptor beside it, which is what marks it for removal; the
        // pair named "kept" has one.
        QVERIFY(SyncTest::writeFile(db + "orphan.sqlite", "x"));
        QVERIFY(SyncTest::writeFile(db + "kept.sqlite", "x"));
        QVERIFY(SyncTest::writeFile(db + "kept.ini", "x"));
        const QString rest = dataDirectory() + "f/rest/";
        // The files are written in the order b, c, a, so the survivor c.zip has the highest name
        // and is not the latest written.
        for (const char *name : {"b.zip", "c.zip", "a.zip"}) {
            QVERIFY(SyncTest::writeFile(rest + name, "x"));
        }
        QVERIFY(SyncTest::writeFile(rest + "nevk-app.exe", "x"));
        // The day is padded to two digits so that order by name is order by date. Of days 01 to 12
        // the newest ten stay, so the first one left is 03.
        for (int day = 1; day <= 12; ++day) {
            QVERIFY(SyncTest::writeFile(logsDirectory() + QString("2016-03-%1.log").arg(day, 2, 10, QChar('0')), "x"));
        }
        FileManager manager;
        manager.deleteOldFiles();
        QVERIFY(!QFile::exists(db + "orphan.sqlite"));
        QVERIFY(QFile::exists(db + "kept.sqlite"));
        QCOMPARE(QDir(rest).entryList({"*.zip"}), QStringList{"c.zip"});
        QVERIFY(QFile::exists(rest + "nevk-app.exe"));
        QStringList logs = QDir(logsDirectory()).entryList({"2016-03-*.log"});
        QCOMPARE(logs.size(), 10);
        QCOMPARE(logs.first(), QString("2016-03-03.log"));
    }

    // What an interrupted run leaves: part files of its downloads, and a catalogue app.ini no
    // longer names. The basket, the empty-name database and the backend's store stay.
    void startUpRemovesLeftovers() {
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "1database01.01.2016"));
        // The path is taken while this catalogue is the current one; the next install passes false
        // and leaves its file unnamed in app.ini.
        const QString inUse = OfflineStorage::currentCatalogueFile();
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016", false));
        const QString left = OfflineStorage::databasePath(OfflineStorage::baseName("0database01.01.2016"));
        const QString basket = OfflineStorage::databasePath(OfflineStorage::baseName("basket"));
        QVERIFY(SyncTest::writeFile(basket, "basket"));
        QVERIFY(SyncTest::writeFile(OfflineStorage::descriptorPath(OfflineStorage::baseName("basket")),
                                    "[General]\nDescription=BasketDatabase\n"));
        const QString emptyName = OfflineStorage::databasePath(OfflineStorage::baseName(QString()));
        QVERIFY(SyncTest::writeFile(emptyName, "empty"));
        QVERIFY(SyncTest::writeFile(OfflineStorage::descriptorPath(OfflineStorage::baseName(QString())),
                                    OfflineStorage::defaultDescriptorText()));
        // This store has no descriptor, just like a removable orphan, and must be kept all the
        // same. Its content is compared at the end, so replacing it with an empty file would fail
        // too.
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "downloads.sqlite", "store"));
        const QStringList earlier = {filesDirectory() + "rest/.catalogue.zip.a1B2c3.part",
                                     filesDirectory() + "2005/.pasport.pdf.x9Y8z7.part"};
        for (const QString &part : earlier) {
            QVERIFY(SyncTest::writeFile(part, "partial"));
            QFile file(part);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The two part files are dated an hour back, before the manager is constructed, and
            // setFileTime() needs the file open to do that. The age separates them from the part
            // file written after construction, which has to survive.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        FileManager manager;
        const QString current = filesDirectory() + "rest/.nevk-app.exe.q1W2e3.part";  // this run's
        QVERIFY(SyncTest::writeFile(current, "partial"));
        manager.deleteOldFiles();
        for (const QString &part : earlier) {
            QVERIFY2(!QFileInfo::exists(part), qPrintable(part));
        }
        QVERIFY(QFileInfo::exists(current));
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(inUse));
        QVERIFY(QFileInfo::exists(basket));
        QVERIFY(QFileInfo::exists(emptyName));
        QCOMPARE(SyncTest::readAll(databasesDirectory() + "downloads.sqlite"), QByteArray("store"));
    }

    // Without a catalogue that app.ini names, no catalogue is taken for a leftover.
    void startUpKeepsCataloguesWhenNoneIsNamed() {
        // Passing false installs the file without naming it in app.ini. In
        // startUpRemovesLeftovers() the same file is deleted, because there another catalogue is
        // named.
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016", false));
        FileManager manager;
        manager.deleteOldFiles();
        QVERIFY(QFileInfo::exists(OfflineStorage::databasePath(OfflineStorage::baseName("0database01.01.2016"))));
    }

    // The update script's log is not one of the ten daily logs kept.
    void updaterLogTakesNoDailyPlace() {
        const QString script = appDirectory() + "/Win32/updater.sh";
        // QFile::copy() refuses to overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(script);
        QVERIFY(QFile::copy(NEVK_SOURCE_DIR "/scripts/updater.sh", script));
        QCOMPARE(QProcess::execute("/bin/sh", {script}), 0);
        QStringList updaterLogs;
        // The whole tree is searched, so the test does not depend on where the script puts its
        // log. Exactly one file can be expected because init() emptied the directory and neither a
        // manager nor the daily logs exist yet.
        for (QDirIterator it(dataDirectory(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            updaterLogs << it.next();
        }
        QCOMPARE(updaterLogs.size(), 1);
        for (int day = 1; day <= 12; ++day) {
            QVERIFY(SyncTest::writeFile(logsDirectory() + QString("2016-05-%1.log").arg(day, 2, 10, QChar('0')), "x"));
        }
        FileManager manager;
        manager.deleteOldFiles();
        const QStringList logs = QDir(logsDirectory()).entryList({"2016-05-*.log"});
        // If the script's log took one of the ten places, only nine daily logs would remain and
        // the first would be day 04.
        QCOMPARE(logs.size(), 10);
        QCOMPARE(logs.first(), QString("2016-05-03.log"));
        QVERIFY(QFile::exists(updaterLogs.first()));
    }

    void deleteOldFilesKeepsTenOrFewerLogs() {
        // Nine logs are below the limit of ten, so none may go, and a lone archive is itself the
        // one with the highest name.
        for (int day = 1; day <= 9; ++day) {
            QVERIFY(SyncTest::writeFile(logsDirectory() + QString("2016-04-%1.log").arg(day, 2, 10, QChar('0')), "x"));
        }
        QVERIFY(SyncTest::writeFile(dataDirectory() + "f/rest/only.zip", "x"));
        FileManager manager;
        manager.deleteOldFiles();
        QCOMPARE(QDir(logsDirectory()).entryList({"2016-04-*.log"}).size(), 9);
        QVERIFY(QFile::exists(dataDirectory() + "f/rest/only.zip"));
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc code included after the
// definition, hence the include that follows.
NEVK_TEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
