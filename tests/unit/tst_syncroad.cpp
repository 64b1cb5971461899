// ctest-labels: network
// The road of a catalogue update end to end against the development catalogue server, the
// archives that must not be installed on the way, the scheduled check and the self-update.
#include "app/about.h"
#include "app/settings.h"
#include "messagecapture.h"
#include "servertesthelpers.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/sync.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collapses only neighbouring duplicates: A, A, B, A becomes A, B, A. A status that comes back
// later in the run stays in the list, which wholeUpdate() needs because its expected sequence
// holds the "current" status twice.
QStringList withoutRepeats(const QStringList &list) {
    QStringList result;
    for (const QString &item : list) {
        if (result.isEmpty() || result.last() != item) {
            result << item;
        }
    }
    return result;
}

// The offline storage directory's files with their sizes, and the app.ini catalogue keys.
QString storageState() {
    QStringList state;
    for (const QFileInfo &info : QDir(databasesDirectory()).entryInfoList(QDir::Files, QDir::Name)) {
        // The settings file is left out of the size list; the three catalogue keys in it are added
        // by value below, so a change to some other key does not count as a change of the
        // catalogue.
        if (info.fileName() != "app.ini") {
            state << info.fileName() + ":" + QString::number(info.size());
        }
    }
    // A missing key reads as an empty string, so a key that gains a value during a test changes
    // the result just as an altered one does.
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    state << settings.value("dbHash").toString() << settings.value("dbName").toString()
          << settings.value("lastUpdate").toString();
    return state.join('\n');
}

// The QSettings object is local, so its destructor writes the value out before the function
// returns. Tests call this before they create the FileManager that is to see the value.
void setSetting(const QString &key, const QVariant &value) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

// A short transfer timeout for this deployment, so that stalls end within a test.
void useTransferTimeout(int ms) {
    {
        // The inner block matters: the QSettings object must be destroyed, and so written to the
        // file, before reload() is called after it.
        QSettings ini(DeploymentSettings::instance().overrideFile(), QSettings::IniFormat);
        ini.setValue("server/transferTimeoutMs", ms);
    }
    DeploymentSettings::reload();
}

// Splits each "name=value" at the first equals sign, and the value keeps any later ones:
// "cut-file-path=^/f/rest/" gives the name "cut-file-path" and the value "^/f/rest/". A failing
// QVERIFY returns from this helper alone; the failure is recorded, but the calling test runs on.
void setBehaviours(CatalogueServer &server, const QStringList &behaviours) {
    for (const QString &behaviour : behaviours) {
        QVERIFY(server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
    }
}

// Serves another published tree while it lives, then the tiny fixture again.
class ServedTree {
public:
    // The result of the switch is kept for ok(), which a test has to check before it relies on the
    // tree being served.
    ServedTree(CatalogueServer &server, const QString &tree) : m_server(server) { m_ok = server.serveTree(tree); }
    // Being a destructor, this also runs when a failed QVERIFY leaves the test early, so the tests
    // that follow find the tiny tree again.
    ~ServedTree() { m_server.serveTree(CatalogueServer::tinyPublishedTree()); }
    bool ok() const { return m_ok; }

private:
    // Held by reference, so the server must outlive this object.
    CatalogueServer &m_server;
    bool m_ok = false;
};

}  // namespace

