// ctest-labels: network
// Downloads against the development catalogue server: the worker's files and failures, the
// queue's order, status texts and finished signals, documents opened after their download, the
// bulk download, and completions arriving inside the queue's own reachability tests.
#include "app/settings.h"
#include "desktopcapture.h"
#include "download/downloadprogress.h"
#include "download/filedownloader.h"
#include "messagecapture.h"
#include "scriptedserver.h"
#include "servertesthelpers.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/reachability.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Runs downloads against a local catalogue server and compares the stored files byte for byte with
// the files it serves. The first tests drive FileDownloader alone through the download() helper;
// the later ones go through FileManager, where entries are queued, checkExecute() starts them, and
// signals report the end of a custom or a bulk download. Server behaviours such as slow answers or
// dropped connections are set before the transfer begins. The order of events matters as much as
// the files, so many tests record status texts, log lines and requests and compare them
// afterwards. The server is shared, and init() restores its state before each test.
const QString kPdf = "/f/2005/pasport-kabel-kanal.pdf";
const QString kPng = "/f/1001/va-101.png";
const QString kPng2 = "/f/1002/va-201.png";

// Writes through a temporary QSettings, which saves the value when it is destroyed at the end of
// the function. Call it before the file is opened, as the tests below do.
void setMode(int typeLoadFiles) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    settings.setValue("typeLoadFiles", typeLoadFiles);
}

// Files in the directory that are not the given ones (temporary files left behind).
QStringList strays(const QString &directory, const QStringList &expected) {
    // Hidden files are included because a temporary file may have a name starting with a dot. A
    // folder that does not exist gives an empty list.
    QStringList found = QDir(directory).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : expected) {
        found.removeAll(name);
    }
    return found;
}

// The status text for n entries left.
QString queueStatus(int n) {
    // The number is shown from two entries up: 3 gives the text with "осталось 3", 1 the bare
    // text, and 0 the finished text.
    return n > 1    ? QString("Загрузка файлов (осталось %1)").arg(n)
           : n == 1 ? QString("Загрузка файлов")
                    : QString("Загрузка файлов завершена");
}

}  // namespace

class TestDownloadServer : public QObject {
    Q_OBJECT
private:
    // One server serves the whole class, since starting it for each row would be slow. A behaviour
    // set in one test must not reach the next, hence the fresh start in init().
    CatalogueServer m_server;

    // The paths begin with a slash and the tree is the server's root folder, so the two are simply
    // joined.
    QString served(const QString &path) const { return m_server.tree() + path; }

    // Runs one URL through a fresh worker; returns the number of downloadFinish() signals.
    int download(const QString &path) {
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        QSignalSpy finished(&downloader, &FileDownloader::downloadFinish);
        downloader.downloadList << m_server.origin() + path;
        // execute() is put off until the event loop runs inside wait(). Called directly, it could
        // send the signal before the waiting began, and wait() would then sit out its full time.
        QTimer::singleShot(0, &downloader, &FileDownloader::execute);
        // No signal within 20 seconds gives 0, which callers expecting 1 report as a failure.
        if (!finished.wait(20000)) {
            return 0;
        }
        // The finish signal must come with the worker's bookkeeping already emptied. A leftover
        // entry or reply gives -1, so it cannot pass as a good count.
        if (!downloader.downloadList.isEmpty() || !downloader.activeReplies.isEmpty()) {
            return -1;
        }
        return finished.count();
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        // lastError() is shown on failure, because without a server the rest of the class has
        // nothing to test.
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    }
    void init() { ServerTest::freshStart(m_server); }

