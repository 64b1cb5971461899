// Offline storage naming, descriptors and the backend's own connections.
#include "app/paths.h"
#include "app/settings.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

// A logical name is turned into a base name, and that into the paths of a database file and its
// descriptor; the tests follow these steps, the descriptor's text and the choice of the current
// catalogue through the settings. Each test starts with an empty databases directory, which
// matters because a descriptor already there can change what the next one written contains. The
// last test opens connections from several threads at once.
class TestOfflineStorage : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString &path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, which fails the comparisons here because
        // the expected texts are not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() {
        QDir(databasesDirectory()).removeRecursively();
        QDir().mkpath(databasesDirectory());
    }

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
        QCOMPARE(OfflineStorage::databasePath(baseName), databasesDirectory() + baseName + ".sqlite");
        QCOMPARE(OfflineStorage::descriptorPath(baseName), databasesDirectory() + baseName + ".ini");
    }

    void defaultDescriptorIsExactText() {
        const QByteArray text = OfflineStorage::defaultDescriptorText();
        QCOMPARE(text.size(), 85);
        QCOMPARE(text, QByteArray("[General]\nName=\nVersion=0.1\nDescription=MainDatabase\nEstimatedSize=100\n"
                                  "Driver=QSQLITE"));
        const QString base = OfflineStorage::baseName("0database07.03.2016");
        // init() has left no descriptor for the empty name, so the default text is what gets
        // written.
        QVERIFY(OfflineStorage::writeCatalogueDescriptor(base));
        QCOMPARE(readAll(OfflineStorage::descriptorPath(base)), text);
        QCOMPARE(OfflineStorage::descriptorDescription(OfflineStorage::descriptorPath(base)), QString("MainDatabase"));
    }

    void descriptorCopiesTheEmptyNamedOne() {
        // The line endings and key order differ from the default text, so the comparison passes
        // only if the bytes are copied as they are, neither replaced by the default nor written
        // anew in another layout.
        const QByteArray emptyNamed =
            "[General]\r\nDescription=MainDatabase\r\nDriver=QSQLITE\r\nEstimatedSize=100\r\n"
            "Name=\r\nVersion=0.1\r\n";
        QFile file(OfflineStorage::descriptorPath(OfflineStorage::baseName(QString())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(emptyNamed);
        // Closing flushes the text to disk before writeCatalogueDescriptor() reads it.
        file.close();
        const QString base = OfflineStorage::baseName("1database07.03.2016");
        QVERIFY(OfflineStorage::writeCatalogueDescriptor(base));
        QCOMPARE(readAll(OfflineStorage::descriptorPath(base)), emptyNamed);
    }

    void currentCatalogueFollowsAppIni() {
        QCOMPARE(OfflineStorage::currentCatalogueFile(), QString());
        // The temporary QSettings is destroyed at the end of this statement and so writes the
        // value out before the next line asks for it. No abc.sqlite exists here: the path is given
        // without the file.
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
            // An empty file is enough, as SQLite takes it for a database without tables.
            QVERIFY(create.open(QIODevice::WriteOnly));
        }
        QStringList names;
        QMutex namesLock;
        QList<QThread *> threads;
        for (int i = 0; i < 6; ++i) {
            threads << QThread::create([&] {
                for (int n = 0; n < 20; ++n) {
                    // A Qt database connection may be used only in the thread that made it, so
                    // each round opens its own. The query is declared after it and is therefore
                    // destroyed first, before the connection goes.
                    BackendConnection connection(file, false);
                    QSqlQuery query(connection.database());
                    const bool ok = connection.isOpen() && query.exec("SELECT 1") && query.next();
                    // The lock covers only the shared list, so the threads' connections can be
                    // open at the same time.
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
        // 6 threads with 20 rounds give 120 names; one used twice, even after its first connection
        // was gone, would make the set smaller than the list.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }
};

NEVK_TEST_MAIN(TestOfflineStorage)
#include "tst_offlinestorage.moc"
