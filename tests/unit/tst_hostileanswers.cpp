// ctest-labels: network
// A wrong or hostile catalogue server, played by the development server's behaviours: whatever
// it answers, a catalogue update ends (no hang), the catalogue in use stays whole (the old one,
// or the new one when the answer was good), the basket, the user's spreadsheets and the logs
// are untouched, and nothing the server names lands outside the download area.
#include "app/deployment.h"
#include "app/paths.h"
#include "catalogueserver.h"
#include "scriptedserver.h"
#include "servertesthelpers.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/restapi.h"
#include "synctesthelpers.h"
#include "testinstallation.h"
#include "updateroad.h"
#include "workspace/specificationstore.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Both dates must match what the published trees contain: the first belongs to
// tinyPublishedTree(), the second to the tree published with revision 1. Which of them is in use
// after an update tells whether the new catalogue was installed.
const QString kOldDate = "15.12.2026";
const QString kNewDate = "16.12.2026";

// The archive or the installer framed as a shape of answer (see closeAndPieces_data()).
ScriptedServer::Answer shapedAnswer(const QByteArray &body, const QString &shape) {
    using Piece = ScriptedServer::Piece;
    using End = ScriptedServer::End;
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray lengthHead = status + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    const QByteArray chunkedHead = status + "Transfer-Encoding: chunked\r\n\r\n";
    // The body in chunks of `size` bytes (the first `small` bytes one a chunk), each size line
    // written by `sizeLine`.
    const auto chunks = [&](int size, int small, const std::function<QByteArray(int)> &sizeLine) {
        QList<QByteArray> pieces;
        for (int at = 0; at < body.size();) {
            const int n = at < small ? 1 : std::min(size, int(body.size()) - at);
            pieces << sizeLine(n) << body.mid(at, n) + "\r\n";
            at += n;
        }
        pieces << sizeLine(0) << QByteArray("\r\n");
        return pieces;
    };
    const auto hex = [](int n) { return QByteArray::number(n, 16) + "\r\n"; };
    const auto joined = [](const QList<QByteArray> &pieces) {
        QByteArray all;
        for (const QByteArray &piece : pieces) {
            all += piece;
        }
        return all;
    };
    if (shape == "length, then close") {
        return {{Piece{lengthHead + body}}, End::Close};
    }
    if (shape == "chunked, then close") {
        return {{Piece{chunkedHead + joined(chunks(1000, 0, hex))}}, End::Close};
    }
    if (shape == "0x chunk sizes, then close") {
        const auto prefixed = [](int n) { return "0x" + QByteArray::number(n, 16) + "\r\n"; };
        return {{Piece{chunkedHead + joined(chunks(1000, 0, prefixed))}}, End::Close};
    }
    if (shape == "chunk extensions, then close") {
        const auto extended = [](int n) { return QByteArray::number(n, 16) + ";piece=\"a b\";x\r\n"; };
        return {{Piece{chunkedHead + joined(chunks(1000, 0, extended))}}, End::Close};
    }
    if (shape == "head a byte at a time") {
        QList<Piece> pieces = ScriptedServer::split(lengthHead, 1, 15);
        pieces << Piece{body};
        return {pieces, End::Close};
    }
    if (shape == "chunk-size lines in pieces, 1-byte chunks") {
        QList<Piece> pieces{Piece{chunkedHead}};
        const QList<QByteArray> stream = chunks(1000, 64, hex);
        for (int i = 0; i < stream.size(); ++i) {
            // The first hundred size lines (even places) a byte at a time, 3 ms apart; chunk data
            // and the later size lines whole.
            const bool slow = i % 2 == 0 && i < 200;
            pieces << (slow ? ScriptedServer::split(stream.at(i), 1, 3) : QList<Piece>{Piece{stream.at(i)}});
        }
        return {pieces, End::Close};
    }
    if (shape == "60 kB header") {
        const QByteArray padded = status + "X-Padding: " + QByteArray(60 * 1024, 'a') +
                                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        return {{Piece{padded + body}}, End::KeepAlive};
    }
    if (shape == "garbage instead of an answer") {
        return {{Piece{QByteArray("SSH-2.0-OpenSSH_9.2\r\n\x00\x01\x02 not HTTP\r\n\r\n", 37)}}, End::Close};
    }
    if (shape == "no answer at all") {
        return {{}, End::Hold};
    }
    if (shape == "close in the middle of the headers") {
        return {{Piece{lengthHead.left(lengthHead.size() / 2)}}, End::Close};
    }
    return ScriptedServer::ordinary(body);
}

