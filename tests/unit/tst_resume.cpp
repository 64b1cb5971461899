// ctest-labels: network
// Downloads that break off against the development catalogue server: the catalogue archive kept
// and continued with one Range request from the bytes stored, started again from zero when the
// server's answer does not continue them, cancelled from the status bar and resumed; the progress
// figures of a throttled download and of a bulk download.
#include "app/about.h"
#include "download/downloadprogress.h"
#include "download/partfile.h"
#include "download/progresstext.h"
#include "download/resumerecord.h"
#include "messagecapture.h"
#include "servertesthelpers.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/sync.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kArchive = "/f/rest/catalogue.zip";

QString localArchive() {
    return dataDirectory() + kArchive.mid(1);
}

QString part() {
    return PartFile::resumePath(localArchive());
}

// The catalogue in use, as bytes.
QByteArray installedCatalogue() {
    const QString hash = OfflineStorage::currentCatalogueHash();
    return hash.isEmpty() ? QByteArray() : SyncTest::readAll(OfflineStorage::databasePath(hash));
}

DownloadProgress *progressOf(FileManager &manager) {
    return qobject_cast<DownloadProgress *>(manager.transfer());
}

}  // namespace

class TestResume : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;
    QTemporaryDir m_trees;
    CatalogueServer::Publication m_newer;  // the tiny catalogue's next revision
    CatalogueServer::Publication m_demo;   // a larger catalogue

    QString tree(const QString &name) const {
        return name == "demo" ? m_demo.tree : name == "newer" ? m_newer.tree : CatalogueServer::tinyPublishedTree();
    }
    QString database(const QString &name) const {
        return name == "demo" ? m_demo.database : name == "newer" ? m_newer.database : CatalogueServer::tinyDatabase();
    }

    // One catalogue check, to the queue's end.
    void check(FileManager &manager) {
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        QTRY_VERIFY_WITH_TIMEOUT(custom.count() > 0, 30000);
    }

    // A first download of the served archive that breaks off after 30 % of it; returns where.
    qint64 cutDownload(FileManager &manager) {
        const qint64 size = QFileInfo(m_server.tree() + kArchive).size();
        const qint64 cut = size * 3 / 10;
        [&] {
            QVERIFY(m_server.setBehaviour("drop-file", QString::number(cut)));
            QVERIFY(m_server.setBehaviour("drop-file-path", "^/f/rest/"));
            check(manager);
            QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
            QVERIFY(m_server.resetBehaviours());
            QVERIFY(m_server.clearRequestLog());
        }();
        return cut;
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        m_newer = CatalogueServer::publish(m_trees.filePath("newer"),
                                           {"--revision", "1", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(m_newer.ok, qPrintable(m_newer.error));
        m_demo = CatalogueServer::publish(m_trees.filePath("demo"),
                                          {"--size", "demo", "--signing-key", m_server.signingKeyFile()});
        QVERIFY2(m_demo.ok, qPrintable(m_demo.error));
        QVERIFY(QFileInfo(m_demo.tree + kArchive).size() > 4 * QFileInfo(tree("tiny") + kArchive).size());
    }
    void init() {
        ServerTest::freshStart(m_server);
        QVERIFY(m_server.serveTree(tree("tiny")));
    }

    // Cut at 30 %, then resumed: one Range request from the byte stored, and the catalogue
    // installed is the one served, byte for byte.
    void cutThenResume() {
        FileManager manager;
        MessageCapture log;
        const qint64 cut = cutDownload(manager);
        QCOMPARE(ResumeRecord::heldBytes(localArchive()), cut);
        QVERIFY(QFileInfo::exists(ResumeRecord::recordPath(localArchive())));
        QVERIFY(!QFileInfo::exists(localArchive()));
        QVERIFY(manager.dbName().isEmpty());
        QVERIFY(log.contains(QStringLiteral("Kept %1 of %2 bytes of %3 for resuming")
                                 .arg(cut)
                                 .arg(QFileInfo(m_server.tree() + kArchive).size())
                                 .arg(localArchive())));

        // A start in between keeps the part: it is not a leftover.
        manager.deleteOldFiles();
        QCOMPARE(ResumeRecord::heldBytes(localArchive()), cut);

        check(manager);
        QCOMPARE(ServerTest::requests(m_server),
                 QStringList({"GET /restapi/get-sync-info",
                              "GET " + kArchive + " Range: bytes=" + QString::number(cut) + "-"}));
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
        QVERIFY(installedCatalogue() == SyncTest::readAll(database("tiny")));
        QVERIFY(SyncTest::readAll(localArchive()) == SyncTest::readAll(m_server.tree() + kArchive));
        QCOMPARE(ResumeRecord::heldBytes(localArchive()), qint64(-1));
        QVERIFY(!QFileInfo::exists(ResumeRecord::recordPath(localArchive())));
    }

    // The start-up clean-up keeps a part with its record, for a month; anything else of a
    // resumable part is a leftover.
    void startUpKeepsResumableParts_data() {
        QTest::addColumn<bool>("withPart");
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("kept");
        QTest::newRow("part and record") << true << true << 1 << true;
        QTest::newRow("part and record, older than a month") << true << true << 31 << false;
        QTest::newRow("part without its record") << true << false << 1 << false;
        QTest::newRow("record without its part") << false << true << 1 << false;
    }
    void startUpKeepsResumableParts() {
        QFETCH(bool, withPart);
        QFETCH(bool, withRecord);
        QFETCH(int, ageDays);
        QFETCH(bool, kept);
        const QString target = filesDirectory() + "rest/nevk-app.exe";
        const QStringList files = {PartFile::resumePath(target), ResumeRecord::recordPath(target)};
        if (withPart) {
            QVERIFY(SyncTest::writeFile(files.at(0), "1234"));
        }
        QVERIFY(QDir().mkpath(filesDirectory() + "rest"));
        if (withRecord) {
            QVERIFY((ResumeRecord{m_server.origin() + "/f/rest/nevk-app.exe", {"\"1\"", QString(), 10}}).save(target));
        }
        for (const QString &path : files) {
            QFile file(path);
            if (QFileInfo::exists(path) && file.open(QIODevice::ReadWrite)) {
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays),
                                         QFileDevice::FileModificationTime));
            }
        }
        FileManager manager;
        manager.deleteOldFiles();
        QCOMPARE(QFileInfo::exists(files.at(0)), kept);
        QCOMPARE(QFileInfo::exists(files.at(1)), kept);
    }

    // What the server answers when the download is taken up again, and what is installed: each
    // answer that does not continue the bytes stored starts the file again from zero.
    void resumeAnswers_data() {
        QTest::addColumn<QString>("first");   // the tree served when the download breaks off
        QTest::addColumn<QString>("second");  // the tree served when it is taken up again
        QTest::addColumn<QStringList>("behaviours");
        QTest::addColumn<QString>("tamper");        // what happens to the stored part in between
        QTest::addColumn<QStringList>("requests");  // of the file area; N: the byte stored
        QTest::addColumn<QString>("logged");
        const QString ranged = "GET " + kArchive + " Range: bytes=N-";
        const QString whole = "GET " + kArchive;
        QTest::newRow("the file changed on the server")
            << "tiny"
            << "newer" << QStringList() << "" << QStringList{ranged} << "The server sent the whole of ";
        QTest::newRow("200 to a Range request")
            << "tiny"
            << "tiny" << QStringList{"range=ignore"} << "" << QStringList{ranged} << "The server sent the whole of ";
        QTest::newRow("206 starting at another byte")
            << "tiny"
            << "tiny" << QStringList{"range=shifted"} << "" << QStringList{ranged, whole}
            << "The answer does not continue the stored part of ";
        QTest::newRow("206 with another total") << "tiny"
                                                << "tiny" << QStringList{"range=wrong-total"} << ""
                                                << QStringList{ranged, whole} << "the file's size is now ";
        QTest::newRow("the file grew on the server, If-Range not looked at")
            << "tiny"
            << "demo" << QStringList{"if-range=ignore"} << "" << QStringList{ranged, whole}
            << "the file's size is now ";
        QTest::newRow("the file shrank below the part, If-Range not looked at")
            << "demo"
            << "tiny" << QStringList{"if-range=ignore"} << "" << QStringList{ranged, whole}
            << "the stored part lies beyond the file (416)";
        QTest::newRow("a stored part larger than the total")
            << "tiny"
            << "tiny" << QStringList() << "grow" << QStringList{whole} << "cannot be continued";
        QTest::newRow("a part without its record")
            << "tiny"
            << "tiny" << QStringList() << "no-record" << QStringList{whole} << "cannot be continued";
        QTest::newRow("a record of another URL")
            << "tiny"
            << "tiny" << QStringList() << "other-url" << QStringList{whole} << "cannot be continued";
        QTest::newRow("a record whose entity tag is not header text")
            << "tiny"
            << "tiny" << QStringList() << "line-break" << QStringList{whole} << "cannot be continued";
    }
    void resumeAnswers() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, behaviours);
        QFETCH(QString, tamper);
        QFETCH(QStringList, requests);
        QFETCH(QString, logged);
        QVERIFY(m_server.serveTree(tree(first)));
        FileManager manager;
        const qint64 cut = cutDownload(manager);
        QCOMPARE(ResumeRecord::heldBytes(localArchive()), cut);
        if (tamper == "grow") {
            QFile file(part());
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(int(QFileInfo(m_server.tree() + kArchive).size()), 'x'));
        } else if (tamper == "no-record") {
            QVERIFY(QFile::remove(ResumeRecord::recordPath(localArchive())));
        } else if (tamper == "other-url" || tamper == "line-break") {
            ResumeRecord record;
            QVERIFY(ResumeRecord::load(localArchive(), &record));
            if (tamper == "other-url") {
                record.url = m_server.origin() + "/f/rest/other.zip";
            } else {
                record.validators.etag += "\r\nX-Injected: 1";
            }
            QVERIFY(record.save(localArchive()));
        }
        QVERIFY(m_server.serveTree(tree(second)));
        for (const QString &behaviour : behaviours) {
            QVERIFY(m_server.setBehaviour(behaviour.section('=', 0, 0), behaviour.section('=', 1)));
        }
        MessageCapture log;
        check(manager);
        QStringList expected;
        for (QString line : requests) {
            expected << line.replace("=N-", "=" + QString::number(cut) + "-");
        }
        QCOMPARE(ServerTest::requests(m_server, "GET /f/"), expected);
        QVERIFY2(!log.messages().filter(logged).isEmpty(), qPrintable(log.messages().join('\n')));
        QCOMPARE(manager.dbName(), Sync::logicalName(0));
        QVERIFY(installedCatalogue() == SyncTest::readAll(database(second)));
        QVERIFY(SyncTest::readAll(localArchive()) == SyncTest::readAll(tree(second) + kArchive));
        QCOMPARE(ResumeRecord::heldBytes(localArchive()), qint64(-1));
    }

    // A resumed archive is checked as any other: stored bytes damaged meanwhile fail its CRCs,
    // and the catalogue in use stays.
    void damagedPartIsNotInstalled() {
        QVERIFY(m_server.serveTree(tree("demo")));
        FileManager manager;
        const qint64 cut = cutDownload(manager);
        {
            QFile file(part());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(cut / 2));
            file.write(QByteArray(64, '\0'));
        }
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        check(manager);
        QCOMPARE(ServerTest::requests(m_server, "GET /f/"),
                 QStringList{"GET " + kArchive + " Range: bytes=" + QString::number(cut) + "-"});
        QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(manager.dbName().isEmpty());
        QVERIFY(installedCatalogue().isEmpty());
    }

    // The cross stops the catalogue download: nothing is installed, the status says so, what
    // arrived is kept; the next check continues it.
    void cancelThenResume() {
        QVERIFY(m_server.serveTree(tree("demo")));
        const qint64 size = QFileInfo(m_server.tree() + kArchive).size();
        QVERIFY(m_server.setBehaviour("rate", QString::number(size / 4)));
        QVERIFY(m_server.setBehaviour("rate-path", "^/f/rest/"));
        FileManager manager;
        DownloadProgress *progress = progressOf(manager);
        QVERIFY(progress);
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        manager.getSyncInfoDb();
        QTRY_VERIFY_WITH_TIMEOUT(progress->kind() == "catalogue" && progress->fraction() > 0.1, 20000);
        QVERIFY(progress->active());
        manager.cancelTransfer();
        QTRY_COMPARE_WITH_TIMEOUT(custom.count(), 1, 10000);
        QCOMPARE(manager.getStatus(), QString("Обновление отменено"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(manager.dbName().isEmpty());
        QTRY_VERIFY(!progress->active());
        const qint64 held = ResumeRecord::heldBytes(localArchive());
        QVERIFY2(held > 0 && held < size, qPrintable(QString::number(held)));

        QVERIFY(m_server.resetBehaviours());
        QVERIFY(m_server.clearRequestLog());
        check(manager);
        QCOMPARE(ServerTest::requests(m_server, "GET /f/"),
                 QStringList{"GET " + kArchive + " Range: bytes=" + QString::number(held) + "-"});
        QCOMPARE(changed.count(), 1);
        QVERIFY(installedCatalogue() == SyncTest::readAll(database("demo")));
    }

    // A throttled download of the program installer, looked at when it passes a quarter, a
    // half and three quarters: the bytes shown are those held, the speed the server's rate, the
    // time left what remains at that rate, and the figures change at most ten times a second.
    void figuresOfAThrottledDownload() {
        const qint64 total = QFileInfo(m_server.tree() + "/f/rest/nevk-app.exe").size();
        const double rate = 96 * 1024;
        QVERIFY(m_server.setBehaviour("rate", QString::number(qint64(rate))));
        QVERIFY(m_server.setBehaviour("rate-path", "^/f/rest/"));
        FileManager manager;
        DownloadProgress *progress = progressOf(manager);
        struct Sample {
            double fraction;
            QString text;
        };
        QList<Sample> samples;
        QElapsedTimer clock;
        connect(progress, &DownloadProgress::changed, this, [&] {
            if (progress->kind() == "program") {
                samples.append({progress->fraction(), progress->text()});
            }
        });
        QSignalSpy custom(&manager, &FileManager::loadCustomFilesFinished);
        clock.start();
        const int before = progress->publications();
        manager.updateApp();
        QTRY_VERIFY_WITH_TIMEOUT(custom.count() > 0, 30000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(progress->publications() - before <= elapsed / DownloadProgress::kIntervalMs + 3,
                 qPrintable(QString("%1 in %2 ms").arg(progress->publications() - before).arg(elapsed)));
        QTRY_VERIFY(!progress->active());
        static const QRegularExpression speed(QStringLiteral(" · (\\d+) КБ/с · осталось (\\d+) с$"));
        for (const double point : {0.25, 0.5, 0.75}) {
            const auto at = std::find_if(samples.begin(), samples.end(),
                                         [point](const Sample &sample) { return sample.fraction >= point; });
            QVERIFY(at != samples.end());
            const qint64 held = qRound64(at->fraction * total);
            QVERIFY2(at->text.startsWith(ProgressText::bytes(held, total) + " · "), qPrintable(at->text));
            const QRegularExpressionMatch match = speed.match(at->text);
            QVERIFY2(match.hasMatch(), qPrintable(at->text));
            const double shownSpeed = match.captured(1).toDouble() * 1024;
            QVERIFY2(shownSpeed > rate * 0.7 && shownSpeed < rate * 1.3, qPrintable(at->text));
            const double left = (total - held) / rate;
            QVERIFY2(qAbs(match.captured(2).toDouble() - left) <= 1 + left * 0.3, qPrintable(at->text));
        }
    }

    // A bulk download counts the files it queued and their bytes by the catalogue's sizes, and
    // the cross stops it as the stop button does.
    void bulkDownloadFigures() {
        FileManager manager;
        check(manager);
        QVERIFY(!manager.dbName().isEmpty());
        DownloadProgress *progress = progressOf(manager);
        QStringList texts;
        connect(progress, &DownloadProgress::changed, this, [&] {
            if (progress->kind() == "files") {
                texts << progress->text();
            }
        });
        // The sizes of the catalogue's documents, as the rows give them.
        qint64 bytes = 0;
        int files = 0;
        {
            BackendConnection connection(manager.sync()->dbPath());
            QSqlQuery query(connection.database());
            QVERIFY(query.exec("SELECT size FROM files WHERE size > 0"));
            while (query.next()) {
                bytes += query.value(0).toLongLong();
                ++files;
            }
        }
        QVERIFY(files > 2);
        // Long enough for the figures to be shown at their pace, six documents at a time.
        QVERIFY(m_server.setBehaviour("slow", "150"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/f/[0-9]"));
        QSignalSpy all(&manager, &FileManager::loadAllFilesFinished);
        manager.loadAllFiles();
        manager.checkExecute();
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, 30000);
        QVERIFY(!texts.isEmpty());
        // Figures come while the files are still being queued: done and queued counts only grow,
        // and the last ones name every file queued and the bytes the catalogue gives them.
        static const QRegularExpression counts(
            QStringLiteral("^(\\d+) из (\\d+) файл(а|ов) · (\\d+) из (\\d+) КБ( · |$)"));
        QList<int> last = {0, 0, 0, 0};
        for (const QString &text : texts) {
            const QRegularExpressionMatch match = counts.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const QList<int> now = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(4).toInt(),
                                    match.captured(5).toInt()};
            for (int i = 0; i < now.size(); ++i) {
                QVERIFY2(now.at(i) >= last.at(i), qPrintable(text));
            }
            QVERIFY2(now.at(0) <= now.at(1), qPrintable(text));
            last = now;
        }
        QVERIFY2(texts.last().contains(" из " + ProgressText::files(0, files).section(" из ", 1) + " · ") &&
                     texts.last().contains(" из " + ProgressText::bytes(bytes, bytes).section(" из ", 1)),
                 qPrintable(texts.last()));
        QTRY_VERIFY(!progress->active());

        // Again, stopped by the cross while the documents come slowly.
        QDir(filesDirectory()).removeRecursively();
        QVERIFY(m_server.setBehaviour("slow", "300"));
        QVERIFY(m_server.setBehaviour("slow-path", "^/f/[0-9]"));
        manager.loadAllFiles();
        manager.checkExecute();
        QTRY_VERIFY(progress->active() && progress->kind() == "files");
        manager.cancelTransfer();
        QCOMPARE(all.count(), 2);
        QVERIFY(manager.queue().isEmpty());
        QTRY_VERIFY(!progress->active());
    }
};

NEVK_TEST_MAIN(TestResume)
#include "tst_resume.moc"
