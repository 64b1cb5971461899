// Where downloads land and which names are refused, without a server: the worker's target
// paths, the checks on server file names, and the queue's order and bookkeeping.
#include "app/desktop.h"
#include "download/containedpath.h"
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
#include <QTemporaryDir>
#include <QtTest>

// Checks the rules that decide which server names may be downloaded and where they are stored,
// without any transfer. FileDownloader turns a URL into a path below the data directory,
// ServerPath and DownloadQueue judge the names the server gives, and FileManager keeps the queue
// those names go into. Many tests expect a refusal, and look at the disk or the log as well as the
// returned value, because a refusal must not leave folders behind. The data directory is cleared
// before each test, so links and folders made by one row do not reach the next.
class TestDownloadPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. The application names come first because the directories
    // used afterwards may be derived from them.
    void initTestCase() {
        SyncTest::setApplicationNames();
        SyncTest::useOfflineDeployment();
    }
    void init() { SyncTest::clearDataDirectory(); }

    // A row with an empty expectation stands for a refusal. Two limits are tested together: the
    // path must stay inside the data directory, and inside that it must lie in the "f" area.
    void targetFilePath_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");  // below the data directory; empty: refused
        QTest::newRow("archive") << "https://h/f/rest/base.zip"
                                 << "f/rest/base.zip";
        QTest::newRow("document") << "https://h/f/1234/Manual.pdf"
                                  << "f/1234/Manual.pdf";
        QTest::newRow("percent-escapes decoded") << "https://h/f/1%202/My%20Manual.pdf"
                                                 << "f/1 2/My Manual.pdf";
        // Dot segments are resolved and not refused outright: "a/./b/../c.pdf" drops "b" again and
        // ends as "a/c.pdf", which is still in the area.
        QTest::newRow("dot segments inside") << "https://h/f/a/./b/../c.pdf"
                                             << "f/a/c.pdf";
        QTest::newRow("escaping dot segments") << "https://h/f/../../../etc/passwd"
                                               << "";
        // Encoded dots in either letter case count as dots, so the path has to be judged after
        // decoding.
        QTest::newRow("escaping encoded dots") << "https://h/f/%2e%2e/%2E%2E/%2e%2e/x"
                                               << "";
        // An encoded slash becomes a separator once decoded; judged before that,
        // "..%2F..%2F..%2Fx" would look like one harmless file name.
        QTest::newRow("escaping encoded slash") << "https://h/f/..%2F..%2F..%2Fx"
                                                << "";
        QTest::newRow("the data directory itself") << "https://h/"
                                                   << "";
        QTest::newRow("the file area itself") << "https://h/f/"
                                              << "";
        // The target is inside the data directory and is refused all the same, since that
        // directory also holds the program's own databases, logs and documents.
        QTest::newRow("into the offline storage") << "https://h/Databases/app.ini"
                                                  << "";
        QTest::newRow("into the logs") << "https://h/logs/2016-01-01.log"
                                       << "";
        QTest::newRow("into the spreadsheets") << "https://h/Documents/basket.xlsx"
                                               << "";
        QTest::newRow("out of the file area by dot segments") << "https://h/f/../Databases/app.ini"
                                                              << "";
        // "fx" begins with the area's name. A comparison without the separator would accept it.
        QTest::newRow("a sibling named like the area") << "https://h/fx/a.pdf"
                                                       << "";
    }
    void targetFilePath() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        // Lists files and folders alike, so an empty folder created on the way to a refusal shows
        // up as a difference.
        const auto everything = [] {
            QStringList all;
            QDirIterator it(appDirectory(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                all << it.next();
            }
            // QDirIterator promises no order, so two lists of the same tree are comparable after
            // sorting only.
            all.sort();
            return all;
        };
        const QStringList before = everything();
        // The URL is built from its encoded form so that escapes such as %2F reach the downloader
        // as the server wrote them.
        const QString path = downloader.targetFilePath(QUrl::fromEncoded(url.toLatin1(), QUrl::TolerantMode));
        QCOMPARE(path, expected.isEmpty() ? QString() : dataDirectory() + expected);
        if (expected.isEmpty()) {
            // targetFilePath() creates the folder of an accepted target, so for a refused one the
            // tree must be exactly as it was before the call.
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
        // The first call makes the folder and logs it, the second finds it there and logs nothing.
        // Comparing the whole list catches a second line as well as a missing one.
        QCOMPARE(log.startingWith("Create path: "), QStringList{"Create path: " + dataDirectory() + "f/new/deep/er"});
        QVERIFY(QDir(dataDirectory() + "f/new/deep/er").exists());
    }

    // The quick judgement of a path against a folder agrees with resolving every link, on a file
    // area holding links out, links within, a dangling link and a file where a folder would be.
    void containedPathAgreesWithResolving_data() {
        // The same path can be inside one folder and outside another, so a row gives both. A row
        // named "relative" passes the path unchanged.
        QTest::addColumn<QString>("path");    // below the data directory, or as it is when relative
        QTest::addColumn<QString>("folder");  // "data" or "area" (the data directory's "f")
        QTest::addColumn<bool>("inside");
        QTest::newRow("a file in the area") << "f/inner/file.pdf"
                                            << "area" << true;
        QTest::newRow("parts that do not exist yet") << "f/new/deep/x.pdf"
                                                     << "area" << true;
        // A folder counts as inside itself here, though the area itself is refused as a download
        // target.
        QTest::newRow("the area itself") << "f"
                                         << "area" << true;
        QTest::newRow("the area in the data directory") << "f"
                                                        << "data" << true;
        QTest::newRow("through a link out") << "f/out-link/x.pdf"
                                            << "area" << false;
        QTest::newRow("through a link out, from the data directory") << "f/out-link/x.pdf"
                                                                     << "data" << false;
        QTest::newRow("the link out itself") << "f/out-link"
                                             << "area" << false;
        QTest::newRow("a file that is a link out") << "f/inner/file-link.pdf"
                                                   << "area" << false;
        QTest::newRow("through a link within") << "f/alias/file.pdf"
                                               << "area" << true;
        // The link leads to a name that does not exist outside the area, so there is nothing to
        // follow and the place of the link itself decides.
        QTest::newRow("through a dangling link, judged where it would be") << "f/dangling/x"
                                                                           << "area" << true;
        QTest::newRow("below a file") << "f/plain.pdf/x"
                                      << "area" << true;
        // Taken together with the next row: "f/../Databases/x" leaves the area but stays in the
        // data directory, so the answer depends on the folder asked about.
        QTest::newRow("dot segments out of the area") << "f/../Databases/x"
                                                      << "area" << false;
        QTest::newRow("dot segments within the data directory") << "f/../Databases/x"
                                                                << "data" << true;
        QTest::newRow("a sibling named like the area") << "fx/a.pdf"
                                                       << "area" << false;
        // The spelling lies outside the area, but "g" links to it, so the answer must come from
        // the resolved place and not from the text.
        QTest::newRow("into the area through a link beside it") << "g/inner/file.pdf"
                                                                << "area" << true;
        QTest::newRow("relative") << "f/inner/file.pdf"
                                  << "relative" << false;
    }
    void containedPathAgreesWithResolving() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, inside);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(QDir().mkpath(filesDirectory() + "inner"));
        for (const QString &file :
             {filesDirectory() + "inner/file.pdf", filesDirectory() + "plain.pdf", outside.filePath("secret.txt")}) {
            // Each QFile closes at the end of its turn of the loop, leaving an empty file for the
            // links below to point to.
            QFile created(file);
            QVERIFY(created.open(QIODevice::WriteOnly));
        }
        // QFile::link() takes the target first and the name of the link second. It does not
        // overwrite an existing name, so the links can be made again for each row because init()
        // has cleared the directory.
        QVERIFY(QFile::link(outside.path(), filesDirectory() + "out-link"));
        QVERIFY(QFile::link(outside.filePath("secret.txt"), filesDirectory() + "inner/file-link.pdf"));
        QVERIFY(QFile::link(filesDirectory() + "inner", filesDirectory() + "alias"));
        QVERIFY(QFile::link(outside.filePath("missing"), filesDirectory() + "dangling"));
        QVERIFY(QFile::link(filesDirectory(), dataDirectory() + "g"));
        // For the "relative" rows the base is the area, so the refusal comes from the path being
        // relative and not from an odd folder.
        const QString base = folder == "data" ? dataDirectory() : filesDirectory();
        const QString full = folder == "relative" ? path : dataDirectory() + path;
        // Both functions are held to the same expected value, so a change to one of them that
        // makes them disagree fails here.
        QCOMPARE(isPathInside(full, base), inside);
        QCOMPARE(ContainedPath::isInside(full, base), inside);
    }

    // A link planted in the file area between two downloads is seen by the next one: it is
    // refused, and nothing is made where the link leads.
    void linkPlantedBetweenDownloads_data() {
        // The link takes the place of the area, of a folder in it, or of the final file. A check
        // that looks at the parent folder alone would miss the last one.
        QTest::addColumn<QString>("link");  // below the data directory, replaced by a link out
        QTest::newRow("the area") << "f";
        QTest::newRow("a folder in the area") << "f/docs";
        QTest::newRow("the file") << "f/docs/a.pdf";
    }
    void linkPlantedBetweenDownloads() {
        QFETCH(QString, link);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        // With "f" replaced by the link, "f/docs" leads to this folder. It has to exist for that
        // row to lead somewhere real outside.
        QVERIFY(QDir().mkpath(outside.filePath("docs")));
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        const QUrl url("https://h/f/docs/a.pdf");
        // Both checks must accept the name before the link is planted. Otherwise the refusals
        // below would prove nothing, and a result remembered from here must not be reused after
        // the change.
        QCOMPARE(downloader.targetFilePath(url), dataDirectory() + "f/docs/a.pdf");
        QVERIFY(ServerPath::isSafe("/f/docs/a.pdf", "test"));
        QFileInfo planted(dataDirectory() + link);
        // The first two rows name folders that the call above has created, and they must go
        // because link() does not replace an entry. The file of the third row has not been
        // downloaded, so nothing stands in the way.
        if (planted.isDir()) {
            QVERIFY(QDir(planted.filePath()).removeRecursively());
        }
        QVERIFY(QFile::link(outside.path(), planted.filePath()));
        // Set before the call it belongs to; the test fails if the warning does not come, so the
        // refusal must be logged and not silent.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Refused download target outside"));
        QCOMPARE(downloader.targetFilePath(url), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Refused file name \\(test\\)"));
        QVERIFY(!ServerPath::isSafe("/f/docs/a.pdf", "test"));
        // "docs" was made by the test. A second entry here, or something inside it, would mean
        // that the refused target still created folders through the link.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"docs"});
        QVERIFY(QDir(outside.filePath("docs")).isEmpty());
    }

    void emptyDownloadList() {
        FileDownloader downloader;
        QSignalSpy finished(&downloader, &FileDownloader::downloadFinish);
        MessageCapture log;
        // With an empty list the worker logs one line and returns without downloadFinish(), so a
        // caller waiting for that signal after such a call would wait in vain.
        downloader.execute();
        QCOMPARE(log.messages(), QStringList{"Empty download list"});
        QCOMPARE(finished.count(), 0);
    }

    void serverNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("url");
        // The three columns tie the checks together: a refused name must also give no local copy
        // and an empty URL.
        QTest::newRow("document") << "/f/12/Manual.pdf" << true << "http://127.0.0.1:9/f/12/Manual.pdf";
        QTest::newRow("escape kept") << "/f/12/My%20Manual.pdf" << true << "http://127.0.0.1:9/f/12/My%20Manual.pdf";
        // A raw space is encoded, while an existing %20 is kept and not encoded a second time.
        QTest::newRow("space encoded") << "/f/12/My Manual.pdf" << true << "http://127.0.0.1:9/f/12/My%20Manual.pdf";
        QTest::newRow("no leading slash") << "f/12/Manual.pdf" << false << "";
        // Without the leading slash, text put after the origin could turn the origin into user
        // info and name another host. The same text after a slash is an ordinary path, as the next
        // row shows.
        QTest::newRow("other host") << "@evil.example/x" << false << "";
        QTest::newRow("other host after slash") << "/@evil.example/x" << true << "http://127.0.0.1:9/@evil.example/x";
        // Resolved as a reference, a name with two slashes would change the host. Here it stays a
        // path on the configured server, both slashes included.
        QTest::newRow("scheme-relative") << "//evil.example/x" << true << "http://127.0.0.1:9//evil.example/x";
        QTest::newRow("escaping") << "/../../x" << false << "";
        QTest::newRow("escaping encoded") << "/f/%2e%2e/%2e%2e/%2e%2e/x" << false << "";
        QTest::newRow("empty") << "" << false << "";
        // A decoded NUL ends the name for system calls that take C strings, so the file opened
        // could differ from the name that was judged.
        QTest::newRow("encoded NUL") << "/f/rest/nevk-app.exe%00.zip" << false << "";
        QTest::newRow("encoded NUL in a folder") << "/f/1%002/Manual.pdf" << false << "";
    }

    // What each kind of queue entry may be: documents in the file area, the archive and the
    // installer in its "rest" folder, the archive a zip.
    void acceptableNames_data() {
        // The same name may be fine for one kind and refused for another: the folder is judged for
        // the documents, and the folder and the file name suffix for the archive.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("document") << "/f/12/Manual.pdf" << int(DownloadQueue::typeFile) << true;
        QTest::newRow("document to open") << "/f/12/Manual.pdf" << int(DownloadQueue::typeOpenDocument) << true;
        QTest::newRow("document outside the area") << "/Databases/app.ini" << int(DownloadQueue::typeFile) << false;
        QTest::newRow("document in the logs") << "/logs/x.log" << int(DownloadQueue::typeOpenDocument) << false;
        QTest::newRow("archive") << "/f/rest/catalogue.zip" << int(DownloadQueue::typeCatalogue) << true;
        // The suffix is compared without regard to case.
        QTest::newRow("archive in capitals") << "/f/rest/CATALOGUE.ZIP" << int(DownloadQueue::typeCatalogue) << true;
        QTest::newRow("archive with an escape") << "/f/rest/cat%20a.zip" << int(DownloadQueue::typeCatalogue) << true;
        QTest::newRow("archive not a zip") << "/f/rest/catalogue.sqlite" << int(DownloadQueue::typeCatalogue) << false;
        QTest::newRow("archive outside rest") << "/f/12/catalogue.zip" << int(DownloadQueue::typeCatalogue) << false;
        // A correct kind and a harmless name do not help here: the place is that of the user's
        // basket.
        QTest::newRow("archive over the basket") << "/Databases/" + OfflineStorage::baseName("basket") + ".sqlite"
                                                 << int(DownloadQueue::typeCatalogue) << false;
        // The text begins with the "rest" folder, but its dot segments lead out again, so the
        // prefix must be checked on the resolved path.
        QTest::newRow("archive leaving rest")
            << "/f/rest/../../Databases/x.zip" << int(DownloadQueue::typeCatalogue) << false;
        // Up to the NUL this is the installer's own name, while the text as a whole ends in
        // ".zip".
        QTest::newRow("archive cut to the installer by an encoded NUL")
            << "/f/rest/nevk-app.exe%00.zip" << int(DownloadQueue::typeCatalogue) << false;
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
        // localCopy() must agree with isSafe(): an empty result exactly when the name is refused.
        QCOMPARE(ServerPath::localCopy(name, "test").isEmpty(), !safe);
        const QUrl built = ServerPath::serverUrl(name, "test");
        // The encoded form is compared because the readable form of a QUrl could hide a missing or
        // doubled escape.
        QCOMPARE(QString::fromLatin1(built.toEncoded()), url);
        if (safe) {
            QCOMPARE(built.host(), QString("127.0.0.1"));
        }
    }

    void queueKeepsFidOrderAndOneEntryPerFid() {
        FileManager manager;
        MessageCapture log;
        manager.addToQueue("3", "/f/3/c.pdf");
        // The third argument is the entry's type; the calls without it get 3, as the comparison
        // below shows.
        manager.addToQueue("100", "/f/100/a.pdf", 2);
        manager.addToQueue("25", "/f/25/b.pdf");
        // Fid 25 is queued already, so this call changes nothing: the first name and type 3 stay,
        // and no second log line is written.
        manager.addToQueue("25", "/f/25/other.pdf", 4);
        manager.addToQueue("7", "/../escape.pdf");
        // Fids are ordered as text and not as numbers: "100" comes before "25", which comes before
        // "3". Fid 7 is absent because its name was refused.
        QCOMPARE(manager.queue().keys(), QStringList({"100", "25", "3"}));
        QCOMPARE(manager.queue().value("25").toList(), QVariantList({"25", "/f/25/b.pdf", 3}));
        QCOMPARE(log.startingWith("Add file for download: ").size(), 3);
        QCOMPARE(log.startingWith("Refused file name (download queue): ").size(), 1);
        QCOMPARE(manager.getStatus(), QString("Интернет-подключение отсутствует"));
        // Adding entries does not start one; that takes a separate call.
        QVERIFY(manager.currentItem().isEmpty());
    }

    // An entry keeps its fid and name apart from the folder part it shares with them.
    void entriesKeepTheirNames_data() {
        // The rows try names that fit the usual "/f/fid/" folder and names that do not, since a
        // shortened way of storing them must give back the exact text in both cases.
        QTest::addColumn<QString>("fid");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<int>("type");
        QTest::newRow("a document in its folder") << "1234"
                                                  << "/f/1234/Manual.pdf" << 3;
        QTest::newRow("a name in Cyrillic") << "77"
                                            << "/f/77/Руководство по монтажу.pdf" << 2;
        QTest::newRow("a fid in Cyrillic") << "б12"
                                           << "/f/б12/схема.png" << 3;
        QTest::newRow("percent-escapes kept") << "5"
                                              << "/f/5/My%20Manual.pdf" << 3;
        // "/f/12" is the beginning of "/f/123/x.pdf", so matching the fid without the closing
        // slash would cut the name in the wrong place.
        QTest::newRow("another fid's folder") << "12"
                                              << "/f/123/x.pdf" << 3;
        // Nothing is left of the name after the shared folder part, and an empty remainder must
        // still give the folder back.
        QTest::newRow("its folder alone") << "12"
                                          << "/f/12/" << 3;
        QTest::newRow("the installer") << "0"
                                       << "/f/rest/nevk-app.exe" << 4;
    }
    void entriesKeepTheirNames() {
        QFETCH(QString, fid);
        QFETCH(QString, filename);
        QFETCH(int, type);
        FileManager manager;
        manager.addToQueue(fid, filename, type);
        // The entry is compared as a whole list, so fid, name and type must come back together and
        // in this order.
        QCOMPARE(manager.queue().value(fid).toList(), QVariantList({fid, filename, type}));
    }

    void catalogueAndInstallerShareFidZero() {
        FileManager manager;
        manager.updateApp();
        // The installer holds fid 0 already, so the archive is dropped under the rule of one entry
        // per fid. Which of the two wins depends on the order of the calls.
        manager.addToQueue("0", "/f/rest/db.zip", manager.typeCatalogue);
        QCOMPARE(manager.queue().value("0").toList(), QVariantList({"0", "/f/rest/nevk-app.exe", 4}));
        // updateApp() makes its entry the current one at once, unlike addToQueue(), which leaves
        // currentItem() empty.
        QCOMPARE(manager.currentItem(), QVariantList({"0", "/f/rest/nevk-app.exe", 4}));
        manager.stopLoadFiles();
        QVERIFY(manager.queue().isEmpty());
    }

    void checkExecuteOnAnEmptyQueue() {
        FileManager manager;
        QVERIFY(!manager.checkExecute());
        // The worker's list must be empty too: returning false is not enough if something had been
        // handed over.
        QVERIFY(manager.downloader()->downloadList.isEmpty());
    }
};

NEVK_TEST_MAIN(TestDownloadPaths)
#include "tst_downloadpaths.moc"