    void downloadsAndOverwrites() {
        // An existing file at the target makes this a test of replacing as well as of downloading.
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, "an older copy"));
        MessageCapture log;
        QCOMPARE(download(kPdf), 1);
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), SyncTest::readAll(served(kPdf)));
        QVERIFY(log.contains("Start download " + m_server.origin() + kPdf));
        QVERIFY(log.contains("Download of " + m_server.origin() + kPdf + " succeeded (saved to " + dataDirectory() +
                             kPdf.mid(1) + ")"));
        // A temporary file used for the transfer must be gone once the final file is in place.
        QCOMPARE(strays(dataDirectory() + "f/2005", {"pasport-kabel-kanal.pdf"}), QStringList());
        // The stored copy has the mode of any file the program makes, not a temporary file's.
        QVERIFY(SyncTest::writeFile(dataDirectory() + "ordinary.txt", "x"));
        // Temporary files are commonly created readable by their owner alone. Comparing with a
        // file written the ordinary way avoids assuming a particular umask.
        QCOMPARE(QFileInfo(dataDirectory() + kPdf).permissions(),
                 QFileInfo(dataDirectory() + "ordinary.txt").permissions());
    }

    void percentEscapesAreDecoded() {
        // %2D is an encoded hyphen, so the decoded name is that of kPdf and the file has to land
        // there and not under the escaped spelling.
        QCOMPARE(download("/f/2005/pasport%2Dkabel%2Dkanal.pdf"), 1);
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), SyncTest::readAll(served(kPdf)));
    }

    // Failures leave the previous copy as it was and no partial file beside it.
    void failuresKeepThePreviousCopy_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("404") << "http-status"
                             << "404"
                             << "Download of ";
        QTest::newRow("500") << "http-status"
                             << "500"
                             << "Download of ";
        QTest::newRow("dropped connection") << "drop-file"
                                            << "5000"
                                            << "Download of ";
        QTest::newRow("untrusted certificate") << "untrusted"
                                               << ""
                                               << "SSL error: ";
        QTest::newRow("folder not writable") << "read-only"
                                             << ""
                                             << "Could not open ";
    }
    void failuresKeepThePreviousCopy() {
        QFETCH(QString, behaviour);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        if (behaviour == "read-only") {
        } else if (behaviour == "untrusted") {
            // The value is written straight into the override file and synced before reload(),
            // because reload() reads the file and not this object.
            QSettings ini(DeploymentSettings::instance().overrideFile(), QSettings::IniFormat);
            ini.setValue("server/caCertificates", "");
            ini.sync();
            DeploymentSettings::reload();
            QVERIFY(DeploymentSettings::instance().caCertificates().isEmpty());
        } else {
            QVERIFY(m_server.setBehaviour(behaviour, value));
        }
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, "the previous copy"));
        std::unique_ptr<SyncTest::ReadOnlyDirectory> readOnly;
        // The folder is closed to writing after the previous copy has been stored in it; the other
        // way round, that copy could not be written.
        if (behaviour == "read-only") {
            readOnly = std::make_unique<SyncTest::ReadOnlyDirectory>(dataDirectory() + "f/2005");
            // A user such as root may write despite the permissions. The failure cannot be
            // provoked then, so the row is skipped and not reported as passed or failed.
            if (!readOnly->isReadOnly()) {
                QSKIP("this file system lets this user write into any directory");
            }
        }
        MessageCapture log;
        // A failed download ends with exactly one finish signal too. A queue waiting for that
        // signal would otherwise stop at the first failure.
        QCOMPARE(download(kPdf), 1);
        readOnly.reset();
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), QByteArray("the previous copy"));
        QCOMPARE(strays(dataDirectory() + "f/2005", {"pasport-kabel-kanal.pdf"}), QStringList());
        // The expected line differs by cause, so this shows that the row failed for its own reason
        // and not for another one.
        QVERIFY(!log.startingWith(logged).isEmpty());
        QVERIFY(log.startingWith("Download of " + m_server.origin() + kPdf + " succeeded").isEmpty());
    }

    // However the server frames a body, the file is stored whole; a body that is not the file
    // as it is, or that stops moving for the transfer timeout, leaves the previous copy.
    void framings_data() {
        QTest::addColumn<QStringList>("behaviours");
        QTest::addColumn<bool>("stored");
        // The rows with true differ just in how the end of the body is marked. The rows with false
        // must leave the old copy, although some of them bring a complete answer from the server.
        QTest::newRow("Content-Length") << QStringList() << true;
        QTest::newRow("chunked") << QStringList{"framing=chunked"} << true;
        QTest::newRow("Connection: close") << QStringList{"framing=close"} << true;
        QTest::newRow("gzip sent unasked") << QStringList{"content-encoding=gzip"} << false;
        // The target of the redirect is a real file on the server. Following it would store a
        // picture under the name of the PDF.
        QTest::newRow("redirect") << QStringList{"redirect=/f/1002/va-201.png"} << false;
        QTest::newRow("stalled body") << QStringList{"stall=5000"} << false;
    }
    void framings() {
        QFETCH(QStringList, behaviours);
        QFETCH(bool, stored);
        // Set before the worker exists, so the short timeout applies to this transfer.
        ServerTest::setDeploymentValue("server/transferTimeoutMs", 1500);
        for (const QString &behaviour : behaviours) {
            // Splits at the first equals sign: "framing=chunked" becomes the name "framing" and
            // the value "chunked", and anything after a further sign stays in the value.
            QVERIFY(m_server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
        }
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, "the previous copy"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(download(kPdf), 1);
        // The limit is 4500 ms: the timeout of 1500 and three seconds of slack for a busy machine.
        QVERIFY2(clock.elapsed() < 1500 + 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf),
                 stored ? SyncTest::readAll(served(kPdf)) : QByteArray("the previous copy"));
        QCOMPARE(strays(dataDirectory() + "f/2005", {"pasport-kabel-kanal.pdf"}), QStringList());
    }

    // A server that answers garbage, closes at once or never answers: the download ends within
    // the transfer timeout (plus 3 s) with a failure line, and the previous copy stays.
    void badServers_data() {
        // The rows combine what is sent with how the connection ends. "Hold" is the harder case,
        // because no close tells the client to give up and the timeout has to do it.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("end");  // ScriptedServer::End; -1: nothing listens
        QTest::newRow("garbage, then close")
            << QByteArray("\x16\x03 this is not HTTP at all\r\n\r\n\x01\x02", 36) << int(ScriptedServer::End::Close);
        QTest::newRow("garbage, connection held")
            << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << int(ScriptedServer::End::Hold);
        // The status says 200 but the header block is never finished, so success must not be
        // concluded from the first line.
        QTest::newRow("a status line and nothing more")
            << QByteArray("HTTP/1.1 200 OK\r\n") << int(ScriptedServer::End::Hold);
        QTest::newRow("closes at once") << QByteArray() << int(ScriptedServer::End::Close);
        QTest::newRow("closes at once, with close_notify") << QByteArray() << int(ScriptedServer::End::CloseNotify);
        QTest::newRow("never answers") << QByteArray() << int(ScriptedServer::End::Hold);
        QTest::newRow("nothing listens on the port") << QByteArray() << -1;
        QTest::newRow("a head without an end, then silence")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-Long: ") << int(ScriptedServer::End::Hold);
    }
    void badServers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, end);
        constexpr int kTimeoutMs = 1500;
        ServerTest::setDeploymentValue("server/transferTimeoutMs", kTimeoutMs);
        ScriptedServer bad;
        // The catalogue server's own certificate and key are used, so the TLS handshake goes
        // through as it does there and the bad answer is what the client meets.
        QVERIFY(bad.start(m_server.serverCertificateFile(), m_server.serverKeyFile()));
        // The script captures the row's data by reference, which holds because they live in the
        // same function as the server and longer than it.
        bad.setScript([&](const QByteArray &, const QByteArray &) {
            return ScriptedServer::Answer{{ScriptedServer::Piece{answer, 0}}, ScriptedServer::End(end)};
        });
        // Read before the possible close() below, while the server still has its port.
        const QString origin = bad.origin();
        if (end < 0) {
            bad.close();  // the connection is refused
        }
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, "the previous copy"));
        FileDownloader downloader;
        downloader.saveFilePath = dataDirectory();
        QSignalSpy finished(&downloader, &FileDownloader::downloadFinish);
        MessageCapture log;
        QElapsedTimer clock;
        clock.start();
        // The worker gets the URL directly here, past downloadList. The waiting may start after
        // the call because the answer needs the event loop.
        downloader.download(QUrl(origin + kPdf));
        QVERIFY(finished.wait(kTimeoutMs + 3000));
        QVERIFY2(clock.elapsed() < kTimeoutMs + 3000, qPrintable(QString::number(clock.elapsed())));
        // One failure must not be reported twice, for example once for the timeout and again for
        // the aborted reply.
        QCOMPARE(finished.count(), 1);
        // The finish signal has the same form for success and failure; lastSucceeded() is what
        // tells them apart.
        QVERIFY(!downloader.lastSucceeded());
        QCOMPARE(log.startingWith("Download of " + origin + kPdf + " failed: ").size(), 1);
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), QByteArray("the previous copy"));
        QCOMPARE(strays(dataDirectory() + "f/2005", {"pasport-kabel-kanal.pdf"}), QStringList());
    }

    void notFoundWritesNothing() {
        MessageCapture log;
        QCOMPARE(download("/f/9999/missing.pdf"), 1);
        // The folder is missing as well as the file, so a 404 leaves no empty folders for
        // documents that do not exist.
        QVERIFY(!QFileInfo::exists(dataDirectory() + "f/9999"));
        QCOMPARE(log.startingWith("Download of " + m_server.origin() + "/f/9999/missing.pdf failed: ").size(), 1);
    }

    // One at a time, the order and the status texts of each step are exactly these.
    void queueStatusForThreeFiles() {
        ServerTest::setDeploymentValue("server/parallelDownloads", 1);
        FileManager manager;
        QStringList statuses;
        connect(&manager, &FileManager::statusChanged, this, [&] { statuses << manager.getStatus(); });
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        // Added in the reverse of the order they will run: the fids sort as text, "100", "25",
        // "3", so the PDF goes first although it was queued last.
        manager.addToQueue("3", kPng2);
        manager.addToQueue("25", kPng);
        manager.addToQueue("100", kPdf);
        QVERIFY(manager.checkExecute());
        // The answer is true while work is left, not just when this call has started something.
        QVERIFY(manager.checkExecute());  // during a download: starts nothing
        QTRY_COMPARE(custom.count(), 1);
        QCOMPARE(all.count(), 0);
        // Three texts come from queueing, as the count rises from 1 to 3, and three from the ends
        // of the downloads, as it falls from 2 to 0. An extra or missing signal changes the list.
        QCOMPARE(statuses,
                 QStringList({"Загрузка файлов", "Загрузка файлов (осталось 2)", "Загрузка файлов (осталось 3)",
                              "Загрузка файлов (осталось 2)", "Загрузка файлов", "Загрузка файлов завершена"}));
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET " + kPdf, "GET " + kPng, "GET " + kPng2}));
        for (const QString &path : {kPdf, kPng, kPng2}) {
            QCOMPARE(SyncTest::readAll(dataDirectory() + path), SyncTest::readAll(served(path)));
        }
        QVERIFY(manager.queue().isEmpty());
        // After the last entry both the queue and the current item are empty, and checkExecute()
        // turns to false; timers use that answer to stop.
        QVERIFY(manager.currentItem().isEmpty());
        QVERIFY(!manager.checkExecute());
    }

    void nextLoadFileWhenIdleStartsTheFirst() {
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.addToQueue("7", kPng);
        // With nothing in progress there is no entry to finish, so the call goes straight on to
        // starting the first one.
        manager.nextLoadFile();
        QCOMPARE(manager.currentItem(), QVariantList({"7", kPng, 3}));
        QTRY_COMPARE(custom.count(), 1);
        QVERIFY(QFileInfo::exists(dataDirectory() + kPng));
    }

    // Mode 0 opens the local copy or reports it missing, 1 downloads a missing one first, and 2
    // opens the server's URL whether or not a copy exists. An unknown mode behaves like 0.
    void openFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("opened");  // "local", "server" or "" (file not found)
        QTest::addColumn<bool>("queued");
        QTest::newRow("local only, present") << 0 << true << "local" << false;
        QTest::newRow("local only, missing") << 0 << false << "" << false;
        QTest::newRow("download, present") << 1 << true << "local" << false;
        QTest::newRow("download, missing") << 1 << false << "local" << true;
        QTest::newRow("server, present") << 2 << true << "server" << false;
        QTest::newRow("server, missing") << 2 << false << "server" << false;
        QTest::newRow("unknown mode, missing") << 7 << false << "" << false;
    }
    void openFile() {
        QFETCH(int, mode);
        QFETCH(bool, present);
        QFETCH(QString, opened);
        QFETCH(bool, queued);
        setMode(mode);
        if (present) {
            QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, SyncTest::readAll(served(kPdf))));
        }
        DesktopCapture desktop;
        // Installed before the manager is used, so an open request is recorded here and no viewer
        // is started.
        desktop.install();
        FileManager manager;
        QSignalSpy notFound(&manager, &FileManager::fileNotFoundOnDisk);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.openFile("2005", kPdf);
        QVERIFY(log.contains("Attempt open file: " + kPdf));
        QCOMPARE(manager.queue().contains("2005"), queued);
        if (queued) {
            // A missing document is just queued at first; opening it now would show a file that is
            // not there yet.
            QVERIFY(desktop.urls().isEmpty());
            QVERIFY(manager.checkExecute());
            QTRY_COMPARE(custom.count(), 1);
            QVERIFY(log.contains("Attempt open loaded file: " + kPdf));
        }
        QCOMPARE(notFound.count(), opened.isEmpty() ? 1 : 0);
        if (opened.isEmpty()) {
            QVERIFY(desktop.urls().isEmpty());
            return;
        }
        QCOMPARE(desktop.count(), 1);
        // The data directory ends in a slash and kPdf begins with one. cleanPath() removes the
        // doubled slash so that the URLs can be equal.
        const QUrl expected = opened == "server" ? QUrl(m_server.origin() + kPdf)
                                                 : QUrl::fromLocalFile(QDir::cleanPath(dataDirectory() + kPdf));
        QCOMPARE(QUrl::fromEncoded(desktop.lastUrl().toUtf8()), expected);
        if (opened == "local") {
            // The file is read through the very URL that was opened, which shows that it leads to
            // the complete document and not just to the expected name.
            QCOMPARE(SyncTest::readAll(QUrl::fromEncoded(desktop.lastUrl().toUtf8()).toLocalFile()),
                     SyncTest::readAll(served(kPdf)));
        }
    }

    void documentOpenedAfterAFailedDownloadToo() {
        setMode(1);
        // The 404 comes for the document itself, so the queue entry ends without a file.
        QVERIFY(m_server.setBehaviour("http-status", "404"));
        DesktopCapture desktop;
        desktop.install();
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.openFile("2005", kPdf);
        QVERIFY(manager.checkExecute());
        QTRY_COMPARE(custom.count(), 1);
        // The end of the download triggers the opening, not its success: the URL of the local
        // place is opened once although the file does not exist. Whoever handles that URL has to
        // cope with this.
        QCOMPARE(
            desktop.urls(),
            QStringList{QString::fromUtf8(QUrl::fromLocalFile(QDir::cleanPath(dataDirectory() + kPdf)).toEncoded())});
        QVERIFY(!QFileInfo::exists(dataDirectory() + kPdf));
    }

    void unsafeNamesAreMissingFiles_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("local only") << 0;
        QTest::newRow("download") << 1;
        QTest::newRow("server") << 2;
    }
    void unsafeNamesAreMissingFiles() {
        QFETCH(int, mode);
        setMode(mode);
        DesktopCapture desktop;
        desktop.install();
        FileManager manager;
        QSignalSpy notFound(&manager, &FileManager::fileNotFoundOnDisk);
        // The names are tried in each mode because the modes take different ways: even in server
        // mode a refused name must not become a URL.
        for (const QString &name :
             {QString("/../../home/x.pdf"), QString("@evil.example/x.pdf"), QString("/f/%2e%2e/%2e%2e/%2e%2e/x.pdf")}) {
            manager.openFile("1", name);
            QVERIFY(!manager.fileExists(name));
        }
        // A refused name is reported as an ordinary missing file, once per name, and leaves
        // nothing queued or opened.
        QCOMPARE(notFound.count(), 3);
        QVERIFY(desktop.urls().isEmpty());
        QVERIFY(manager.queue().isEmpty());
    }

    void bulkDownload() {
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        // The size differs from the served file on purpose. The bulk download goes by whether a
        // file is there, so this document is left out and its contents must survive.
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPdf, "present, even of another size"));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        manager.loadAllFiles();
        QVERIFY(log.contains("Start download all files!!!"));
        QVERIFY(manager.loadAllActive());
        // The catalogue has 15 documents and one is present, which leaves 14.
        QCOMPARE(manager.queue().size(), 14);
        QVERIFY(!manager.queue().contains("2005"));
        QTimer loader;  // the main form's file loader timer
        connect(&loader, &QTimer::timeout, &manager, [&] {
            // checkExecute() returns false once nothing is queued, and the timer then stops
            // itself.
            if (!manager.checkExecute()) {
                loader.stop();
            }
        });
        loader.start(20);
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, 30000);
        // The end of a bulk download is reported by its own signal; the one for single files must
        // stay silent.
        QCOMPARE(custom.count(), 0);
        QVERIFY(!manager.loadAllActive());
        QCOMPARE(ServerTest::requests(m_server, "GET /f/").size(), 14);
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), QByteArray("present, even of another size"));
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPng), SyncTest::readAll(served(kPng)));
    }

    // A catalogue row whose URL is not its own document's place is not fetched: whatever the
    // server answers there, the basket, app.ini, the catalogue in use and the logs stay.
    void bulkDownloadKeepsToTheDocumentArea() {
        // The path is worked out by the same functions the program uses, so the row below aims at
        // the file the program would really open.
        const QString basket = OfflineStorage::databasePath(OfflineStorage::baseName("basket"));
        QVERIFY(SyncTest::writeFile(basket, "the basket"));
        QVERIFY(SyncTest::writeFile(logsDirectory() + "2016-01-01.log", "the log"));
        const QString made = appDirectory() + "/hostile.sqlite";
        const QString current = OfflineStorage::baseName("0database01.01.2016");
        // Five of the six rows aim elsewhere: the basket, app.ini, the catalogue in use, a log,
        // and for 1008 the folder of document 1009. The last one shows that lying inside the area
        // is not enough, as the folder must belong to the row's own fid.
        QVERIFY(SyncTest::makeDatabase(
            made, {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('01.01.2016')",
                   "CREATE TABLE files (file_id INTEGER, url TEXT, filename TEXT, size INTEGER)",
                   "INSERT INTO files VALUES (1001, '/Databases/" + OfflineStorage::baseName("basket") +
                       ".sqlite', 'va-101.png', 10)",
                   "INSERT INTO files VALUES (1002, '/Databases/app.ini', 'va-201.png', 10)",
                   "INSERT INTO files VALUES (1003, '/Databases/" + current + ".sqlite', '123456-front.png', 10)",
                   "INSERT INTO files VALUES (1004, '/logs/2016-01-01.log', '2016-01-01.log', 10)",
                   "INSERT INTO files VALUES (1008, '/f/1009/shchit.png', 'uzo.png', 10)",
                   "INSERT INTO files VALUES (1005, '/f/1005/mira.png', 'mira.png', 10)"}));
        QVERIFY(installCatalogueFile(made, "0database01.01.2016"));
        // The contents are recorded after the catalogue is installed, since installing may change
        // these files itself.
        const QByteArray catalogue = SyncTest::readAll(OfflineStorage::databasePath(current));
        const QByteArray settings = SyncTest::readAll(Settings::filePath());
        // The server now answers the odd paths as well. Without that a wrong request would end in
        // a 404 and leave the files unharmed, hiding the mistake.
        QVERIFY(m_server.setBehaviour("catch-all", "the server's bytes"));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        MessageCapture log;
        manager.loadAllFiles();
        QCOMPARE(log.startingWith("Refused file row (download all): ").size(), 5);
        QCOMPARE(manager.queue().keys(), QStringList{"1005"});
        QVERIFY(manager.checkExecute());
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, 30000);
        // The request log is the stronger proof: the refused rows were not even asked for.
        QCOMPARE(ServerTest::requests(m_server, "GET "), QStringList{"GET /f/1005/mira.png"});
        QCOMPARE(SyncTest::readAll(basket), QByteArray("the basket"));
        QCOMPARE(SyncTest::readAll(Settings::filePath()), settings);
        QCOMPARE(SyncTest::readAll(OfflineStorage::databasePath(current)), catalogue);
        QCOMPARE(SyncTest::readAll(logsDirectory() + "2016-01-01.log"), QByteArray("the log"));
        QCOMPARE(SyncTest::readAll(dataDirectory() + "f/1005/mira.png"), SyncTest::readAll(served("/f/1005/mira.png")));
    }

    // A document whose name carries percent-escapes opens from where its download was stored.
    void escapedDocumentOpensAfterItsDownload() {
        setMode(1);
        DesktopCapture desktop;
        desktop.install();
        FileManager manager;
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        // The queue keeps the name with its escapes while the worker stores the file under the
        // decoded one. Opening has to decode in the same way or it would look for a file that is
        // not there.
        manager.openFile("2005", "/f/2005/pasport%2Dkabel%2Dkanal.pdf");
        QVERIFY(manager.checkExecute());
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 30000);
        QCOMPARE(desktop.count(), 1);
        QCOMPARE(QUrl::fromEncoded(desktop.lastUrl().toUtf8()),
                 QUrl::fromLocalFile(QDir::cleanPath(dataDirectory() + kPdf)));
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), SyncTest::readAll(served(kPdf)));
    }

    void bulkDownloadSkipsEmptyRowsAndStartsNothing() {
        const QString made = appDirectory() + "/sizes.sqlite";
        QFile::remove(made);
        // The first row has size 0 and is left out, while the second is queued. Neither file
        // exists locally, so the size is what separates them.
        QVERIFY(SyncTest::makeCatalogue(made, "01.01.2016", {{"1001", "va-101.png", 0}, {"1002", "va-201.png", 4729}}));
        QVERIFY(installCatalogueFile(made, "x"));
        FileManager manager;
        manager.loadAllFiles();
        QCOMPARE(manager.queue().keys(), QStringList{"1002"});
        // loadAllFiles() fills the queue; the first download waits for checkExecute() or another
        // starting call.
        QVERIFY(manager.currentItem().isEmpty());
    }

    void bulkDownloadWithEverythingPresent() {
        const QString made = appDirectory() + "/present.sqlite";
        QFile::remove(made);
        QVERIFY(SyncTest::makeCatalogue(made, "01.01.2016", {{"1001", "va-101.png", 3976}}));
        QVERIFY(installCatalogueFile(made, "x"));
        // The only document of this catalogue is already stored, so the bulk download finds
        // nothing to queue.
        QVERIFY(SyncTest::writeFile(dataDirectory() + kPng, SyncTest::readAll(served(kPng))));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        manager.loadAllFiles();
        QVERIFY(manager.queue().isEmpty());
        QCOMPARE(all.count(), 0);
        // The bulk state stays on without an entry and without a signal. Code that waits for the
        // end of a bulk download must not count on the signal coming in this case.
        QVERIFY(manager.loadAllActive());
        // The next time the queue runs empty, the bulk download counts as finished.
        manager.addToQueue("1002", kPng2);
        QVERIFY(manager.checkExecute());
        QTRY_COMPARE(all.count(), 1);
    }

    // With slow reachability tests, each queued file is downloaded inside the test of the next
    // one: the queue runs empty again and again while the bulk download is still queueing.
    void bulkDownloadEndsOnceWhenFilesArriveWhileQueueing_data() {
        QTest::addColumn<bool>("stopWhileQueueing");
        QTest::newRow("to the end") << false;
        QTest::newRow("stopped while queueing") << true;
    }
    void bulkDownloadEndsOnceWhenFilesArriveWhileQueueing() {
        QFETCH(bool, stopWhileQueueing);
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        // The last argument is 1 here and 10000 in the test that expects few reachability
        // requests, so this setting makes the queue ask the server again and again.
        ServerTest::useServer(m_server, 5000, 1);
        QVERIFY(m_server.setBehaviour("slow", "100"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/reachability"));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        QTimer loader;
        // A short interval gives checkExecute() many chances to run while a reachability test is
        // still waiting for its answer.
        connect(&loader, &QTimer::timeout, &manager, [&] { manager.checkExecute(); });
        loader.start(5);
        int added = 0;
        connect(&manager, &FileManager::statusChanged, this, [&] {
            // The finished text begins with the same words, so it is ruled out before the counter
            // is raised. The conditions are evaluated from the left, so the fourth status about
            // remaining files triggers the stop.
            if (manager.getStatus().startsWith("Загрузка файлов") &&
                manager.getStatus() != "Загрузка файлов завершена" && ++added == 4 && stopWhileQueueing) {
                manager.stopLoadFiles();  // the user's click, handled inside a reachability test
            }
        });
        // How many documents were stored when the bulk download was reported ended. All of them
        // may arrive while the bulk download is still queueing (on a busy machine): then its end
        // is reported before loadAllFiles() returns, and only then.
        int storedAtEnd = -1;
        connect(&manager, &FileManager::loadAllFilesFinished, this, [&] {
            // The first signal alone takes the count. A later one would overwrite the evidence of
            // when the end was reported.
            if (storedAtEnd < 0) {
                int stored = 0;
                for (QDirIterator it(filesDirectory(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();
                     it.next()) {
                    ++stored;
                }
                storedAtEnd = stored;
            }
        });
        manager.loadAllFiles();
        if (stopWhileQueueing) {
            // stopLoadFiles() reports the end while loadAllFiles() is still running further up the
            // stack, so the signal has already come when that call returns.
            QCOMPARE(all.count(), 1);
        } else if (all.count() != 0) {
            QCOMPARE(all.count(), 1);
            QCOMPARE(storedAtEnd, 15);
        }
        QTRY_VERIFY_WITH_TIMEOUT(manager.queue().isEmpty() && manager.currentItem().isEmpty(), 30000);
        QTRY_COMPARE(all.count(), 1);
        loader.stop();
        const int fetched = ServerTest::requests(m_server, "GET /f/").size();
        if (stopWhileQueueing) {
            // The exact number depends on timing; fewer than the full 15 is what shows that the
            // stop took effect.
            QVERIFY2(fetched < 15, qPrintable(QString::number(fetched)));
        } else {
            QCOMPARE(fetched, 15);
            QCOMPARE(storedAtEnd, 15);
            QCOMPARE(custom.count(), 0);
        }
        // Checked again after everything has come to rest, so a late second signal is caught in
        // both rows.
        QCOMPARE(all.count(), 1);
        QVERIFY(!manager.loadAllActive());
    }

    // A catalogue of many documents is queued a slice at a time between events; no download
    // starts before the whole list is queued, so the first one fetched is the smallest fid, and
    // a stop while queueing ends it.
    void largeBulkDownloadIsQueuedBetweenEvents_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("stopWhileQueueing");
        QTest::newRow("to the end") << 5000 << false;
        QTest::newRow("stopped while queueing") << 5000 << true;
        // More rows than the list's reader keeps judged for the window at a time: it waits for
        // the window to take them, and a stop must end that wait.
        QTest::newRow("a long list, to the end") << 30000 << false;
        QTest::newRow("a long list, stopped while queueing") << 30000 << true;
    }
    void largeBulkDownloadIsQueuedBetweenEvents() {
        QFETCH(int, rows);
        QFETCH(bool, stopWhileQueueing);
        // The recursive query counts down from 100000 plus this number to 100001, so 5000 rows get
        // the fids 105000 to 100001. They have six digits throughout, which makes their order as
        // text the same as their order as numbers.
        const int kRows = rows;
        const QString made = appDirectory() + "/many.sqlite";
        QFile::remove(made);
        // Rows in descending fid order, so the queue's order is not the rows' order.
        QVERIFY(SyncTest::makeDatabase(
            made, {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('01.01.2016')",
                   "CREATE TABLE files (file_id INTEGER, url TEXT, filename TEXT, size INTEGER)",
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i - 1 FROM n WHERE i > 100001) "
                                  "INSERT INTO files SELECT i, '/f/' || i || '/doc.pdf', 'doc.pdf', 10 FROM n")
                       .arg(100000 + kRows)}));
        QVERIFY(installCatalogueFile(made, "0database01.01.2016"));
        QVERIFY(m_server.setBehaviour("catch-all", "the server's bytes"));
        ServerTest::setDeploymentValue("server/parallelDownloads", 1);  // the first to arrive is the first started
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        MessageCapture log;
        manager.loadAllFiles();
        // Right after the call a part of the rows at most is queued; the rest follows from the
        // event loop.
        QVERIFY2(manager.queue().size() < kRows, "queued in slices");
        QVERIFY(manager.isQueueingAllFiles());
        // The call answers true, so the timer keeps running, but starts nothing: currentItem()
        // stays empty until the list is complete.
        QVERIFY(manager.checkExecute());  // the file loader timer's tick
        QVERIFY(manager.currentItem().isEmpty());
        if (stopWhileQueueing) {
            // The shorter list does not fill the reader's store, so the pause is needed for the
            // long one alone.
            if (kRows > 10000) {
                // The window stands still meanwhile: the reader judges what it may hold and waits.
                QThread::msleep(500);
            }
            manager.stopLoadFiles();
            // The end is reported by the stop itself, without waiting for the reader to finish.
            QCOMPARE(all.count(), 1);
            // Lets events run that were already waiting when the stop came. A slice among them
            // must not put entries back into the emptied queue.
            QTest::qWait(50);
            QVERIFY(manager.queue().isEmpty());
            QVERIFY(!manager.checkExecute());
            // The reader ends a little later than the stop. The queue is looked at once more after
            // that, since its last batch could still arrive.
            QTRY_VERIFY_WITH_TIMEOUT(!manager.isQueueingAllFiles(), 30000);
            QVERIFY(manager.queue().isEmpty());
            QVERIFY(ServerTest::requests(m_server, "GET /f/").isEmpty());
            return;
        }
        // Downloads start once the last row is queued; every row was queued by then.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.isQueueingAllFiles(), 120000);
        // One line a slice, giving its count, not one per file; as many reachability tests.
        QCOMPARE(log.startingWith("Add file for download: ").size(), 0);
        const QStringList slices = log.startingWith("Download all: ").filter(" files added for download, ");
        // More than one slice is needed, or the queueing would have been done in one go and the
        // window would have stood still for it.
        QVERIFY(slices.size() > 1);
        int added = 0;
        for (const QString &line : slices) {
            const QRegularExpressionMatch match =
                QRegularExpression("^Download all: (\\d+) files added for download, (\\d+) in the queue$").match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            added += match.captured(1).toInt();
            // The second number in a line is the queue's size. It equals the running sum just as
            // long as no entry leaves the queue, so this also proves that no download ended during
            // the queueing.
            QCOMPARE(match.captured(2).toInt(), added);
        }
        QCOMPARE(added, kRows);
        const QStringList ends = log.startingWith("Download all: queueing ended after ");
        QCOMPARE(ends.size(), 1);
        QVERIFY2(ends.first().endsWith(QStringLiteral(" ms, %1 in the queue").arg(kRows)), qPrintable(ends.first()));
        // Counted up to the queueing's end: the downloads that start then test it again each.
        const QStringList messages = log.messages();
        // Finds the position of the line that marks the end of the queueing; the messages before
        // it belong to the queueing alone.
        const int end =
            int(std::find_if(messages.cbegin(), messages.cend(),
                             [](const QString &m) { return m.startsWith("Download all: queueing ended after "); }) -
                messages.cbegin());
        // One test per slice and one more is the limit. Testing for each file would give
        // thousands.
        QVERIFY(messages.mid(0, end).filter(QRegularExpression("^Check internet$")).size() <= slices.size() + 1);
        QTRY_VERIFY(!ServerTest::requests(m_server, "GET /f/").isEmpty());
        // The row with this fid is the last one in the table. Seeing it first shows that the queue
        // was complete and sorted before the first request went out.
        QCOMPARE(ServerTest::requests(m_server, "GET /f/").first(), QString("GET /f/100001/doc.pdf"));
        manager.stopLoadFiles();
        QCOMPARE(all.count(), 1);
    }

    // The window stands still for longer than the internet test's timeout while the test is
    // under way: its answer, which came meanwhile, counts, though the timer is due as well.
    void internetTestOutlivesAStall() {
        // The stall below lasts 5 * 1000 / 2 = 2500 ms, well past this timeout, so the timer is
        // certainly due when the event loop runs again.
        constexpr int kTimeoutMs = 1000;
        ServerTest::useServer(m_server, kTimeoutMs, 1);
        MessageCapture log;
        // The test is started without waiting for its result, so the request is already under way
        // when the stall begins.
        startInternetCheck();
        QElapsedTimer stall;
        stall.start();
        while (!stall.hasExpired(5 * kTimeoutMs / 2)) {
            // Sleeping blocks the thread without handling events. A wait that runs an event loop
            // would deliver the answer and spoil the case.
            QThread::msleep(10);  // the stall itself: the event loop does not run
        }
        // The waiting answer and the expired timer are both handled from here on; the answer has
        // to win.
        QVERIFY(checkInternet());
        QVERIFY(!log.contains("Reachability test timed out"));
        QCOMPARE(log.startingWith("Reachability test: the event loop stood still for ").size(), 1);
        ServerTest::useServer(m_server);
    }

    void manyQueuedFilesCostFewReachabilityTests() {
        // With the long setting one result serves many calls, so the 2000 entries may cost two
        // requests at the most.
        ServerTest::useServer(m_server, 5000, 10000);
        FileManager manager;
        for (int i = 0; i < 2000; ++i) {
            manager.addToQueue(QString::number(i), QString("/f/%1/file.pdf").arg(i));
        }
        QCOMPARE(manager.queue().size(), 2000);
        // The status gives the full count even though the tests behind it were saved.
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов (осталось 2000)"));
        QVERIFY(m_server.requestLog().count("GET /reachability") <= 2);
    }

    // One at a time: right after the stop the entry in progress is still there; its end (it is
    // cancelled) brings loadCustomFilesFinished().
    void stopDuringABulkDownload() {
        ServerTest::setDeploymentValue("server/parallelDownloads", 1);
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        QVERIFY(m_server.setBehaviour("slow", "400"));
        // The document paths are slowed down and the reachability path is not, so the stop falls
        // into a running download.
        QVERIFY(m_server.setBehaviour("slow-path", "^/f/"));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.loadAllFiles();
        QVERIFY(manager.checkExecute());
        const QVariantList inFlight = manager.currentItem();
        // Waits until the server has seen the request. A stop before that would test the
        // cancelling of something not yet sent.
        QTRY_COMPARE(ServerTest::requests(m_server, "GET /f/").size(), 1);
        manager.stopLoadFiles();
        QCOMPARE(all.count(), 1);
        QCOMPARE(custom.count(), 0);
        // The status already says finished and the queue is empty while currentItem() still holds
        // the cancelled entry. Code that needs the worker to be idle has to look at the current
        // item as well.
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов завершена"));
        QVERIFY(manager.queue().isEmpty());
        QCOMPARE(manager.currentItem(), inFlight);
        // The bulk state was ended by the stop, so the cancelled entry counts as a single download
        // and brings the other signal.
        QTRY_COMPARE(custom.count(), 1);
        QCOMPARE(all.count(), 1);
        QVERIFY(manager.currentItem().isEmpty());
        // Still one request: the end of the cancelled entry did not start the next document.
        QCOMPARE(ServerTest::requests(m_server, "GET /f/").size(), 1);
    }

    // Up to parallelDownloads at a time, started in fid order; the status texts always give the
    // entries left; files that fail (missing, cut off) are dispatched like the others while the
    // rest arrive whole.
    void severalAtOnce_data() {
        QTest::addColumn<int>("parallel");
        QTest::addColumn<QStringList>("failing");  // of the eight paths, those the server fails
        QTest::newRow("one at a time") << 1 << QStringList();
        QTest::newRow("two") << 2 << QStringList();
        QTest::newRow("six") << 6 << QStringList();
        // Two paths are missing on the server and the third is a real file whose transfer is cut
        // off, so both kinds of failure fall among good downloads.
        QTest::newRow("six, two missing and one cut off")
            << 6 << QStringList{"/f/9001/missing.pdf", "/f/9002/missing.pdf", kPdf};
    }
    void severalAtOnce() {
        QFETCH(int, parallel);
        QFETCH(QStringList, failing);
        ServerTest::setDeploymentValue("server/parallelDownloads", parallel);
        // Every answer takes a while, so the downloads overlap as far as they may.
        QVERIFY(m_server.setBehaviour("slow", "150"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/f/"));
        if (failing.contains(kPdf)) {
            QVERIFY(m_server.setBehaviour("drop-file", "3000"));
            // The anchors limit the cut to this one path, leaving the other documents whole.
            QVERIFY(m_server.setBehaviour("drop-file-path", "^" + kPdf + "$"));
        }
        QStringList paths = {
            kPng, kPng2, "/f/1003/123456-front.png", "/f/1004/123456-side.png", kPdf, "/f/2001/instrukciya-va-101.pdf"};
        paths << "/f/9001/missing.pdf"
              << "/f/9002/missing.pdf";
        FileManager manager;
        QStringList problems;
        int most = 0;
        // Called on progress and on status changes, the two moments when the number of active
        // replies is worth sampling. The highest value is kept for the check at the end.
        const auto watch = [&] {
            const int now = manager.downloader()->activeReplies.size();
            most = std::max(most, now);
            if (now > parallel) {
                problems << QString("%1 downloads at once").arg(now);
            }
        };
        connect(manager.downloader(), &FileDownloader::received, this, watch);
        connect(&manager, &FileManager::statusChanged, this, [&] {
            const QString status = manager.getStatus();
            const int n = manager.queue().size();
            const QString expected = queueStatus(n);
            if (status != expected) {
                // Collected and not checked on the spot, because a failing QCOMPARE inside a
                // lambda returns from the lambda alone and the test would go on.
                problems << status + " with " + QString::number(n) + " queued";
            }
            watch();
        });
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        MessageCapture log;
        for (int i = 0; i < paths.size(); ++i) {
            // The fids run from 10 to 17. With two digits throughout, the order as text matches
            // the order of the list, which the comparison of started paths relies on.
            manager.addToQueue(QString::number(10 + i), paths.at(i));
        }
        QVERIFY(manager.checkExecute());
        QTRY_VERIFY_WITH_TIMEOUT(manager.queue().isEmpty() && manager.currentItem().isEmpty(), 30000);
        // One signal for the whole queue, although eight entries ended and some of them failed.
        QCOMPARE(custom.count(), 1);
        QCOMPARE(manager.getStatus(), QString("Загрузка файлов завершена"));
        QCOMPARE(problems, QStringList());
        // With 6 allowed and 8 paths the peak must be 6. This catches a queue that keeps within
        // the limit by running fewer than it may; for one at a time the upper limit checked above
        // is enough.
        QVERIFY2(most == std::min(parallel, int(paths.size())) || parallel == 1, qPrintable(QString::number(most)));
        QStringList started;
        for (const QString &line : log.startingWith("Start download ")) {
            started << line.mid(QString("Start download " + m_server.origin()).size());
        }
        QCOMPARE(started, paths);  // fids 10, 11, ... in that order
        for (const QString &path : paths) {
            if (failing.contains(path)) {
                QVERIFY2(!QFileInfo::exists(dataDirectory() + path), qPrintable(path));
            } else {
                QCOMPARE(SyncTest::readAll(dataDirectory() + path), SyncTest::readAll(served(path)));
            }
            const QString folder = QFileInfo(dataDirectory() + path).absolutePath();
            // Run for the failed paths too, so a cut-off transfer may not leave a temporary file
            // in its folder.
            QCOMPARE(strays(folder, {QFileInfo(path).fileName()}), QStringList());
        }
    }

    // The installer downloads alone: queued behind documents in progress, it waits for them to
    // end, and the documents queued after it wait for it.
    void installerDownloadsAlone() {
        const QString script = appDirectory() + "/Win32/updater.sh";
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\ntrue\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(m_server.setBehaviour("slow", "150"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/f/"));
        FileManager manager;
        const QString installer = "/f/rest/nevk-app.exe";
        QStringList problems;
        const auto watch = [&] {
            const QList<QNetworkReply *> &active = manager.downloader()->activeReplies;
            for (QNetworkReply *reply : active) {
                // Looks for the installer among the active replies; a second reply beside it is a
                // breach, whichever of the two started first.
                if (reply->url().path() == installer && active.size() > 1) {
                    problems << QString("the installer with %1 others").arg(active.size() - 1);
                }
            }
        };
        connect(manager.downloader(), &FileDownloader::received, this, watch);
        connect(manager.downloader(), &FileDownloader::downloadFinish, this, watch);
        MessageCapture log;
        manager.addToQueue("11", kPng);
        manager.addToQueue("12", kPng2);
        QVERIFY(manager.checkExecute());
        QCOMPARE(manager.downloader()->activeReplies.size(), 2);
        // The installer has fid 0 and sorts before 11 and 12, but these are already running, so it
        // has to wait for both.
        manager.updateApp();
        manager.addToQueue("13", kPdf);
        QVERIFY(manager.checkExecute());
        // With six allowed there would be room for more. Document 13 is held back as well, or new
        // documents could keep the installer waiting.
        QCOMPARE(manager.downloader()->activeReplies.size(), 2);  // the installer waits
        QTRY_VERIFY_WITH_TIMEOUT(manager.queue().isEmpty() && manager.currentItem().isEmpty(), 30000);
        QCOMPARE(problems, QStringList());
        QStringList started;
        for (const QString &line : log.startingWith("Start download ")) {
            started << line.mid(QString("Start download " + m_server.origin()).size());
        }
        // The installer comes before the last document although both were waiting together.
        QCOMPARE(started, QStringList({kPng, kPng2, installer, kPdf}));
        const int installerEnd = log.indexOf("Download of " + m_server.origin() + installer + " succeeded (saved to " +
                                             dataDirectory() + installer.mid(1) + ")");
        QVERIFY(installerEnd >= 0);
        // The order of starts does not show that the installer had finished. The place of its
        // success line in the log does.
        QVERIFY(log.indexOf("Start download " + m_server.origin() + kPdf) > installerEnd);
        QCOMPARE(SyncTest::readAll(dataDirectory() + kPdf), SyncTest::readAll(served(kPdf)));
    }

    // The stop button and the status bar's cross stop every download of a bulk download at
    // once: the finished signal comes once, and each document is whole or absent.
    void stopWithSixInFlight_data() {
        QTest::addColumn<bool>("cross");
        QTest::newRow("stop button") << false;
        QTest::newRow("cross") << true;
    }
    void stopWithSixInFlight() {
        QFETCH(bool, cross);
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        // Bodies that take seconds: the stop comes while all six are moving.
        QVERIFY(m_server.setBehaviour("rate", "1000"));
        FileManager manager;
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.loadAllFiles();
        // Remembered so that the later checks can tell whether an entry has ended in the meantime.
        const int queued = manager.queue().size();
        QVERIFY(manager.checkExecute());
        // checkExecute() fills the free places in one call: six is the default of
        // parallelDownloads.
        QCOMPARE(manager.downloader()->activeReplies.size(), 6);
        QTRY_COMPARE(ServerTest::requests(m_server, "GET /f/").size(), 6);
        // The figures add the bytes of every file under way: a kilobyte or more of each of the
        // six before any has ended.
        const auto *progress = qobject_cast<DownloadProgress *>(manager.transfer());
        QVERIFY(progress);
        // A request seen by the server may not have delivered anything yet. Waiting for 1024 bytes
        // of each reply makes sure that the stop interrupts real transfers.
        QTRY_VERIFY(
            std::all_of(manager.downloader()->activeReplies.cbegin(), manager.downloader()->activeReplies.cend(),
                        [&](QNetworkReply *reply) { return manager.downloader()->heldBytes(reply->url()) >= 1024; }));
        // The catalogue's sizes are those of the served files.
        const qint64 queuedBytes = [&] {
            qint64 bytes = 0;
            for (QDirIterator it(m_server.tree() + "/f", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString file = it.next();
                // The "rest" folder holds the archive and the installer, which are not documents
                // of the catalogue and would make the total too large.
                if (!file.contains("/f/rest/")) {
                    bytes += QFileInfo(file).size();
                }
            }
            return bytes;
        }();
        // The fraction times the total gives back the bytes received: six files of 1024 make 6144,
        // and one is taken off for rounding. The queue's size must be unchanged, or finished files
        // would be part of the figure.
        QTRY_VERIFY2(manager.queue().size() == queued && progress->fraction() * queuedBytes >= 6 * 1024 - 1,
                     qPrintable(progress->text()));
        QElapsedTimer clock;
        clock.start();
        if (cross) {
            // The cross goes through another method than the button, but the expectations below
            // are the same for both.
            manager.cancelTransfer();
        } else {
            manager.stopLoadFiles();
        }
        // Checked without waiting: the signal and the emptied queue must be there when the call
        // returns, while the cancelled replies may take a moment longer.
        QCOMPARE(all.count(), 1);
        QVERIFY(manager.queue().isEmpty());
        QTRY_VERIFY(manager.currentItem().isEmpty() && manager.downloader()->activeReplies.isEmpty());
        // At the slowed rate the bodies need longer than this, so a stop that let the transfers
        // run out would be noticed.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(custom.count(), 1);
        QCOMPARE(all.count(), 1);
        QCOMPARE(ServerTest::requests(m_server, "GET /f/").size(), 6);
        for (QDirIterator it(filesDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            // Whatever is on disk must equal the served file. Hidden files are listed too, so a
            // partial file left under a temporary name fails the comparison.
            QCOMPARE(SyncTest::readAll(path),
                     SyncTest::readAll(served("/f/" + QDir(filesDirectory()).relativeFilePath(path))));
        }
    }

    // Completions and timer ticks arrive inside the queue's reachability tests; the state each
    // one sees must be whole.
    void completionsInsideReachabilityTests() {
        ServerTest::useServer(m_server, 5000, 1);
        QVERIFY(m_server.setBehaviour("slow", "120"));
        // Slow reachability answers keep the queue waiting inside its own calls, and that is when
        // the timer and the finished downloads get their turn.
        QVERIFY(m_server.setBehaviour("slow-path", "^/reachability"));
        FileManager manager;
        QStringList problems;
        // The program answers write the status too, and the last of them may arrive after the
        // queue has run empty: the queue's own last word is what must be "finished".
        QString lastQueueStatus;
        connect(&manager, &FileManager::statusChanged, this, [&] {
            const QString status = manager.getStatus();
            if (status.startsWith("Загрузка файлов") || status == "Интернет-подключение отсутствует") {
                lastQueueStatus = status;
            }
            const int n = manager.queue().size();
            const QString expected = queueStatus(n);
            if (status.startsWith("Загрузка файлов") && status != expected) {
                problems << status + " with " + QString::number(n) + " queued";
            }
            const QVariantList current = manager.currentItem();
            // Looks for a half-made state: an entry removed from the queue while it still counts
            // as the one in progress.
            if (!current.isEmpty() && !manager.queue().contains(current.value(0).toString())) {
                problems << "the entry in progress is not queued";
            }
        });
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        QTimer loader;
        connect(&loader, &QTimer::timeout, &manager, [&] { manager.checkExecute(); });
        // A tick may come while addToQueue() below is still waiting for its test, so
        // checkExecute() is entered from inside another call of the same manager.
        loader.start(10);
        QSignalSpy appAnswers(&manager, &FileManager::appIsNew);
        const QStringList paths = {kPng, kPng2, "/f/1003/123456-front.png", "/f/1004/123456-side.png", kPdf};
        for (int i = 0; i < paths.size(); ++i) {
            manager.addToQueue(QString::number(i + 1), paths.at(i));
            // Called here as well as from the timer, so the same entry may be offered for starting
            // twice; the request list below shows whether it was fetched twice.
            manager.checkExecute();
            manager.getSyncInfoApp();  // an entry point with a reachability test of its own
        }
        // One answer is expected for each call in the loop. Waiting for them makes sure that none
        // is still writing the status when the results are compared.
        QTRY_COMPARE_WITH_TIMEOUT(appAnswers.count(), paths.size(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(manager.queue().isEmpty() && manager.currentItem().isEmpty(), 30000);
        loader.stop();
        // At least one, because the queue may run empty several times while entries are still
        // being added, and each time counts as an end.
        QTRY_VERIFY(custom.count() >= 1);
        QCOMPARE(problems, QStringList());
        QStringList fetched = ServerTest::requests(m_server, "GET /f/");
        // The order depends on when the tests are answered, so both lists are sorted. Their
        // equality still shows that each document was requested exactly once.
        fetched.sort();
        QStringList expected;
        for (const QString &path : paths) {
            expected << "GET " + path;
            QCOMPARE(SyncTest::readAll(dataDirectory() + path), SyncTest::readAll(served(path)));
        }
        expected.sort();
        QCOMPARE(fetched, expected);
        QCOMPARE(lastQueueStatus, QString("Загрузка файлов завершена"));
    }
};

NEVK_TEST_MAIN(TestDownloadServer)
#include "tst_downloadserver.moc"
