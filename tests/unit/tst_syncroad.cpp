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
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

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
        if (info.fileName() != "app.ini") {
            state << info.fileName() + ":" + QString::number(info.size());
        }
    }
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    state << settings.value("dbHash").toString() << settings.value("dbName").toString()
          << settings.value("lastUpdate").toString();
    return state.join('\n');
}

void setSetting(const QString &key, const QVariant &value) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

}  // namespace

class TestSyncRoad : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    }
    void init() { ServerTest::freshStart(m_server); }

    void wholeUpdate() {
        FileManager manager;
        QCOMPARE(manager.getStatus(), QString("Необходимо обновление базы"));
        QVERIFY(manager.firstLoad());
        QStringList statuses;
        connect(&manager, &FileManager::statusChanged, this, [&] { statuses << manager.getStatus(); });
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.getSyncInfoDb();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(changed.count(), 1);
        const QString date = About().getDbVersion();
        QVERIFY(!date.isEmpty());
        const QString current = "Данные актуальны на " + date;
        QCOMPARE(withoutRepeats(statuses), QStringList({"Есть свежее обновление", "Загрузка базы", "Загрузка файлов",
                                                        current, "Синхронизация файлов", "Файлы синхронизированны",
                                                        current, "Загрузка файлов завершена"}));
        QCOMPARE(ServerTest::requests(m_server),
                 QStringList({"GET /restapi/get-sync-info", "GET /f/rest/catalogue.zip"}));
        QVERIFY(log.contains("Есть свежее обновление f/rest/catalogue.zip"));
        QVERIFY(log.contains("Add file for download: /f/rest/catalogue.zip"));
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
        const QString base = OfflineStorage::baseName(Sync::logicalName(0));
        QCOMPARE(OfflineStorage::currentCatalogueHash(), base);
        QCOMPARE(SyncTest::readAll(OfflineStorage::databasePath(base)),
                 SyncTest::readAll(CatalogueServer::tinyDatabase()));
        QVERIFY(manager.firstLoad());  // fixed at start-up
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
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
        QCOMPARE(withoutRepeats(statuses),
                 QStringList({"Загрузка базы", "Загрузка файлов", "Синхронизация файлов", "Файлы синхронизированны",
                              current, "Загрузка файлов завершена"}));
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
        QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
        QCOMPARE(ServerTest::requests(m_server), QStringList());
    }

    // Whatever goes wrong with the archive, the catalogue in use stays as it was.
    void brokenArchivesKeepTheCatalogue_data() {
        QTest::addColumn<QStringList>("behaviours");
        QTest::newRow("corrupted archive") << QStringList({"archive=corrupt"});
        QTest::newRow("archive escaping its folder") << QStringList({"archive=escape"});
        QTest::newRow("body cut short") << QStringList({"cut-file=3000", "cut-file-path=^/f/rest/"});
        QTest::newRow("dropped connection") << QStringList({"drop-file=3000", "drop-file-path=^/f/rest/"});
        QTest::newRow("HTTP 404") << QStringList({"http-status=404", "http-status-path=^/f/rest/"});
        QTest::newRow("HTTP 500") << QStringList({"http-status=500", "http-status-path=^/f/rest/"});
    }
    void brokenArchivesKeepTheCatalogue() {
        QFETCH(QStringList, behaviours);
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.sqlite", "older"));
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.ini", OfflineStorage::defaultDescriptorText()));
        setSetting("lastUpdate", 12345);
        // An older archive from an earlier update lies where the new one is saved.
        QVERIFY(SyncTest::makeZip(dataDirectory() + "f/rest/catalogue.zip",
                                  {{"old.sqlite", {}, CatalogueServer::tinyDatabase()}}));
        const QByteArray olderArchive = SyncTest::readAll(dataDirectory() + "f/rest/catalogue.zip");
        for (const QString &behaviour : behaviours) {
            QVERIFY(m_server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
        }
        QVERIFY(m_server.setBehaviour("db-size", "1"));  // differs from the installed catalogue
        const QString before = storageState();
        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
        QCOMPARE(storageState(), before);
        QVERIFY(!QFileInfo::exists(dataDirectory() + "old.sqlite"));
        QVERIFY(!QFileInfo::exists(dataDirectory() + "f/rest/old.sqlite"));
        QVERIFY(!QFileInfo::exists(dataDirectory() + "escaped.sqlite"));
        if (behaviours.first().startsWith("drop-file") || behaviours.first().startsWith("http-status")) {
            QCOMPARE(SyncTest::readAll(dataDirectory() + "f/rest/catalogue.zip"), olderArchive);
        }
    }

    void scheduledCheck_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("secondsAgo");  // -1: never updated
        QTest::addColumn<QString>("decision");
        QTest::newRow("daily, never updated") << 1 << qint64(-1) << "Update one day";
        QTest::newRow("weekly, 604800 s ago") << 2 << qint64(604800) << "Update one week";
        QTest::newRow("weekly, 604700 s ago") << 2 << qint64(604700) << "Not need to update!";
        QTest::newRow("quarterly, 100 days ago") << 4 << qint64(100 * 86400) << "Not need to update!";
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
            setSetting("lastUpdate", QDateTime::currentMSecsSinceEpoch() - secondsAgo * 1000);
        }
        FileManager manager;
        MessageCapture log;
        manager.checkAutoUpdate();
        QCOMPARE(log.startingWith("Check autoupdate, current date diff - ").size(), 1);
        QVERIFY(log.startingWith("Check autoupdate, current date diff - ")
                    .first()
                    .endsWith(", update period is " + QString::number(period)));
        QVERIFY(log.contains(decision));
        if (decision == "Not need to update!") {
            const int before = m_server.requestLog().count("GET /reachability");
            forgetInternetCheck();
            QVERIFY(checkInternet());  // one more request, after any the check could have sent
            QTRY_VERIFY(m_server.requestLog().count("GET /reachability") > before);
            QCOMPARE(ServerTest::requests(m_server), QStringList());
        } else {
            QTRY_COMPARE(ServerTest::requests(m_server), QStringList({"GET /restapi/get-sync-info"}));
        }
    }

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
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.updateApp();
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов"));
        manager.updateApp();  // while the first is under way: nothing more
        QCOMPARE(log.count("Add file for download: /f/rest/nevk-app.exe"), 1);
        QCOMPARE(log.count("Download new app"), 2);
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET /f/rest/nevk-app.exe"}));
        QVERIFY(log.contains("Update WIN32 app"));
        QTRY_COMPARE(SyncTest::readAll(marker), QByteArray("0\n"));
    }

    void selfUpdateWithABadInstaller_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("cut short") << "cut-file"
                                   << "5000"
                                   << "Installer not verified, the update is not started: ";
        QTest::newRow("not found") << "http-status"
                                   << "404"
                                   << "Download failed, nothing is installed: ";
    }
    void selfUpdateWithABadInstaller() {
        QFETCH(QString, behaviour);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        const QString script = appDirectory() + "/Win32/updater.sh";
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\ntouch \"" + appDirectory().toUtf8() + "/bad-ran\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(m_server.setBehaviour(behaviour, value));
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.updateApp();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(log.startingWith(logged).size(), 1);
        QVERIFY(log.startingWith(logged).first().contains(
            behaviour == "cut-file" ? dataDirectory() + "f/rest/nevk-app.exe" : QString("/f/rest/nevk-app.exe")));
        QVERIFY(!QFileInfo::exists(appDirectory() + "/bad-ran"));
    }
};

NEVK_TEST_MAIN(TestSyncRoad)
#include "tst_syncroad.moc"