// How long a shape's pieces take to go out (their delays).
int sendingTimeMs(const ScriptedServer::Answer &answer) {
    int total = 0;
    for (const ScriptedServer::Piece &piece : answer.pieces) {
        total += piece.delayMs;
    }
    return total;
}

}  // namespace

class TestHostileAnswers : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;
    // This tree serves as a template: variants are made from copies, since later cases still need
    // the original for a good update.
    QString m_newerTree;
    QTemporaryDir m_trees;

    // A published tree like the newer one whose catalogue lists its first document at `url`.
    QString treeListingADocumentAt(const QString &url) {
        return treeWithArchive(
            "listing-" + QString::number(qHash(url)), {{"catalogue.txt", "NEVK catalogue export.\n", {}}},
            [&](const QString &database) {
                BackendConnection connection(database, false);
                QSqlQuery query(connection.database());
                query.prepare("UPDATE files SET url = ? WHERE file_id = (SELECT MIN(file_id) FROM files)");
                query.addBindValue(url);
                return query.exec();
            });
    }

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
        SpecificationStore::Summary summary;
        summary.name = "Щит ВРУ-1";
        summary.catalogueDate = kOldDate;
        saveSpecificationOfOneRow(summary);
    }

    // A saved specification of one breaker, its store closed again afterwards.
    void saveSpecificationOfOneRow(const SpecificationStore::Summary &summary) {
        SpecificationStore store;
        QVERIFY(store.isOpen());
        SpecificationRow row;
        row.productId = 111001;
        row.quantity = 3;
        row.title = "Выключатель автоматический ВА-101";
        row.measure = "шт.";
        row.priceValue = 45000;
        QVERIFY(store.create(summary, {row}) > 0);
    }

    // A published tree like the newer one whose archive holds `entries` before its catalogue,
    // and whose catalogue is spoilt by `spoil` (when given) after its size was announced.
    template <typename Spoil>
    QString treeWithArchive(const QString &name, const QList<SyncTest::ZipEntry> &entries, Spoil spoil) {
        const QString folder = m_trees.path() + "/" + name;
        const QString tree = folder + "/published";
        QDir().mkpath(folder);
        if (QProcess::execute("cp", {"-a", m_newerTree, tree}) != 0) {
            return QString();
        }
        const QString database = folder + "/catalogue.sqlite";
        if (!QFile::copy(QFileInfo(m_newerTree).absolutePath() + "/catalogue.sqlite", database)) {
            return QString();
        }
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        if (!spoil(database)) {
            return QString();
        }
        QList<SyncTest::ZipEntry> all = entries;
        all.append({"catalogue.sqlite", {}, database});
        if (!SyncTest::makeZip(tree + "/f/rest/catalogue.zip", all)) {
            return QString();
        }
        QFile info(tree + "/sync-info.json");
        if (!info.open(QIODevice::ReadOnly)) {
            return QString();
        }
        QJsonObject answer = QJsonDocument::fromJson(info.readAll()).object();
        info.close();
        QJsonObject db = answer.value("db").toObject();
        db["file"] = QJsonObject{{"size", QFileInfo(database).size()}};
        answer["db"] = db;
        return SyncTest::writeFile(tree + "/sync-info.json", QJsonDocument(answer).toJson()) ? tree : QString();
    }

    static QByteArray savedSpecifications() { return SyncTest::readAll(SpecificationStore::defaultFile()); }

    // After an update against a hostile server: the catalogue of that date in use, whole, the
    // user's files as they were, the saved specifications byte for byte, nothing left over.
    static void expectUserDataKept(const QString &date, const QMap<QString, QByteArray> &before,
                                   const QByteArray &specifications) {
        QCOMPARE(UpdateRoad::catalogueInUseProblem({date}), QString());
        QCOMPARE(UpdateRoad::userFileChanges(before, UpdateRoad::userFiles()), QStringList());
        QCOMPARE(UpdateRoad::offlineStorageLeftovers(), QStringList());
        QCOMPARE(savedSpecifications(), specifications);
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        // The newer tree is signed with the server's own key, so that the rows expecting success
        // are not refused because of the signature.
        const auto newer =
            CatalogueServer::publish(m_trees.path(), {"--revision", "1", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(newer.ok, qPrintable(newer.error));
        m_newerTree = newer.tree;
    }
    void init() {
        ServerTest::freshStart(m_server);
        // A stalled answer fails after 3 s instead of the deployment's default of 30 s.
        QSettings ini(DeploymentSettings::instance().overrideFile(), QSettings::IniFormat);
        // The 3000 ms limit lies between the delays used in the rows: slow=400 has to succeed,
        // while slow=40000 has to fail by timeout well within the 60000 ms given to the whole
        // update.
        ini.setValue("server/transferTimeoutMs", 3000);
        // The value must be on disk before reload() reads the file again.
        ini.sync();
        DeploymentSettings::reload();
    }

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

        // The archive's name in the answer points where the user's data lives, on a server that
        // answers 200 for any path ({basket}, {current}: the file names of the basket and of the
        // catalogue in use).
        const auto archiveAt = [](const QString &url) { return QStringList{"zip-url=" + url, "catch-all=PK"}; };
        QTest::newRow("archive into the basket") << archiveAt("Databases/{basket}.sqlite") << false << serverError;
        QTest::newRow("archive over app.ini") << archiveAt("Databases/app.ini") << false << serverError;
        QTest::newRow("archive over the catalogue in use")
            << archiveAt("Databases/{current}.sqlite") << false << serverError;
        QTest::newRow("archive into the logs") << archiveAt("logs/2026-12-20.log") << false << serverError;
        QTest::newRow("archive into the spreadsheets")
            << archiveAt("Documents/Спецификация 20.12.2026.xlsx") << false << serverError;
        QTest::newRow("archive up and out") << archiveAt("f/rest/../../../outside.zip") << false << serverError;
        QTest::newRow("archive without .zip") << archiveAt("f/rest/catalogue.sqlite") << false << serverError;
        QTest::newRow("archive cut to the installer's name by %00")
            << archiveAt("f/rest/nevk-app.exe%00.zip") << false << serverError;

        // Bombs, encodings, stalls and a catalogue without a date.
        QTest::newRow("zeros after the database") << QStringList{"archive=padded"} << false << failed;
        // Only the last entry is unpacked: 16 MB of zeros before the database are never written.
        QTest::newRow("zeros before the database") << QStringList{"archive=bomb-first"} << true << QString();
        QTest::newRow("catalogue without a date") << QStringList{"archive=empty-info"} << false << failed;
        QTest::newRow("archive sent gzip-encoded") << QStringList{"content-encoding=gzip"} << false << failed;
        QTest::newRow("archive stalls after 1 KB") << QStringList{"stall=1024"} << false << failed;
        QTest::newRow("sync answer never comes")
            << QStringList{"slow=40000", "slow-path=^/restapi/get-sync-info"} << false << QString();

        // Validators: either one alone is recorded, and the road goes on.
        QTest::newRow("archive with an ETag only") << QStringList{"validators=etag-only"} << true << QString();
        QTest::newRow("archive with a Last-Modified only") << QStringList{"validators=date-only"} << true << QString();
    }
    void updateAgainstAHostileServer() {
        QFETCH(QStringList, behaviours);
        QFETCH(bool, installed);
        QFETCH(QString, status);
        installOldCatalogueAndUserFiles();
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();
        const QByteArray specifications = savedSpecifications();

        QVERIFY(m_server.serveTree(m_newerTree));
        for (QString assignment : behaviours) {
            assignment.replace("{basket}", OfflineStorage::baseName(OfflineStorage::kBasketName))
                .replace("{current}", OfflineStorage::currentCatalogueHash());
            QVERIFY2(m_server.setBehaviour(assignment.section('=', 0, 0), assignment.section('=', 1)),
                     qPrintable(assignment));
        }
        FileManager manager;
        QVERIFY2(UpdateRoad::runToEnd(
                     manager, [&] { manager.getSyncInfoDb(); }, 60000),
                 "the update did not end");

        expectUserDataKept(installed ? kNewDate : kOldDate, before, specifications);
        if (QTest::currentTestFailed()) {
            return;
        }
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

    // The catalogue archive or the installer from a server that closes the connection without
    // TLS close_notify right after a complete answer, sends the head and the chunk-size lines in
    // pieces, slowly, or answers garbage or nothing: the road ends within the transfer timeout
    // (3 s here) plus the time the answer takes to go out plus 12 s, the window keeps turning (no
    // gap of 3 s between timer ticks), the catalogue in use is whole (a refused archive says
    // "Ошибка при обновлении"), the basket and the saved specifications are byte-identical, and a
    // good answer afterwards is installed.
    void closeAndPieces_data() {
        QTest::addColumn<QString>("target");  // "catalogue" or "installer"
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("taken");  // the newer catalogue installed, or the installer started
        const QList<QPair<QString, bool>> shapes = {
            {"length, then close", true},
            {"chunked, then close", true},
            {"0x chunk sizes, then close", true},
            {"chunk extensions, then close", true},
            {"head a byte at a time", true},
            {"chunk-size lines in pieces, 1-byte chunks", true},
            {"60 kB header", true},
            {"close in the middle of the headers", false},
            {"garbage instead of an answer", false},
            {"no answer at all", false},
        };
        for (const QString target : {"catalogue", "installer"}) {
            for (const auto &shape : shapes) {
                QTest::newRow(qPrintable(target + ": " + shape.first)) << target << shape.first << shape.second;
            }
        }
    }
    void closeAndPieces() {
        QFETCH(QString, target);
        QFETCH(QString, shape);
        QFETCH(bool, taken);
        constexpr int kTimeoutMs = 3000;
        installOldCatalogueAndUserFiles();
        {
            SpecificationStore::Summary summary;
            summary.name = "Щит этажный";
            summary.created = summary.changed = QDateTime::currentDateTime();
            saveSpecificationOfOneRow(summary);
        }
        const QStringList kept = {OfflineStorage::databasePath(OfflineStorage::baseName(OfflineStorage::kBasketName)),
                                  SpecificationStore::defaultFile()};
        QMap<QString, QByteArray> keptBytes;
        for (const QString &path : kept) {
            keptBytes[path] = SyncTest::readAll(path);
            QVERIFY2(!keptBytes[path].isEmpty(), qPrintable(path));
        }
        const QString marker = appDirectory() + "/updater-ran";
        const QString script = appDirectory() + "/Win32/updater.sh";
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\ntouch \"" + marker.toUtf8() + "\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The newer tree as a static server would serve it; only the target comes in the shape.
        const QString targetPath = target == "catalogue" ? "/f/rest/catalogue.zip" : "/f/rest/nevk-app.exe";
        ScriptedServer server;
        QVERIFY(server.start(m_server.serverCertificateFile(), m_server.serverKeyFile()));
        QString currentShape = shape;
        int sendingMs = 0;
        server.setScript([&](const QByteArray &, const QByteArray &target) {
            const QString path = QUrl::fromPercentEncoding(target.split('?').value(0));
            if (path == "/restapi/get-sync-info") {
                return ScriptedServer::ordinary(SyncTest::readAll(m_newerTree + "/sync-info.json"), "application/json");
            }
            if (path == "/restapi/register") {
                return ScriptedServer::ordinary(R"({"error":null,"token":"a-token-of-the-scripted-server"})",
                                                "application/json");
            }
            const QByteArray body = path.startsWith("/f/") ? SyncTest::readAll(m_newerTree + path) : QByteArray();
            if (body.isEmpty()) {
                return ScriptedServer::Answer{
                    {ScriptedServer::Piece{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}},
                    ScriptedServer::End::KeepAlive};
            }
            const ScriptedServer::Answer answer =
                path == targetPath ? shapedAnswer(body, currentShape) : ScriptedServer::ordinary(body);
            sendingMs = std::max(sendingMs, sendingTimeMs(answer));
            return answer;
        });
        ServerTest::setDeploymentValue("server/origin", server.origin());
        ServerTest::setDeploymentValue("server/transferTimeoutMs", kTimeoutMs);
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();

        qint64 longestGapMs = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
        ticks.start(20);
        FileManager manager;
        QElapsedTimer clock;
        clock.start();
        if (target == "catalogue") {
            QVERIFY2(UpdateRoad::runToEnd(
                         manager, [&] { manager.getSyncInfoDb(); }, 60000),
                     "the update did not end");
        } else {
            QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
            manager.updateApp();
            QTRY_VERIFY_WITH_TIMEOUT(custom.count() >= 1 && manager.queue().isEmpty(), 60000);
        }
        const qint64 elapsed = clock.elapsed();
        qInfo().noquote() << QString("The road ended after %1 ms (%2 ms of sending)").arg(elapsed).arg(sendingMs);
        QVERIFY(server.requests().contains("GET " + targetPath));
        QVERIFY2(elapsed < kTimeoutMs + sendingMs + 12000,
                 qPrintable(QString("%1 ms, %2 ms of it sending").arg(elapsed).arg(sendingMs)));
        if (target == "catalogue") {
            QCOMPARE(UpdateRoad::catalogueInUseProblem({taken ? kNewDate : kOldDate}), QString());
            if (!taken) {
                QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
            }
        } else if (taken) {
            QTRY_VERIFY(QFileInfo::exists(marker));
            QFile::remove(marker);
        } else {
            QVERIFY(!QFileInfo::exists(marker));
        }
        for (const QString &path : kept) {
            QVERIFY2(SyncTest::readAll(path) == keptBytes.value(path), qPrintable(path));
        }
        QCOMPARE(UpdateRoad::userFileChanges(before, UpdateRoad::userFiles()), QStringList());
        QCOMPARE(UpdateRoad::offlineStorageLeftovers(), QStringList());

        // Events go on after the close; an ordinary answer is then taken.
        currentShape = "ordinary";
        QVERIFY(UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 60000));
        QCOMPARE(UpdateRoad::catalogueInUseProblem({kNewDate}), QString());
        for (const QString &path : kept) {
            QVERIFY2(SyncTest::readAll(path) == keptBytes.value(path), qPrintable(path));
        }
        QVERIFY2(longestGapMs < 3000, qPrintable(QString("%1 ms without a timer tick").arg(longestGapMs)));
    }

    // Archives a hostile server makes: the catalogue in use stays whole unless the archive's
    // catalogue is whole, and the archive leaves nothing beside itself.
    void archivesOfAHostileServer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("installed");
        QTest::newRow("a dated catalogue with broken pages") << "broken-pages" << false;
        QTest::newRow("an archive of 20,000 entries before its catalogue") << "many-entries" << true;
    }
    void archivesOfAHostileServer() {
        QFETCH(QString, kind);
        QFETCH(bool, installed);
        installOldCatalogueAndUserFiles();
        QList<SyncTest::ZipEntry> entries;
        if (kind == "many-entries") {
            for (int i = 0; i < 20000; ++i) {
                entries.append({QStringLiteral("entries/%1").arg(i), {}, {}});
            }
            entries.append({"nevk-app.exe", "MZ not the installer", {}});
            entries.append({"catalogue.zip.resume", "not a part", {}});
        }
        const QString tree = treeWithArchive(kind, entries, [&](const QString &database) {
            return kind != "broken-pages" || SyncTest::brokenPagesCatalogue(database);
        });
        QVERIFY(!tree.isEmpty());
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();
        const QByteArray specifications = savedSpecifications();
        QVERIFY(m_server.serveTree(tree));
        FileManager manager;
        QVERIFY2(UpdateRoad::runToEnd(
                     manager, [&] { manager.getSyncInfoDb(); }, 60000),
                 "the update did not end");
        expectUserDataKept(installed ? kNewDate : kOldDate, before, specifications);
        if (QTest::currentTestFailed()) {
            return;
        }
        if (!installed) {
            QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        }
        QCOMPARE(QDir(filesDirectory() + "rest").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"catalogue.zip"});
    }

    // Sync answers past the bounds of a few hundred bytes of JSON: refused as soon as they are
    // seen, within the whole exchange's deadline, with the window answering all the while.
    void syncAnswersOutOfBounds_data() {
        QTest::addColumn<QStringList>("behaviours");
        QTest::newRow("100,000 header fields") << QStringList{"rest-headers=100000"};
        QTest::newRow("a gzip bomb (1 MB inflating to 1 GB)") << QStringList{"rest-body=gzip-bomb"};
        QTest::newRow("an answer of 2 MB") << QStringList{"rest-body=oversized"};
    }
    void syncAnswersOutOfBounds() {
        QFETCH(QStringList, behaviours);
        installOldCatalogueAndUserFiles();
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();
        const QByteArray specifications = savedSpecifications();
        QVERIFY(m_server.serveTree(m_newerTree));
        for (const QString &assignment : behaviours) {
            QVERIFY(m_server.setBehaviour(assignment.section('=', 0, 0), assignment.section('=', 1)));
        }
        FileManager manager;
        // The window's events: the longest time between two turns of the event loop.
        QElapsedTimer sinceTick;
        qint64 longestStall = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
        QElapsedTimer road;
        road.start();
        sinceTick.start();
        ticker.start(10);
        QVERIFY2(UpdateRoad::runToEnd(
                     manager, [&] { manager.getSyncInfoDb(); }, 60000),
                 "the update did not end");
        ticker.stop();
        const qint64 took = road.elapsed();
        const int deadline = RestApi::kExchangeDeadlineFactor * DeploymentSettings::instance().transferTimeoutMs();
        qInfo("ended after %lld ms (deadline %d ms), longest stall %lld ms", took, deadline, longestStall);
        QVERIFY2(took < deadline + 5000, qPrintable(QString::number(took)));
        QVERIFY2(longestStall < 2000, qPrintable(QString::number(longestStall)));
        expectUserDataKept(kOldDate, before, specifications);
        if (QTest::currentTestFailed()) {
            return;
        }

        QVERIFY(m_server.resetBehaviours());
        QVERIFY(UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 60000));
        QCOMPARE(UpdateRoad::catalogueInUseProblem({kNewDate}), QString());
    }

    // "Загрузить все файлы" with a catalogue whose files table sends a document where the user's
    // data lives, from a server that answers 200 for any path: nothing outside the document
    // store is written, and the other documents still arrive.
    void bulkDownloadOfAHostileCatalogue_data() {
        QTest::addColumn<QString>("url");  // {basket}: the basket's file name, {current}: the catalogue's
        QTest::newRow("into the basket") << "/Databases/{basket}.sqlite";
        QTest::newRow("over app.ini") << "/Databases/app.ini";
        QTest::newRow("over the catalogue in use") << "/Databases/{current}.sqlite";
        // No existing file is overwritten in this row, so comparing old contents is not enough;
        // the search for leftovers in the offline storage has to find an added database.
        QTest::newRow("a new file in the offline storage") << "/Databases/extra.sqlite";
        QTest::newRow("into the logs") << "/logs/2026-12-20.log";
        QTest::newRow("into the spreadsheets") << "/Documents/Спецификация 20.12.2026.xlsx";
        QTest::newRow("over the installer") << "/f/rest/nevk-app.exe";
        // The address begins like a proper document path, but the two steps up cancel 1001 and f,
        // which leaves /Databases/app.ini. A check of the prefix alone would accept it.
        QTest::newRow("up and out of the document store") << "/f/1001/../../Databases/app.ini";
    }
    void bulkDownloadOfAHostileCatalogue() {
        QFETCH(QString, url);
        installOldCatalogueAndUserFiles();
        const QString basket = OfflineStorage::baseName(OfflineStorage::kBasketName);
        FileManager manager;
        const QString tree = treeListingADocumentAt(
            QString(url).replace("{basket}", basket).replace("{current}", OfflineStorage::currentCatalogueHash()));
        QVERIFY(!tree.isEmpty());
        QVERIFY(m_server.serveTree(tree));
        // The server behaves well during this update: the catalogue with the bad address has to be
        // installed before its documents can be requested.
        QVERIFY(UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 60000));
        QCOMPARE(UpdateRoad::catalogueInUseProblem({kNewDate}), QString());
        // The snapshot is taken after the update, so the later comparison covers the bulk download
        // alone.
        const QMap<QString, QByteArray> before = UpdateRoad::userFiles();
        const QByteArray installer = "MZ the installer downloaded earlier";
        // The installer lies inside the download area and is written after the snapshot, so it is
        // compared by its own bytes at the end.
        QVERIFY(SyncTest::writeFile(filesDirectory() + "rest/nevk-app.exe", installer));

        // From here on, even the bad address gets an answer with content, so there is something
        // that could be written to the wrong place.
        QVERIFY(m_server.setBehaviour("catch-all", "bytes of the server"));
        // The spy is created before the call so that a signal sent during loadAllFiles() itself
        // would be counted.
        QSignalSpy finished(&manager, &FileManager::loadAllFilesFinished);
        manager.loadAllFiles();
        QTimer loader;  // the main form's file loader timer
        // The download advances only through repeated calls of checkExecute(); a false result
        // means that nothing is left to drive, and the timer stops.
        connect(&loader, &QTimer::timeout, &manager, [&] {
            if (!manager.checkExecute()) {
                loader.stop();
            }
        });
        loader.start(20);
        // The waiting macro runs the event loop, which both the timer and the network replies
        // need, and gives up after 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);

        QCOMPARE(UpdateRoad::catalogueInUseProblem({kNewDate}), QString());
        QCOMPARE(UpdateRoad::userFileChanges(before, UpdateRoad::userFiles()), QStringList());
        QCOMPARE(UpdateRoad::offlineStorageLeftovers(), QStringList());
        QCOMPARE(SyncTest::readAll(filesDirectory() + "rest/nevk-app.exe"), installer);
        // A document with a good address must arrive byte for byte, which shows that the bad entry
        // was skipped and did not end the whole download.
        QCOMPARE(SyncTest::readAll(filesDirectory() + "1002/va-201.png"),
                 SyncTest::readAll(tree + "/f/1002/va-201.png"));
    }
};

NEVK_TEST_MAIN(TestHostileAnswers)
#include "tst_hostileanswers.moc"
