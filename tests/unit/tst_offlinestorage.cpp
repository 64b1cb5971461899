// Offline storage naming, descriptors and the backend's own connections.
#include "app/paths.h"
#include "app/settings.h"
#include "storage/backendconnection.h"
#include "storage/downloadrecords.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

// Exercises the storage layer against real files: the download record of a catalogue archive, the
// file names made from a logical name, the descriptor beside a database, and SQLite connections
// opened from several threads. init() empties the databases directory before each test and each
// data row, so a test creates the files it needs itself. currentCatalogueFollowsAppIni() also
// depends on the settings file, where no dbHash may be set when it starts. The connection test
// comes last and expects no connection name left in the whole process, so one left behind by an
// earlier test fails it too.
class TestOfflineStorage : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() {
        QDir(databasesDirectory()).removeRecursively();
        // The directory has to be there again: opening a QFile for writing does not create its
        // parent folders.
        QDir().mkpath(databasesDirectory());
    }

    // The archive a catalogue came from is recorded with what the server sent: an entity tag, a
    // date, or both; one alone is enough to ask later whether the archive changed.
    void downloadRecords_data() {
        QTest::addColumn<QString>("etag");
        QTest::addColumn<QString>("lastModified");
        QTest::newRow("both") << "\"5a-1\""
                              << "Wed, 16 Dec 2026 10:00:00 GMT";
        // A null string stands for a header the server did not send. QString compares null and
        // empty as equal, so the record may come back as either.
        QTest::newRow("an ETag only") << "\"5a-1\"" << QString();
        QTest::newRow("a Last-Modified only") << QString() << "Wed, 16 Dec 2026 10:00:00 GMT";
    }
    void downloadRecords() {
        QFETCH(QString, etag);
        QFETCH(QString, lastModified);
        DownloadValidators sent;
        sent.etag = etag;
        sent.lastModified = lastModified;
        sent.totalSize = 2633;
        QVERIFY(DownloadRecords::storeCatalogueArchive("abc", "https://h/f/rest/catalogue.zip", sent));
        const DownloadValidators read = DownloadRecords::catalogueArchive("abc");
        QCOMPARE(read.etag, etag);
        QCOMPARE(read.lastModified, lastModified);
        QCOMPARE(read.totalSize, qint64(2633));
        QVERIFY(read.sameVersion(sent));
        QVERIFY(DownloadRecords::catalogueArchive("other").isEmpty());
    }

    // A store of the first version (both validators required) keeps its record and then takes
    // one validator alone.
    void downloadRecordsOfTheFirstVersionAreMigrated() {
        // The file is made by hand because a BackendConnection opened with false leaves a missing
        // file missing.
        QFile(DownloadRecords::filePath()).open(QIODevice::WriteOnly);  // an empty file is an empty database
        {
            // The block closes this connection before DownloadRecords turns to the file. The query
            // is declared after the connection and so goes first, as Qt wants before a connection
            // is removed.
            BackendConnection connection(DownloadRecords::filePath(), false);
            QSqlQuery query(connection.database());
            QVERIFY(
                query.exec("CREATE TABLE catalogue_archive (catalogue TEXT PRIMARY KEY, url TEXT NOT NULL, etag "
                           "TEXT NOT NULL, last_modified TEXT NOT NULL, total_size INTEGER NOT NULL)"));
            QVERIFY(
                query.exec("INSERT INTO catalogue_archive VALUES ('abc', 'https://h/f/rest/catalogue.zip', "
                           "'\"5a-1\"', 'Wed, 16 Dec 2026 10:00:00 GMT', 2633)"));
            // A new SQLite file has user_version 0, so the old version is stamped here; the last
            // check expects the migration to have raised it to 2.
            QVERIFY(query.exec("PRAGMA user_version = 1"));
        }
        const DownloadValidators kept = DownloadRecords::catalogueArchive("abc");
        QCOMPARE(kept.etag, QString("\"5a-1\""));
        QCOMPARE(kept.lastModified, QString("Wed, 16 Dec 2026 10:00:00 GMT"));
        QCOMPARE(kept.totalSize, qint64(2633));

        DownloadValidators tagOnly;
        tagOnly.etag = "\"5b-2\"";
        tagOnly.totalSize = 2700;
        QVERIFY(DownloadRecords::storeCatalogueArchive("def", "https://h/f/rest/catalogue.zip", tagOnly));
        QCOMPARE(DownloadRecords::catalogueArchive("def").etag, tagOnly.etag);
        QVERIFY(DownloadRecords::catalogueArchive("abc").isEmpty());  // one catalogue's archive is kept
        BackendConnection connection(DownloadRecords::filePath());
        QSqlQuery query(connection.database());
        QVERIFY(query.exec("PRAGMA user_version") && query.next());
        QCOMPARE(query.value(0).toInt(), 2);
    }

    // The expected names are written out, not computed, so a change in the mapping fails here; it
    // would leave existing files under names that are no longer looked up.
    void baseNames_data() {
        QTest::addColumn<QString>("logicalName");
        QTest::addColumn<QString>("baseName");
        QTest::newRow("empty name") << ""
                                    << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("basket") << "basket"
                                << "0f6cdb621b452ac6fb994d88e674e49f";
    }
    void baseNames() {
        QFETCH(QString, logicalName);
        QFETCH(QString, baseName);
        QCOMPARE(OfflineStorage::baseName(logicalName), baseName);
        // The base name is appended directly, so databasesDirectory() has to end with a separator.
        QCOMPARE(OfflineStorage::databasePath(baseName), databasesDirectory() + baseName + ".sqlite");
        QCOMPARE(OfflineStorage::descriptorPath(baseName), databasesDirectory() + baseName + ".ini");
    }

    void defaultDescriptorIsExactText() {
        const QByteArray text = OfflineStorage::defaultDescriptorText();
        // 10 + 6 + 12 + 25 + 18 + 14 bytes for the six lines; the last has no line feed.
        QCOMPARE(text.size(), 85);
        QCOMPARE(text, QByteArray("[General]\nName=\nVersion=0.1\nDescription=MainDatabase\nEstimatedSize=100\n"
                                  "Driver=QSQLITE"));
        const QString base = OfflineStorage::baseName("0database07.03.2016");
        QVERIFY(OfflineStorage::writeCatalogueDescriptor(base));
        QCOMPARE(readAll(OfflineStorage::descriptorPath(base)), text);
        QCOMPARE(OfflineStorage::descriptorDescription(OfflineStorage::descriptorPath(base)), QString("MainDatabase"));
    }

    void descriptorCopiesTheEmptyNamedOne() {
        // Line ends and key order differ from the default text, so the comparison shows a copy
        // byte for byte.
        const QByteArray emptyNamed =
            "[General]\r\nDescription=MainDatabase\r\nDriver=QSQLITE\r\nEstimatedSize=100\r\n"
            "Name=\r\nVersion=0.1\r\n";
        QFile file(OfflineStorage::descriptorPath(OfflineStorage::baseName(QString())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(emptyNamed);
        // Closing flushes the buffered bytes, which must be in the file before they are copied.
        file.close();
        const QString base = OfflineStorage::baseName("1database07.03.2016");
        QVERIFY(OfflineStorage::writeCatalogueDescriptor(base));
        QCOMPARE(readAll(OfflineStorage::descriptorPath(base)), emptyNamed);
    }

    void currentCatalogueFollowsAppIni() {
        QCOMPARE(OfflineStorage::currentCatalogueFile(), QString());
        // The temporary QSettings writes the file as it is destroyed at the end of the statement.
        // The value serves as the base name as it stands: abc gives abc.sqlite.
        QSettings(Settings::filePath(), QSettings::IniFormat).setValue("dbHash", "abc");
        QCOMPARE(OfflineStorage::currentCatalogueFile(), databasesDirectory() + "abc.sqlite");
    }

    void backendConnectionsNeverShareANameAndAreRemoved() {
        const QString file = OfflineStorage::databasePath("shared");
        {
            BackendConnection writer(file, false);
            QVERIFY2(!writer.isOpen(), "a missing file is never created");
        }
        {
            QFile create(file);
            QVERIFY(create.open(QIODevice::WriteOnly));
        }
        QStringList names;
        QMutex namesLock;
        QList<QThread *> threads;
        for (int i = 0; i < 6; ++i) {
            threads << QThread::create([&] {
                for (int n = 0; n < 20; ++n) {
                    BackendConnection connection(file, false);
                    QSqlQuery query(connection.database());
                    const bool ok = connection.isOpen() && query.exec("SELECT 1") && query.next();
                    // Declared last, so the lock is released before the connection closes and the
                    // threads can do that side by side.
                    QMutexLocker locker(&namesLock);
                    names << (ok ? connection.connectionName() : QString("failed"));
                }
            });
        }
        for (QThread *thread : threads) {
            thread->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        QVERIFY(!names.contains("failed"));
        // 6 threads with 20 connections each give 120 names; a repeated one would make the set
        // smaller.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }
};

NEVK_TEST_MAIN(TestOfflineStorage)
#include "tst_offlinestorage.moc"
