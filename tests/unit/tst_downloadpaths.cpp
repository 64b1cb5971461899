// Where downloads land and which names are refused, without a server: the worker's target
// paths, the checks on server file names, and the queue's order and bookkeeping.
#include "download/downloadqueue.h"
#include "download/filedownloader.h"
#include "download/serverpath.h"
#include "messagecapture.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "synctesthelpers.h"
#include "testinstallation.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

class TestDownloadPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        SyncTest::useOfflineDeployment();
    }
    void init() { SyncTest::clearDataDirectory(); }

    void targetFilePath_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");  // below the data directory; empty: refused
        QTest::newRow("archive") << "https://h/f/rest/base.zip"
                                 << "f/rest/base.zip";
        QTest::newRow("document") << "https://h/f/1234/Manual.pdf"
                                  << "f/1234/Manual.pdf";
        QTest::newRow("percent-escapes decoded") << "https://h/f/1%202/My%20Manual.pdf"
                                                 << "f/1 2/My Manual.pdf";
        QTest::newRow("dot segments inside") << "https://h/f/a/./b/../c.pdf"
                                             << "f/a/c.pdf";
        QTest::newRow("escaping dot segments") << "https://h/f/../../../etc/passwd"
                                               << "";
        QTest::newRow("escaping encoded dots") << "https://h/f/%2e%2e/%2E%2E/%2e%2e/x"
                                               << "";
        QTest::newRow("escaping encoded slash") << "https://h/f/..%2F..%2F..%2Fx"
                                                << "";
        QTest::newRow("the data directory itself") << "https://h/"
                                                   << "";
        QTest::newRow("the file area itself") << "https://h/f/"
                                              << "";
        QTest::newRow("into the offline storage") << "https://h/Databases/app.ini"
                                                  << "";
        QTest::newRow("into the logs") << "https://h/logs/2016-01-01.log"
                                       << "";
        QTest::newRow("into the spreadsheets") << "https://h/Documents/basket.xlsx"
                                               << "";
        QTest::newRow("out of the file area by dot segments") << "https://h/f/../Databases/app.ini"
                                                              << "";
        QTest::newRow("a sibling named like the area") << "https://h/fx/a.pdf"
                                                       << "";
    }
    void targetFilePath() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        const auto everything = [] {
            QStringList all;
            QDirIterator it(appDirectory(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                all << it.next();
            }
            all.sort();
            return all;
        };
        const QStringList before = everything();
        const QString path = downloader.targetFilePath(QUrl::fromEncoded(url.toLatin1(), QUrl::TolerantMode));
        QCOMPARE(path, expected.isEmpty() ? QString() : dataDirectory() + expected);
        if (expected.isEmpty()) {
            QCOMPARE(everything(), before);
        }
    }

    void createPathOnce() {
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        MessageCapture log;
        const QUrl url("https://h/f/new/deep/er/file.pdf");
        QCOMPARE(downloader.targetFilePath(url), dataDirectory() + "f/new/deep/er/file.pdf");
        QCOMPARE(downloader.targetFilePath(url), dataDirectory() + "f/new/deep/er/file.pdf");
        QCOMPARE(log.startingWith("Create path: "), QStringList{"Create path: " + dataDirectory() + "f/new/deep/er"});
        QVERIFY(QDir(dataDirectory() + "f/new/deep/er").exists());
    }

    void emptyDownloadList() {
        FileDownloader downloader;
        QSignalSpy finished(&downloader, &FileDownloader::downloadFinish);
        MessageCapture log;
        downloader.execute();
        QCOMPARE(log.messages(), QStringList{"Empty download list"});
        QCOMPARE(finished.count(), 0);
    }

    void serverNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("url");
        QTest::newRow("document") << "/f/12/Manual.pdf" << true << "http://127.0.0.1:9/f/12/Manual.pdf";
        QTest::newRow("escape kept") << "/f/12/My%20Manual.pdf" << true << "http://127.0.0.1:9/f/12/My%20Manual.pdf";
        QTest::newRow("space encoded") << "/f/12/My Manual.pdf" << true << "http://127.0.0.1:9/f/12/My%20Manual.pdf";
        QTest::newRow("no leading slash") << "f/12/Manual.pdf" << false << "";
        QTest::newRow("other host") << "@evil.example/x" << false << "";
        QTest::newRow("other host after slash") << "/@evil.example/x" << true << "http://127.0.0.1:9/@evil.example/x";
        QTest::newRow("scheme-relative") << "//evil.example/x" << true << "http://127.0.0.1:9//evil.example/x";
        QTest::newRow("escaping") << "/../../x" << false << "";
        QTest::newRow("escaping encoded") << "/f/%2e%2e/%2e%2e/%2e%2e/x" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    // What each kind of queue entry may be: documents in the file area, the archive and the
    // installer in its "rest" folder, the archive a zip.
    void acceptableNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("document") << "/f/12/Manual.pdf" << int(DownloadQueue::typeFile) << true;
        QTest::newRow("document to open") << "/f/12/Manual.pdf" << int(DownloadQueue::typeOpenDocument) << true;
        QTest::newRow("document outside the area") << "/Databases/app.ini" << int(DownloadQueue::typeFile) << false;
        QTest::newRow("document in the logs") << "/logs/x.log" << int(DownloadQueue::typeOpenDocument) << false;
        QTest::newRow("archive") << "/f/rest/catalogue.zip" << int(DownloadQueue::typeCatalogue) << true;
        QTest::newRow("archive in capitals") << "/f/rest/CATALOGUE.ZIP" << int(DownloadQueue::typeCatalogue) << true;
        QTest::newRow("archive with an escape") << "/f/rest/cat%20a.zip" << int(DownloadQueue::typeCatalogue) << true;
        QTest::newRow("archive not a zip") << "/f/rest/catalogue.sqlite" << int(DownloadQueue::typeCatalogue) << false;
        QTest::newRow("archive outside rest") << "/f/12/catalogue.zip" << int(DownloadQueue::typeCatalogue) << false;
        QTest::newRow("archive over the basket") << "/Databases/" + OfflineStorage::baseName("basket") + ".sqlite"
                                                 << int(DownloadQueue::typeCatalogue) << false;
        QTest::newRow("archive leaving rest")
            << "/f/rest/../../Databases/x.zip" << int(DownloadQueue::typeCatalogue) << false;
        QTest::newRow("installer") << "/f/rest/nevk-app.exe" << int(DownloadQueue::typeProgram) << true;
        QTest::newRow("installer outside rest") << "/Win32/nevk-app" << int(DownloadQueue::typeProgram) << false;
    }
    void acceptableNames() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, acceptable);
        QCOMPARE(DownloadQueue::isAcceptable(name, kind), acceptable);
    }
    void serverNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QFETCH(QString, url);
        QCOMPARE(ServerPath::isSafe(name, "test"), safe);
        QCOMPARE(ServerPath::localCopy(name, "test").isEmpty(), !safe);
        const QUrl built = ServerPath::serverUrl(name, "test");
        QCOMPARE(QString::fromLatin1(built.toEncoded()), url);
        if (safe) {
            QCOMPARE(built.host(), QString("127.0.0.1"));
        }
    }

    void queueKeepsFidOrderAndOneEntryPerFid() {
        FileManager manager;
        MessageCapture log;
        manager.addToQueue("3", "/f/3/c.pdf");
        manager.addToQueue("100", "/f/100/a.pdf", 2);
        manager.addToQueue("25", "/f/25/b.pdf");
        manager.addToQueue("25", "/f/25/other.pdf", 4);
        manager.addToQueue("7", "/../escape.pdf");
        QCOMPARE(manager.queue().keys(), QStringList({"100", "25", "3"}));
        QCOMPARE(manager.queue().value("25").toList(), QVariantList({"25", "/f/25/b.pdf", 3}));
        QCOMPARE(log.startingWith("Add file for download: ").size(), 3);
        QCOMPARE(log.startingWith("Refused file name (download queue): ").size(), 1);
        QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
        QVERIFY(manager.currentItem().isEmpty());
    }

    void catalogueAndInstallerShareFidZero() {
        FileManager manager;
        manager.updateApp();
        manager.addToQueue("0", "/f/rest/db.zip", manager.typeCatalogue);
        QCOMPARE(manager.queue().value("0").toList(), QVariantList({"0", "/f/rest/nevk-app.exe", 4}));
        QCOMPARE(manager.currentItem(), QVariantList({"0", "/f/rest/nevk-app.exe", 4}));
        manager.stopLoadFiles();
        QVERIFY(manager.queue().isEmpty());
    }

    void checkExecuteOnAnEmptyQueue() {
        FileManager manager;
        QVERIFY(!manager.checkExecute());
        QVERIFY(manager.downloader()->downloadList.isEmpty());
    }
};

NEVK_TEST_MAIN(TestDownloadPaths)
#include "tst_downloadpaths.moc"
