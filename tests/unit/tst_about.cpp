// Version information and the installed catalogue's date.
#include "app/about.h"
#include "app/paths.h"
#include "app/settings.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Checks About against an installation that the tests prepare themselves. The dbHash setting picks
// a catalogue file through OfflineStorage::databasePath, and the date in that file's info table is
// the version About has to report. setHash writes the setting, makeCatalogue runs SQL on the file,
// and dbVersion drives both from its data rows. The database folder must exist before any
// catalogue is made, because SQLite creates a missing file but not a missing folder.
class TestAbout : public QObject {
    Q_OBJECT

    static void setHash(const QString &hash) {
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        settings.setValue("dbHash", hash);
    }

    static void makeCatalogue(const QString &hash, const QStringList &statements) {
        const QString connection = "make-" + hash;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(OfflineStorage::databasePath(hash));
            QVERIFY(db.open());
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                QVERIFY2(query.exec(statement), qPrintable(statement));
            }
        }
        // The inner block has ended by now, so no QSqlDatabase or QSqlQuery still refers to the
        // connection; Qt requires that before a connection is removed.
        QSqlDatabase::removeDatabase(connection);
    }

private Q_SLOTS:
    void initTestCase() { QDir().mkpath(databasesDirectory()); }

    void versions() {
        About about;
        QCOMPARE(about.getAppVersion(), QString("0.0.17"));
        QCOMPARE(about.getQtVersion(), QString("5.5.1"));
        QVERIFY(about.getOsVersion().startsWith(QSysInfo::productType() + " "));
        QVERIFY(about.getQmlDbPath().endsWith("Databases/"));
    }

    void dbVersion_data() {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("expected");
        const QString hash = OfflineStorage::baseName("0database07.03.2016");
        QTest::newRow("no dbHash") << QString() << QStringList() << QString();
        // With no statements makeCatalogue is not called, so the setting names a file that does
        // not exist.
        QTest::newRow("dbHash naming no file") << hash << QStringList() << QString();
        QTest::newRow("no info table") << hash << QStringList({"CREATE TABLE product (product_id INTEGER)"})
                                       << QString();
        QTest::newRow("empty info table") << hash << QStringList({"CREATE TABLE info (date TEXT)"}) << QString();
        QTest::newRow("info date") << hash
                                   << QStringList(
                                          {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('01.03.2016')"})
                                   << QString("01.03.2016");
    }
    void dbVersion() {
        QFETCH(QString, hash);
        QFETCH(QStringList, statements);
        QFETCH(QString, expected);
        // The rows that have a hash share this one file; a table left by the row before would make
        // CREATE TABLE fail.
        QFile::remove(OfflineStorage::databasePath(OfflineStorage::baseName("0database07.03.2016")));
        setHash(hash);
        if (!statements.isEmpty()) {
            makeCatalogue(hash, statements);
        }
        QCOMPARE(About().getDbVersion(), expected);
        QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), "every backend connection is let go");
    }

    void dbVersionIsReadAfreshEveryTime() {
        const QString hash = OfflineStorage::baseName("1database07.03.2016");
        makeCatalogue(hash, {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('01.03.2016')"});
        setHash(hash);
        About about;
        QCOMPARE(about.getDbVersion(), QString("01.03.2016"));
        // The file already exists here, so this changes it behind the same About object, and a
        // date remembered from the first call would show up as a mismatch.
        makeCatalogue(hash, {"UPDATE info SET date = '02.03.2016'"});
        QCOMPARE(about.getDbVersion(), QString("02.03.2016"));
    }
};

NEVK_TEST_MAIN(TestAbout)
#include "tst_about.moc"