// One server, started once, serves all the tests, and init() runs before each test function and
// each data row. A test sets up storage, settings and server behaviours first, then creates its
// own FileManager and starts a check, then compares three things: the statuses and signals of the
// manager, the requests the server logged, and the files left on disk.
class TestSyncRoad : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;
    // Holds both published trees for the whole run; the directory is deleted together with the
    // test object.
    QTemporaryDir m_trees;
    // Revisions 1 and 2 of the tiny catalogue (same installer key): two catalogues of one size.
    CatalogueServer::Publication m_older;
    CatalogueServer::Publication m_newer;

    // Runs one catalogue check to its end (the queue's last signal).
    void checkForUpdate(FileManager &manager) {
        // The spies are made anew for each call and before the check starts, so their counts begin
        // at 0 even when the same manager is checked repeatedly, and a signal sent during the call
        // itself is not missed.
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        QSignalSpy status(&manager, &FileManager::statusChanged);
        // Two endings are accepted below. Either the queue reports its end, or a request has been
        // logged, a status has been announced that is not a loading one, and the manager has
        // nothing queued or current. The second ending needs all of these together, since an empty
        // queue alone also describes the moment before the answer arrives.
        manager.getSyncInfoDb();
        // A check that downloads nothing ends without the queue: its last status is the answer.
        QTRY_VERIFY_WITH_TIMEOUT(custom.count() > 0 || (m_server.requestLog().size() > 0 && status.count() > 0 &&
                                                        !manager.getStatus().startsWith("Загрузка") &&
                                                        manager.queue().isEmpty() && manager.currentItem().isEmpty()),
                                 30000);
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        // Both trees are published with the key file of the running server, so the tests can swap
        // trees without changing the key.
        m_older = CatalogueServer::publish(m_trees.filePath("older"),
                                           {"--revision", "1", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(m_older.ok, qPrintable(m_older.error));
        m_newer = CatalogueServer::publish(m_trees.filePath("newer"),
                                           {"--revision", "2", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(m_newer.ok, qPrintable(m_newer.error));
        // sameSizeCatalogue() rests on this equality. If the sizes differed, the size rule would
        // tell the two catalogues apart and the test would show nothing about validators.
        QCOMPARE(QFileInfo(m_newer.database).size(), QFileInfo(m_older.database).size());
    }
    void init() { ServerTest::freshStart(m_server); }

    void wholeUpdate() {
        FileManager manager;
        QCOMPARE(manager.getStatus(), QString("Необходимо обновление базы"));
        QVERIFY(manager.firstLoad());
        QStringList statuses;
        // Connected before the check starts so that the first status is recorded too. The signal
        // may announce the same text repeatedly, hence withoutRepeats() in the comparisons.
        connect(&manager, &FileManager::statusChanged, this, [&] { statuses << manager.getStatus(); });
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.getSyncInfoDb();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(changed.count(), 1);
        // Read after the installation, because the expected status text contains the date of the
        // catalogue just installed.
        const QString date = About().getDbVersion();
        QVERIFY(!date.isEmpty());
        const QString current = "Данные актуальны на " + date;
        QCOMPARE(withoutRepeats(statuses), QStringList({"Есть свежее обновление", "Загрузка базы", "Загрузка файлов",
                                                        current, "Синхронизация файлов", "Файлы синхронизированны",
                                                        current, "Загрузка файлов завершена"}));
        // The list holds the sync query and the archive but no reachability requests, which the
        // helper leaves out; scheduledCheck() depends on the same filtering.
        QCOMPARE(ServerTest::requests(m_server),
                 QStringList({"GET /restapi/get-sync-info", "GET /f/rest/catalogue.zip"}));
        QVERIFY(log.contains("Есть свежее обновление f/rest/catalogue.zip"));
        QVERIFY(log.contains("Add file for download: /f/rest/catalogue.zip"));
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
        const QString base = OfflineStorage::baseName(Sync::logicalName(0));
        // The hash kept as the current catalogue equals the base name derived from the logical
        // name, and the same base name leads to the database file compared next.
        QCOMPARE(OfflineStorage::currentCatalogueHash(), base);
        QCOMPARE(SyncTest::readAll(OfflineStorage::databasePath(base)),
                 SyncTest::readAll(CatalogueServer::tinyDatabase()));
        QVERIFY(manager.firstLoad());  // fixed at start-up
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        // The time is stored in milliseconds, so this allows one minute of difference. A missing
        // key would read as 0 and fail.
        QVERIFY(qAbs(settings.value("lastUpdate").toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);

        // Asked again, the archive of the same size is asked for only if it changed: it has not,
        // so the same catalogue is only reconciled.
        QVERIFY(m_server.clearRequestLog());
        log.clear();
        statuses.clear();
        manager.getSyncInfoDb();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 2, 30000);
        QVERIFY(log.contains("Not modified since the copy held: " + m_server.origin() + "/f/rest/catalogue.zip"));
        QVERIFY(log.contains("Old db = new db, check files"));
        // Compared with the first run, the "fresh update" status and the first "current" one are
        // absent, because no catalogue is installed this time; the file synchronisation still runs
        // to its end.
        QCOMPARE(withoutRepeats(statuses),
                 QStringList({"Загрузка базы", "Загрузка файлов", "Синхронизация файлов", "Файлы синхронизированны",
                              current, "Загрузка файлов завершена"}));
        // The archive is still requested, but conditionally: the server logs the request although
        // its answer is that nothing changed.
        QCOMPARE(ServerTest::requests(m_server),
                 QStringList({"GET /restapi/get-sync-info", "GET /f/rest/catalogue.zip"}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
    }

    void updateWhileOffline() {
        ServerTest::useServer(m_server, 5000, 1);
        QVERIFY(m_server.setBehaviour("reachability", "empty"));
        FileManager manager;
        manager.getSyncInfoDb();
        // Compared without waiting, so the offline status must already be set when getSyncInfoDb()
        // returns. The empty request list then shows that the sync query was not sent.
        QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
        QCOMPARE(ServerTest::requests(m_server), QStringList());
    }

    // Whatever goes wrong with the archive, the catalogue in use stays as it was.
    void brokenArchivesKeepTheCatalogue_data() {
        // The behaviour that names the failure stands first in each list, because the test looks
        // at first() to decide whether the older archive must have survived. The path patterns
        // confine a failure to the archive folder, so the sync answer still arrives.
        QTest::addColumn<QStringList>("behaviours");
        QTest::newRow("corrupted archive") << QStringList({"archive=corrupt"});
        QTest::newRow("archive escaping its folder") << QStringList({"archive=escape"});
        QTest::newRow("body cut short") << QStringList({"cut-file=3000", "cut-file-path=^/f/rest/"});
        QTest::newRow("dropped connection") << QStringList({"drop-file=3000", "drop-file-path=^/f/rest/"});
        QTest::newRow("HTTP 404") << QStringList({"http-status=404", "http-status-path=^/f/rest/"});
        QTest::newRow("HTTP 500") << QStringList({"http-status=500", "http-status-path=^/f/rest/"});
        QTest::newRow("database padded beyond the announced size") << QStringList({"archive=padded"});
        QTest::newRow("catalogue without a date") << QStringList({"archive=empty-info"});
        QTest::newRow("gzip body not asked for")
            << QStringList({"content-encoding=gzip", "content-encoding-path=^/f/rest/"});
        // The announced size is 2 to the power of 50 bytes, far beyond the free space of an
        // ordinary disk.
        QTest::newRow("no room for the announced size") << QStringList({"db-size=1125899906842624"});
        QTest::newRow("stalled body") << QStringList({"stall=1024", "stall-path=^/f/rest/"});
    }
    void brokenArchivesKeepTheCatalogue() {
        QFETCH(QStringList, behaviours);
        // With two seconds allowed, the stalled row ends well inside the 30 seconds the test waits
        // for the queue.
        useTransferTimeout(2000);
        // Another catalogue than the one served, so that the sizes differ.
        const QString installed = appDirectory() + "/installed.sqlite";
        QFile::remove(installed);
        QVERIFY(SyncTest::makeCatalogue(installed, "01.01.2016"));
        QVERIFY(installCatalogueFile(installed, "0database01.01.2016"));
        // A further catalogue with its descriptor stands beside the one in use. storageState()
        // lists both files, so a clean-up triggered by the failed update would show.
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.sqlite", "older"));
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.ini", OfflineStorage::defaultDescriptorText()));
        // An arbitrary recognisable time: storageState() includes it, so a failed update that
        // stamps a new time is noticed.
        setSetting("lastUpdate", 12345);
        // An older archive from an earlier update lies where the new one is saved.
        QVERIFY(SyncTest::makeZip(dataDirectory() + "f/rest/catalogue.zip",
                                  {{"old.sqlite", {}, CatalogueServer::tinyDatabase()}}));
        // Kept for the comparison at the end. Its entry old.sqlite is also a tell-tale: if the
        // older archive were unpacked in place of the failed download, that file would appear.
        const QByteArray olderArchive = SyncTest::readAll(dataDirectory() + "f/rest/catalogue.zip");
        setBehaviours(m_server, behaviours);
        // Taken after all the preparation but before the manager exists, so that anything its
        // constructor changes in the storage counts as well.
        const QString before = storageState();
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        // The queue's last signal is expected after a failure too, so the checks below see the
        // finished state and not one in the middle of the update.
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
        QCOMPARE(storageState(), before);
        // Neither the older archive's entry nor a file named escaped.sqlite may have been
        // unpacked, be it beside the archive or in the data directory above it.
        QVERIFY(!QFileInfo::exists(dataDirectory() + "old.sqlite"));
        QVERIFY(!QFileInfo::exists(dataDirectory() + "f/rest/old.sqlite"));
        QVERIFY(!QFileInfo::exists(dataDirectory() + "escaped.sqlite"));
        // In these rows the transfer itself fails, so the archive saved earlier must still be
        // there byte for byte. The other rows are not held to this.
        if (behaviours.first().startsWith("drop-file") || behaviours.first().startsWith("http-status") ||
            behaviours.first().startsWith("stall") || behaviours.first().startsWith("content-encoding")) {
            QCOMPARE(SyncTest::readAll(dataDirectory() + "f/rest/catalogue.zip"), olderArchive);
        }
        // Partial downloads must be gone after every kind of failure; hidden files are included so
        // that a dot name does not escape the search.
        QCOMPARE(QDir(dataDirectory() + "f/rest").entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Whatever name the sync answer gives the archive, nothing is written outside the archive
    // folder, and an archive is only a zip.
    void hostileArchiveNames_data() {
        QTest::addColumn<QString>("url");
        // The names aimed at the storage directory are built with baseName(), so they match the
        // real files there and a download saved under them would overwrite something
        // storageState() watches.
        QTest::newRow("over the basket") << "Databases/" + OfflineStorage::baseName("basket") + ".sqlite";
        QTest::newRow("over app.ini") << "Databases/app.ini";
        QTest::newRow("over the catalogue in use")
            << "Databases/" + OfflineStorage::baseName("0database01.01.2016") + ".sqlite";
        // This name begins with the permitted folder yet resolves to Databases/app.ini, so
        // comparing the beginning of the text would not be enough to refuse it. The next two rows
        // each break one half of the rule: the right extension in the wrong folder, then the right
        // folder with the wrong extension.
        QTest::newRow("out of the folder by dot segments") << "f/rest/../../Databases/app.ini";
        QTest::newRow("a zip outside the folder") << "f/1001/catalogue.zip";
        QTest::newRow("not a zip") << "f/rest/catalogue.sqlite";
        QTest::newRow("into the logs") << "logs/2030-01-01.log";
    }
    void hostileArchiveNames() {
        QFETCH(QString, url);
        const QString installed = appDirectory() + "/installed.sqlite";
        QFile::remove(installed);
        QVERIFY(SyncTest::makeCatalogue(installed, "01.01.2016"));
        QVERIFY(installCatalogueFile(installed, "0database01.01.2016"));
        const QString basket = OfflineStorage::databasePath(OfflineStorage::baseName("basket"));
        QVERIFY(SyncTest::writeFile(basket, "the basket"));
        const QString before = storageState();
        // The whole settings file is compared in addition to storageState(), which covers just
        // three of its keys.
        const QByteArray settings = SyncTest::readAll(Settings::filePath());
        // The server is given bytes to answer with, so that a name cannot appear refused merely
        // because its download found nothing.
        QVERIFY(m_server.setBehaviour("catch-all", "the server's bytes"));
        QVERIFY(m_server.setBehaviour("zip-url", url));
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        MessageCapture log;
        manager.getSyncInfoDb();
        // The refusal is logged with a leading slash, although the names in the table have none.
        QTRY_VERIFY(log.contains("Refused archive name from the server: /" + url));
        QCOMPARE(manager.getStatus(), QString("Ошибка сервера"));
        QVERIFY(manager.queue().isEmpty());
        // The name must be refused before the download: the sync query is the one request the
        // server may see.
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET /restapi/get-sync-info"}));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(storageState(), before);
        QCOMPARE(SyncTest::readAll(Settings::filePath()), settings);
        QVERIFY(!QFileInfo::exists(logsDirectory() + "2030-01-01.log"));
    }

    // An archive name with a percent-escape is stored decoded, and installed from there.
    void escapedArchiveName() {
        QTemporaryDir folder;
        const auto tree = CatalogueServer::publish(folder.path(), {"--signing-key", m_server.signingKeyFile()});
        QVERIFY2(tree.ok, qPrintable(tree.error));
        QVERIFY(QFile::copy(tree.tree + "/f/rest/catalogue.zip", tree.tree + "/f/rest/cat a.zip"));
        // Declared after the temporary folder and therefore destroyed before it, so the server is
        // switched back to the tiny tree while this one still exists.
        ServedTree served(m_server, tree.tree);
        QVERIFY(served.ok());
        // The answer carries the escaped form, while the copy on the server has a real space in
        // its name; the request is logged decoded, as compared below.
        QVERIFY(m_server.setBehaviour("zip-url", "f/rest/cat%20a.zip"));
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        checkForUpdate(manager);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET /restapi/get-sync-info", "GET /f/rest/cat a.zip"}));
        QCOMPARE(SyncTest::readAll(OfflineStorage::currentCatalogueFile()),
                 SyncTest::readAll(CatalogueServer::tinyDatabase()));
    }

    // A newer catalogue of the size of the one installed: the archive's validators tell it apart,
    // when the server gives them; without them the size rule alone decides, as before.
    void sameSizeCatalogue_data() {
        QTest::addColumn<QString>("validators");  // the server's "validators" behaviour; empty: both
        QTest::addColumn<bool>("installs");
        QTest::newRow("server with validators") << QString() << true;
        QTest::newRow("server with an ETag only") << "etag-only" << true;
        QTest::newRow("server with a Last-Modified only") << "date-only" << true;
        QTest::newRow("server without validators") << "none" << false;
    }
    // Installs revision 1, then serves revision 2 at the same path and size to the same manager.
    // With validators the second check makes two requests and installs, so changed reaches 2.
    // Without them it stops after the sync query, because equal sizes count as the same catalogue,
    // and changed stays at 1.
    void sameSizeCatalogue() {
        QFETCH(QString, validators);
        QFETCH(bool, installs);
        if (!validators.isEmpty()) {
            // Set before the first download, because the validators received with the older
            // archive are what the second check has to compare against.
            QVERIFY(m_server.setBehaviour("validators", validators));
        }
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        {
            ServedTree older(m_server, m_older.tree);
            QVERIFY(older.ok());
            checkForUpdate(manager);
        }
        QCOMPARE(changed.count(), 1);
        if (validators == "date-only") {
            // Dates count in whole seconds: the newer archive is dated a minute after the older.
            QFile archive(m_newer.tree + "/f/rest/catalogue.zip");
            const QDateTime older = QFileInfo(m_older.tree + "/f/rest/catalogue.zip").lastModified();
            // setFileTime() needs an open file, and ReadWrite opens it without truncating, so the
            // archive keeps its contents and changes its date alone.
            QVERIFY(archive.open(QIODevice::ReadWrite));
            QVERIFY(archive.setFileTime(older.addSecs(60), QFileDevice::FileModificationTime));
        }
        ServedTree newer(m_server, m_newer.tree);
        QVERIFY(newer.ok());
        // Cleared so that the request count below covers the second check alone; it also keeps the
        // older entries from satisfying the wait in checkForUpdate().
        QVERIFY(m_server.clearRequestLog());
        MessageCapture log;
        checkForUpdate(manager);
        QCOMPARE(changed.count(), installs ? 2 : 1);
        const QString date = About().getDbVersion();
        QCOMPARE(date, installs ? QString("17.12.2026") : QString("16.12.2026"));
        QCOMPARE(ServerTest::requests(m_server).size(), installs ? 2 : 1);
        // The contents are compared because the two databases have the same size, which therefore
        // says nothing about which one is installed.
        QCOMPARE(SyncTest::readAll(OfflineStorage::currentCatalogueFile()),
                 SyncTest::readAll(installs ? m_newer.database : m_older.database));
        QCOMPARE(log.contains("Old db = new db, check files"), !installs);
        if (installs) {
            // Asked once more, the newer archive is current: 304, nothing installed.
            QVERIFY(m_server.clearRequestLog());
            checkForUpdate(manager);
            QCOMPARE(changed.count(), 2);
            QVERIFY(log.contains("Not modified since the copy held: " + m_server.origin() + "/f/rest/catalogue.zip"));
        }
    }

    // A request that stops moving fails after the transfer timeout, and the next check works.
    void stalledRequestsFailAndTheRoadOpensAgain_data() {
        QTest::addColumn<QStringList>("behaviours");
        QTest::addColumn<QString>("status");
        QTest::newRow("archive stalls after 1 KB")
            << QStringList({"stall=1024", "stall-path=^/f/rest/"}) << "Ошибка при обновлении";
        // The answer is held back for 60 seconds, longer than the test is willing to wait, so only
        // the transfer timeout can end this row in time.
        QTest::newRow("sync answer never comes")
            << QStringList({"slow=60000", "slow-path=^/restapi/"}) << "Ошибка сервера";
    }
    void stalledRequestsFailAndTheRoadOpensAgain() {
        QFETCH(QStringList, behaviours);
        QFETCH(QString, status);
        useTransferTimeout(1500);
        setBehaviours(m_server, behaviours);
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QElapsedTimer timer;
        timer.start();
        manager.getSyncInfoDb();
        // Waits for the status and not for the queue's signal, since the row with the late sync
        // answer fails before an archive is queued.
        QTRY_COMPARE_WITH_TIMEOUT(manager.getStatus(), status, 20000);
        // The error status can be announced before the queue has been emptied, and the second
        // check has to start from an idle manager.
        QTRY_VERIFY(manager.queue().isEmpty() && manager.currentItem().isEmpty());
        // The limit lies well above the timeout of 1.5 seconds and well below the 60 seconds of
        // the slow answer, so passing it means the timeout ended the request.
        QVERIFY(timer.elapsed() < 15000);
        QVERIFY(m_server.resetBehaviours());
        // The same manager is used again on purpose: a request or queue entry left over from the
        // failure would block this check.
        checkForUpdate(manager);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
    }

    void scheduledCheck_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("secondsAgo");  // -1: never updated
        QTest::addColumn<QString>("decision");
        QTest::newRow("daily, never updated") << 1 << qint64(-1) << "Update one day";
        // A week is 7 × 86400 = 604800 seconds, and reaching it exactly is enough. The next row is
        // 100 seconds short and must not update.
        QTest::newRow("weekly, 604800 s ago") << 2 << qint64(604800) << "Update one week";
        QTest::newRow("weekly, 604700 s ago") << 2 << qint64(604700) << "Not need to update!";
        QTest::newRow("quarterly, 100 days ago") << 4 << qint64(100 * 86400) << "Not need to update!";
        // A negative age puts the last update an hour ahead of the clock; this counts as due, so a
        // clock that was set back does not hold up updates.
        QTest::newRow("daily, an hour in the future") << 1 << qint64(-3600) << "Update one day";
        QTest::newRow("period 0") << 0 << qint64(-1) << "Not need to update!";
    }
    void scheduledCheck() {
        QFETCH(int, period);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, decision);
        QVERIFY(m_server.setBehaviour("db-size", "0"));
        setSetting("autoUpdate", true);
        setSetting("updatePeriod", period);
        if (secondsAgo != -1) {
            // The setting is in milliseconds: 604700 seconds ago is stored as now minus 604700000.
            // The value -1 leaves the key unset.
            setSetting("lastUpdate", QDateTime::currentMSecsSinceEpoch() - secondsAgo * 1000);
        }
        FileManager manager;
        MessageCapture log;
        manager.checkAutoUpdate();
        QCOMPARE(log.startingWith("Check autoupdate, current date diff - ").size(), 1);
        // Only the end of the message is compared, because the time difference in its middle
        // depends on the clock.
        QVERIFY(log.startingWith("Check autoupdate, current date diff - ")
                    .first()
                    .endsWith(", update period is " + QString::number(period)));
        QVERIFY(log.contains(decision));
        if (decision == "Not need to update!") {
            // The absence of a request cannot be waited for, so a later one serves as a marker.
            // The earlier internet check is forgotten to make checkInternet() ask the server
            // again; once that request is logged, the log is read for a sync query.
            const int before = m_server.requestLog().count("GET /reachability");
            forgetInternetCheck();
            QVERIFY(checkInternet());  // one more request, after any the check could have sent
            QTRY_VERIFY(m_server.requestLog().count("GET /reachability") > before);
            QCOMPARE(ServerTest::requests(m_server), QStringList());
        } else {
            QTRY_COMPARE(ServerTest::requests(m_server), QStringList({"GET /restapi/get-sync-info"}));
        }
    }

    // Period 1 with no earlier update is due in the first row of scheduledCheck(). Here autoUpdate
    // is not set, and that must stop the check before it logs its first message.
    void scheduledCheckSwitchedOff() {
        setSetting("updatePeriod", 1);
        FileManager manager;
        MessageCapture log;
        manager.checkAutoUpdate();
        QVERIFY(log.startingWith("Check autoupdate").isEmpty());
    }

    void selfUpdate() {
        const QString marker = appDirectory() + "/updater-ran";
        const QString script = appDirectory() + "/Win32/updater.sh";
        // The script writes the number of its arguments to the marker file, so the marker shows
        // both that the updater ran and that it was started without arguments.
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n"));
        // The script is written as a plain file and needs the execute permission before it can be
        // started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.updateApp();
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов"));
        manager.updateApp();  // while the first is under way: nothing more
        QCOMPARE(log.count("Add file for download: /f/rest/nevk-app.exe"), 1);
        // Both calls announce the download, but the installer was queued once: the second call is
        // dropped at the queue, not at the entry of updateApp().
        QCOMPARE(log.count("Download new app"), 2);
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET /f/rest/nevk-app.exe"}));
        QVERIFY(log.contains("Update WIN32 app"));
        // The updater is a process of its own and may still be running when the queue has
        // finished, so the marker is polled until its text is complete.
        QTRY_COMPARE(SyncTest::readAll(marker), QByteArray("0\n"));
    }

    void selfUpdateWithABadInstaller_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("status");  // empty: not compared
        // The two rows fail at different stages. A file cut to 5000 bytes is saved and then fails
        // verification, while the 404 row fails as a download, so each has its own message.
        QTest::newRow("cut short") << "cut-file"
                                   << "5000"
                                   << "Installer not verified, the update is not started: "
                                   << "Обновление программы не прошло проверку и не установлено";
        QTest::newRow("not found") << "http-status"
                                   << "404"
                                   << "Download failed, nothing is installed: " << QString();
    }
    void selfUpdateWithABadInstaller() {
        QFETCH(QString, behaviour);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QFETCH(QString, status);
        const QString script = appDirectory() + "/Win32/updater.sh";
        // The script leaves the file bad-ran if it is started, which is how the test notices that
        // an updater ran after a bad installer.
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\ntouch \"" + appDirectory().toUtf8() + "/bad-ran\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(m_server.setBehaviour(behaviour, value));
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.updateApp();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(log.startingWith(logged).size(), 1);
        // The verification message names the saved file on disk, whereas the download message
        // names the path on the server.
        QVERIFY(log.startingWith(logged).first().contains(
            behaviour == "cut-file" ? dataDirectory() + "f/rest/nevk-app.exe" : QString("/f/rest/nevk-app.exe")));
        QVERIFY(!QFileInfo::exists(appDirectory() + "/bad-ran"));
        if (!status.isEmpty()) {
            QCOMPARE(manager.getStatus(), status);
        }
    }
};

NEVK_TEST_MAIN(TestSyncRoad)
#include "tst_syncroad.moc"
