// ctest-labels: network
// The server client against the development catalogue server: the register-then-ask chain,
// answers that are errors or nonsense, the version test and the reachability test.
#include "messagecapture.h"
#include "servertesthelpers.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/restapi.h"
#include "sync/sync.h"
#include "sync/tokenvault.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QSignalSpy>
#include <QtTest>

// Runs a FileManager against a local CatalogueServer whose answers are scripted with setBehaviour,
// and judges the outcome by the server's request log, the captured log messages, and the manager's
// status and signals. One server serves the whole class, and init() prepares it before each test,
// which the exact request lists rely on. Behaviours are set before the question they should
// affect. Answers arrive through the event loop, so a test first waits with a QTRY macro for a
// late visible effect and then checks the rest directly.
class TestRestApi : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;

    // Collects every status text the manager shows.
    static QStringList *recordStatuses(FileManager &manager) {
        // The list lives on the heap because the connected lambda outlives this function. The
        // manager's destruction deletes it, so callers must neither delete the pointer nor use it
        // after the manager is gone.
        auto *statuses = new QStringList;
        QObject::connect(&manager, &FileManager::statusChanged, &manager,
                         [statuses, &manager] { statuses->append(manager.getStatus()); });
        // destroyed comes from the QObject destructor, when the FileManager part no longer exists;
        // this lambda may touch the list but not the manager.
        QObject::connect(&manager, &QObject::destroyed, [statuses] { delete statuses; });
        return statuses;
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without a server.
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    }
    void init() {
        ServerTest::freshStart(m_server);
        // Removing a key that does not exist does nothing, so this works on a first run too.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "NEVK", "NEVK app").remove("token");
    }

    // Every 1 in the error list costs one registration and one repeated question: [1, 1] gives 1 +
    // 2 + 2 = 5 requests.
    void registerThenAsk_data() {
        QTest::addColumn<QString>("errorNum");
        QTest::addColumn<QStringList>("expected");
        const QString sync = "GET /restapi/get-sync-info";
        const QString reg = ServerTest::registerLine();
        QTest::newRow("[1]") << "[1]" << QStringList({sync, reg, sync});
        QTest::newRow("[1, 1]") << "[1, 1]" << QStringList({sync, reg, reg, sync, sync});
    }
    void registerThenAsk() {
        QFETCH(QString, errorNum);
        QFETCH(QStringList, expected);
        QVERIFY(m_server.setBehaviour("error-num", errorNum));
        QVERIFY(m_server.setBehaviour("token", "tok-secret-42"));
        QVERIFY(m_server.setBehaviour("db-size", "0"));  // the chain ends without a download
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        // Each "1" starts its own registration and question, which run side by side: the order in
        // which the server sees them is not fixed, only which requests it sees.
        const auto sorted = [](QStringList lines) {
            // The list is taken by value, so sorting it in place leaves the caller's order alone.
            lines.sort();
            return lines;
        };
        QTRY_COMPARE(sorted(ServerTest::restRequests(m_server)), sorted(expected));
        // The server logs a request before the client has handled its answer, hence a second wait.
        // The first question ends in registration and never reaches the size check, so [1, 1] with
        // three questions gives two of these messages.
        QTRY_COMPARE(log.count("Error size from server"), expected.count("GET /restapi/get-sync-info") - 1);
        // Counts the character 1, which equals the number of entries as long as no row holds a
        // number such as 11.
        QCOMPARE(log.count("Register device"), errorNum.count('1'));
        QCOMPARE(TokenVault::load(), QString("tok-secret-42"));
        QCOMPARE(manager.sync()->restApi()->token(), QString("tok-secret-42"));
        // Proves that the registration answer was logged with its token masked. Without this the
        // loop below would also pass if the answer had not been logged at all.
        QVERIFY(!log.startingWith("{\"error\":null,\"token\":\"***\"}").isEmpty());
        for (const QString &line : log.messages()) {
            QVERIFY2(!line.contains("tok-secret-42"), qPrintable(line));
        }
    }

    void unknownErrorOnlyLogs() {
        QVERIFY(m_server.setBehaviour("error-num", "[5]"));
        MessageCapture log;
        FileManager manager;
        // A marker text that shows at the end whether the error handler touched the status.
        manager.setStatus("before");
        manager.getSyncInfoDb();
        QTRY_VERIFY(log.contains("Unknown errors"));
        QVERIFY(checkInternet());  // one more request, after any the handler could have sent
        QTRY_VERIFY(m_server.requestLog().count("GET /reachability") >= 2);
        // The list can be exact because requests() leaves out the reachability requests counted
        // above.
        QCOMPARE(ServerTest::requests(m_server), QStringList({"GET /restapi/get-sync-info"}));
        QCOMPARE(manager.getStatus(), QString("before"));
    }

    void nullErrorNumIsSuccess() {
        QVERIFY(m_server.setBehaviour("error-num", "null"));
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        QTRY_VERIFY(log.contains("Есть свежее обновление f/rest/catalogue.zip"));
        QCOMPARE(log.count("Register device"), 0);
        // The log line above precedes the download, so the installed name has to be waited for
        // separately.
        QTRY_COMPARE(manager.dbName(), Sync::logicalName(0));
    }

    // A registration that did not succeed (the server says so, or no usable answer came back)
    // leaves the stored token as it was.
    void registerErrorKeepsTheToken_data() {
        // A flat list of name and value pairs. The HTTP rows also restrict the status to the
        // registration path, so get-sync-info is still answered normally.
        QTest::addColumn<QStringList>("behaviours");
        QTest::newRow("error in the answer") << QStringList({"register-error", "\"denied\""});
        QTest::newRow("HTTP 500") << QStringList({"http-status", "500", "http-status-path", "^/restapi/register"});
        QTest::newRow("HTTP 404") << QStringList({"http-status", "404", "http-status-path", "^/restapi/register"});
    }
    void registerErrorKeepsTheToken() {
        QFETCH(QStringList, behaviours);
        QVERIFY(TokenVault::store("old-token"));
        QVERIFY(m_server.setBehaviour("error-num", "[1]"));
        // Takes two entries per step: the HTTP 500 row sets http-status at i = 0 and
        // http-status-path at i = 2.
        for (int i = 0; i + 1 < behaviours.size(); i += 2) {
            QVERIFY(m_server.setBehaviour(behaviours.at(i), behaviours.at(i + 1)));
        }
        QVERIFY(m_server.setBehaviour("db-size", "0"));
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        // With a single registration the order is fixed, so the list is compared unsorted. The
        // question is repeated even though the registration failed.
        QTRY_COMPARE(
            ServerTest::restRequests(m_server),
            QStringList({"GET /restapi/get-sync-info", ServerTest::registerLine(), "GET /restapi/get-sync-info"}));
        QTRY_VERIFY(log.contains("Error size from server"));
        QCOMPARE(TokenVault::load(), QString("old-token"));
        QCOMPARE(manager.sync()->restApi()->token(), QString("old-token"));
    }

    void registrationsStopAfterThreeInARow() {
        QVERIFY(m_server.setBehaviour("error-num", "[1]"));
        // Makes the server go on asking to register after a registration, which the single-round
        // tests above do without.
        QVERIFY(m_server.setBehaviour("error-num-times", "0"));
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        QTRY_COMPARE(manager.getStatus(), QString("Ошибка сервера"));
        QCOMPARE(ServerTest::restRequests(m_server).count(ServerTest::registerLine()), RestApi::kRegistrationLimit);
        // Each registration is followed by a new question: with a limit of 3 that is the first
        // question plus three repeats, and the fourth answer triggers no further registration.
        QCOMPARE(ServerTest::restRequests(m_server).count("GET /restapi/get-sync-info"),
                 RestApi::kRegistrationLimit + 1);
        // The 3 is part of the expected text, so it must change together with kRegistrationLimit.
        QCOMPARE(log.startingWith("The server still asks to register after 3 registrations").size(), 1);
        // A new question from the user starts counting again.
        manager.getSyncInfoDb();
        // The status already shows the error from the first round and cannot serve as a signal.
        // The request log was not cleared, so the total is 2 * 3 = 6.
        QTRY_COMPARE(ServerTest::restRequests(m_server).count(ServerTest::registerLine()),
                     2 * RestApi::kRegistrationLimit);
    }

    // Answers that carry no usable database: the installed catalogue stays and is reconciled.
    void unusableAnswersKeepTheCatalogue_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("value");
        QTest::newRow("not JSON") << "rest-body"
                                  << "not-json";
        QTest::newRow("empty body") << "rest-body"
                                    << "empty";
        QTest::newRow("HTTP 500") << "http-status"
                                  << "500";
        QTest::newRow("HTTP 404") << "http-status"
                                  << "404";
        QTest::newRow("database size 0") << "db-size"
                                         << "0";
    }
    void unusableAnswersKeepTheCatalogue() {
        QFETCH(QString, behaviour);
        QFETCH(QString, value);
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        QVERIFY(m_server.setBehaviour(behaviour, value));
        if (behaviour == "http-status") {
            // Covers the whole REST area but not /reachability, so the client still finds itself
            // online.
            QVERIFY(m_server.setBehaviour("http-status-path", "^/restapi/"));
        }
        MessageCapture log;
        FileManager manager;
        // Read before recording starts, so the list below begins with the first status caused by
        // the question.
        const QString date = manager.getStatus();
        QVERIFY(date.startsWith("Данные актуальны на "));
        QStringList *statuses = recordStatuses(manager);
        manager.getSyncInfoDb();
        QTRY_VERIFY(log.contains("Check local db"));
        QVERIFY(log.contains("Error size from server"));
        // Compared without waiting: the error is shown first, then the reconciliation runs to its
        // end and the date line of the kept catalogue returns.
        QCOMPARE(*statuses, QStringList({"Ошибка сервера", "Синхронизация файлов", "Файлы синхронизированны", date}));
        QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
        QCOMPARE(ServerTest::requests(m_server, "GET /f/"), QStringList());
    }

    void noCatalogueAndNoDatabaseOnTheServer() {
        QVERIFY(m_server.setBehaviour("db-size", "0"));
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        QTRY_VERIFY(log.contains("Db not found"));
        // With no catalogue to reconcile, the error remains the final status instead of giving way
        // to a date line.
        QCOMPARE(manager.getStatus(), QString("Ошибка сервера"));
    }

    void sameSizeOnlyReconciles() {
        QVERIFY(installCatalogueFile(CatalogueServer::tinyDatabase(), "0database01.01.2016"));
        // The announced size is the exact byte count of the installed file; equal size is enough
        // to skip the download.
        QVERIFY(m_server.setBehaviour("db-size", QString::number(QFileInfo(CatalogueServer::tinyDatabase()).size())));
        MessageCapture log;
        FileManager manager;
        manager.getSyncInfoDb();
        QTRY_VERIFY(log.contains("Old db = new db, check files"));
        QTRY_VERIFY(manager.getStatus().startsWith("Данные актуальны на "));
        QCOMPARE(ServerTest::requests(m_server, "GET /f/"), QStringList());
        QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
    }

    // The rows pin down a comparison for difference, not for order: 0.0.16 counts as new although
    // it is lower, and 0.0.017 because its text differs. A size of 0 overrides a differing
    // version.
    void versionTest_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("0.0.17") << "0.0.17" << 10 << false;
        QTest::newRow("0.0.18") << "0.0.18" << 10 << true;
        QTest::newRow("0.0.16") << "0.0.16" << 10 << true;
        QTest::newRow("0.0.17.1") << "0.0.17.1" << 10 << true;
        QTest::newRow("0.0.017") << "0.0.017" << 10 << true;
        QTest::newRow("0.0.18, size 0") << "0.0.18" << 0 << false;
    }
    void versionTest() {
        QFETCH(QString, version);
        QFETCH(int, size);
        QFETCH(bool, isNew);
        QVERIFY(m_server.setBehaviour("app-version", version));
        QVERIFY(m_server.setBehaviour("app-size", QString::number(size)));
        MessageCapture log;
        FileManager manager;
        QSignalSpy found(&manager, &FileManager::foundNewApp);
        QSignalSpy upToDate(&manager, &FileManager::appIsNew);
        manager.getSyncInfoApp();
        // Waiting for the sum ends the wait whichever signal comes; the next check tells which one
        // it was.
        QTRY_COMPARE(found.count() + upToDate.count(), 1);
        QCOMPARE(found.count(), isNew ? 1 : 0);
        QCOMPARE(manager.getStatus(),
                 QString(isNew ? "Есть свежее обновление программы" : "Обновление программы не требуется"));
        QVERIFY(log.contains("Check program version"));
        // The program's own version is written out here and assumed by the rows above, so raising
        // it means updating both.
        QVERIFY(log.contains("Current app version: 0.0.17"));
        QCOMPARE(log.contains("New version: " + version), isNew);
        QCOMPARE(log.contains("Error size new version"), size < 1);
    }

    void programAnswerNotJson() {
        QVERIFY(m_server.setBehaviour("rest-body", "not-json"));
        MessageCapture log;
        FileManager manager;
        QSignalSpy upToDate(&manager, &FileManager::appIsNew);
        manager.getSyncInfoApp();
        QTRY_COMPARE(upToDate.count(), 1);
        // An unreadable answer ends like the size 0 row: the same log message and no update
        // offered.
        QVERIFY(log.contains("Error size new version"));
        QCOMPARE(manager.getStatus(), QString("Обновление программы не требуется"));
    }

    void reachability_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("connected");
        QTest::newRow("answers") << ""
                                 << "" << true;
        QTest::newRow("empty body") << "reachability"
                                    << "empty" << false;
        QTest::newRow("slower than the limit") << "slow"
                                               << "3000" << false;
    }
    void reachability() {
        QFETCH(QString, behaviour);
        QFETCH(QString, value);
        QFETCH(bool, connected);
        // A limit of 700 ms for the answer, and a remembered answer that expires after 1 ms, so an
        // earlier result does not stand in for this request.
        ServerTest::useServer(m_server, 700, 1);
        if (!behaviour.isEmpty()) {
            QVERIFY(m_server.setBehaviour(behaviour, value));
            QVERIFY(m_server.setBehaviour("slow-path", "^/reachability"));
        }
        MessageCapture log;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(checkInternet(), connected);
        // 2500 ms lies between the 700 ms limit and the 3000 ms delay, so passing the slow row
        // means the call gave up instead of waiting for the answer.
        QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(log.contains(connected ? "You are connected to the internet :)"
                                       : "You are not connected to the internet :("));
    }

    void reachabilityAnswerIsReused() {
        // The remembered answer lasts a minute, far longer than the loop, so fifty calls should
        // cost one request.
        ServerTest::useServer(m_server, 5000, 60000);
        for (int i = 0; i < 50; ++i) {
            QVERIFY(checkInternet());
        }
        QCOMPARE(m_server.requestLog().count("GET /reachability"), 1);
        // Going offline is noticed once the remembered answer has expired.
        ServerTest::useServer(m_server, 5000, 200);
        QVERIFY(checkInternet());
        QVERIFY(m_server.setBehaviour("reachability", "empty"));
        // The macro calls checkInternet() again on each try; the first tries may still return the
        // answer remembered for 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!checkInternet(), 5000);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included at
// the end of that same file.
NEVK_TEST_MAIN(TestRestApi)
#include "tst_restapi.moc"
