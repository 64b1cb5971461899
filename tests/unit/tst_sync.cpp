// The catalogue installer on archives made here: naming, descriptor, the app.ini pair, removal of
// older catalogues, document reconciliation, and archives that must not be installed.
#include "app/qmltypes.h"
#include "app/settings.h"
#include "currentfolder.h"
#include "messagecapture.h"
#include "openfiles.h"
#include "storage/catalogueconnection.h"
#include "storage/offlinestorage.h"
#include "sync/catalogueunpacker.h"
#include "sync/documentreconciliation.h"
#include "sync/filemanager.h"
#include "sync/sync.h"
#include "synctesthelpers.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// dataDirectory() is joined without a separator, so it has to end in a slash. The default name
// applies when the argument is left out; an explicit QString() gives the folder f/rest/ itself,
// which onlyTheLastEntryIsUnpacked uses to list it.
QString archivePath(const QString &name = "db.zip") {
    return dataDirectory() + "f/rest/" + name;
}

// Returns the path of a new catalogue in the application directory, or an empty string when
// makeCatalogue fails. The callers pass the result on unchecked, so a failure here has to show in
// their own checks.
QString madeCatalogue(const QString &date, const QList<SyncTest::FileRow> &rows = {}) {
    // The counter is shared by the whole process: two catalogues made in one test get different
    // files, such as made-1.sqlite and made-2.sqlite.
    static int counter = 0;
    const QString path = appDirectory() + QString("/made-%1.sqlite").arg(++counter);
    // The counter starts at 1 again in each process, so an earlier run may have left a file of
    // this name.
    QFile::remove(path);
    if (!SyncTest::makeCatalogue(path, date, rows)) {
        return QString();
    }
    return path;
}

// Everything in the offline storage directory, with sizes, and the catalogue keys of app.ini.
QString storageState() {
    // Tests take this text before and after an operation and compare the two. Files count by name
    // and size, not by content, so a rewrite to the same size goes unnoticed.
    QStringList state;
    const QDir dir(databasesDirectory());
    // Sorting by name keeps the text the same for the same files. app.ini is left out of the
    // listing because its size depends on keys that may rightly change; three of its keys are
    // added below instead.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (info.fileName() != "app.ini") {
            state << info.fileName() + ":" + QString::number(info.size());
        }
    }
    // A new QSettings object reads the ini file the application uses. A missing key gives an empty
    // string, so a key that is absent and one that is empty look alike in the result.
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    state << "dbHash=" + settings.value("dbHash").toString() << "dbName=" + settings.value("dbName").toString()
          << "lastUpdate=" + settings.value("lastUpdate").toString();
    return state.join('\n');
}

// The name expected for a catalogue installed today: n counts the day's installs from 0 and stands
// before the date stamp, so the second install of a day is todayName(1).
QString todayName(int n) {
    return QString::number(n) + "database" + currentDateStamp();
}

}  // namespace

// Most tests pack an archive, hand its path to sync()->setDbPath() and call startSyncFiles(), then
// check files, settings, status and log at once. They rely on that call returning when the work is
// over, although events are handled inside it. Without setDbPath() the same call goes on with the
// catalogue already installed, which is how the reconciliation tests use it.
class TestSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first init(), so the names and the deployment hold for
    // every test.
    void initTestCase() {
        SyncTest::setApplicationNames();
        SyncTest::useOfflineDeployment();
    }
    // Qt Test calls this before each test and again before each data row. The tests depend on it:
    // each expects its first install to be named todayName(0), which needs a storage without
    // today's earlier catalogues.
    void init() { SyncTest::clearDataDirectory(); }

    // The full successful path: the signals, the order of statuses, the files written and kept,
    // and the three app.ini keys.
    void installsTheArchive() {
        // A zip entry is a name followed by either its bytes or the path of a file to pack; the
        // unused one is left empty.
        QVERIFY(SyncTest::makeZip(archivePath(), {{"catalogue.sqlite", {}, madeCatalogue("01.03.2016")}}));
        // A basket and the empty-name database survive every install.
        QVERIFY(SyncTest::writeFile(OfflineStorage::databasePath(OfflineStorage::baseName("basket")), "basket"));
        // The basket's descriptor differs from the default text, and the empty-name database gets
        // no descriptor at all. Neither may be taken for an older catalogue, which is recognised
        // by its descriptor.
        QVERIFY(SyncTest::writeFile(OfflineStorage::descriptorPath(OfflineStorage::baseName("basket")),
                                    "[General]\nDescription=BasketDatabase\n"));
        QVERIFY(SyncTest::writeFile(OfflineStorage::databasePath(OfflineStorage::baseName(QString())), "empty"));

        FileManager manager;
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        QStringList statuses;
        // Reads the status at the moment of each signal, so the list keeps the order and any
        // repetition. It is connected before setDbPath() so that no status of the install is
        // missed.
        connect(&manager, &FileManager::statusChanged, [&] { statuses << manager.getStatus(); });
        MessageCapture log;
        manager.sync()->setDbPath(archivePath());
        manager.sync()->startSyncFiles();

        const QString base = OfflineStorage::baseName(todayName(0));
        QCOMPARE(manager.dbName(), todayName(0));
        // After an install dbPath() no longer gives the archive that was handed over but the
        // database file that came out of it.
        QCOMPARE(manager.sync()->dbPath(), OfflineStorage::databasePath(base));
        QCOMPARE(changed.count(), 1);
        QVERIFY(log.contains("Uncompress zip: " + archivePath()));
        QVERIFY(log.contains("Unpacking db name: catalogue.sqlite"));
        QVERIFY(log.contains("Rename db: " + OfflineStorage::databasePath(base)));
        QVERIFY(log.contains("Rename - ok"));
        // The date appears twice: the install announces it first, then the reconciliation of
        // documents reports its start and its end, and the date comes back as the lasting status.
        QCOMPARE(statuses, QStringList({"Данные актуальны на 01.03.2016", "Синхронизация файлов",
                                        "Файлы синхронизированны", "Данные актуальны на 01.03.2016"}));
        QCOMPARE(SyncTest::readAll(OfflineStorage::descriptorPath(base)), OfflineStorage::defaultDescriptorText());
        // The comparison above uses the same function on one side, so it would pass with any text.
        // The fixed length of 85 bytes catches an accidental change of the default itself.
        QCOMPARE(OfflineStorage::defaultDescriptorText().size(), 85);
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        // dbHash keeps the base name, which is the file name without its suffix, while dbName
        // keeps the readable name the base name is derived from.
        QCOMPARE(settings.value("dbHash").toString(), base);
        QCOMPARE(settings.value("dbName").toString(), todayName(0));
        // lastUpdate is in milliseconds since the epoch; anything within a minute of now is
        // accepted, since the exact moment of the install is not known here.
        QVERIFY(qAbs(settings.value("lastUpdate").toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);
        // Installing does not use up the archive: it is still in its place afterwards.
        QVERIFY(QFile::exists(archivePath()));
        QVERIFY(QFile::exists(OfflineStorage::databasePath(OfflineStorage::baseName("basket"))));
        QVERIFY(QFile::exists(OfflineStorage::databasePath(OfflineStorage::baseName(QString()))));
    }

    // When the empty-name database has a descriptor, the new catalogue gets the same bytes instead
    // of the default text.
    void descriptorIsACopyOfTheEmptyNameOne() {
        // This text is 86 bytes long against the 85 of the default, so the comparison below can
        // tell a copy from a default descriptor.
        const QByteArray own =
            "[General]\nName=\nVersion=0.1\nDescription=MainDatabase\nEstimatedSize=100\n"
            "Driver=QSQLITE\n";
        QVERIFY(SyncTest::writeFile(OfflineStorage::descriptorPath(OfflineStorage::baseName(QString())), own));
        QVERIFY(SyncTest::makeZip(archivePath(), {{"c.sqlite", {}, madeCatalogue("01.03.2016")}}));
        FileManager manager;
        manager.sync()->setDbPath(archivePath());
        manager.sync()->startSyncFiles();
        QCOMPARE(SyncTest::readAll(OfflineStorage::descriptorPath(OfflineStorage::baseName(todayName(0)))), own);
        // The descriptor is copied, not moved: the empty-name one has to remain for later
        // installs.
        QVERIFY(QFile::exists(OfflineStorage::descriptorPath(OfflineStorage::baseName(QString()))));
    }

    // A second install on the same day takes the next number, then the first catalogue and its
    // descriptor are removed.
    void twoInstallsOnOneDay() {
        FileManager manager;
        QVERIFY(SyncTest::makeZip(archivePath("a.zip"), {{"c.sqlite", {}, madeCatalogue("01.03.2016")}}));
        manager.sync()->setDbPath(archivePath("a.zip"));
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.dbName(), todayName(0));
        // An older catalogue of another day, recognised by its descriptor, goes too.
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.sqlite", "old"));
        // The default descriptor is what marks 0123.sqlite as a catalogue. Its content, the three
        // bytes "old", is no database, so opening the file could not identify it.
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.ini", OfflineStorage::defaultDescriptorText()));

        MessageCapture log;
        QVERIFY(SyncTest::makeZip(archivePath("b.zip"), {{"c.sqlite", {}, madeCatalogue("02.03.2016")}}));
        manager.sync()->setDbPath(archivePath("b.zip"));
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.dbName(), todayName(1));
        // Number 0 is still taken by the first install when the name is chosen, so the number
        // rises to 1. The old catalogue is therefore deleted after the new name is settled, not
        // before.
        QVERIFY(log.contains("File exists, new filename: " +
                             OfflineStorage::databasePath(OfflineStorage::baseName(todayName(1)))));
        const QString first = OfflineStorage::baseName(todayName(0));
        QVERIFY(!QFile::exists(OfflineStorage::databasePath(first)));
        QVERIFY(!QFile::exists(OfflineStorage::descriptorPath(first)));
        QVERIFY(log.contains("Db " + first + " deleted"));
        QVERIFY(!QFile::exists(databasesDirectory() + "0123.sqlite"));
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 02.03.2016"));
    }

    // The server answers by size, so an older catalogue may come: it is installed, and the status
    // line and the log say that it is dated earlier than the one it replaced.
    void earlierCatalogueIsSaidSo_data() {
        // Each row gives the date of the catalogue installed first, the date of the one that
        // replaces it and the full status line expected after the second install.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("status");
        QTest::newRow("later") << "01.03.2016"
                               << "02.03.2016"
                               << "Данные актуальны на 02.03.2016";
        QTest::newRow("same day") << "02.03.2016"
                                  << "02.03.2016"
                                  << "Данные актуальны на 02.03.2016";
        // Compared as text, "28.02.2016" would come after "02.03.2016", because 28 is greater than
        // 02. The row passes when the two are compared as dates.
        QTest::newRow("earlier") << "02.03.2016"
                                 << "28.02.2016"
                                 << "Данные актуальны на 28.02.2016 (новый каталог датирован раньше прежнего, "
                                    "от 02.03.2016)";
        // Here the day and the month of the new catalogue are both greater and the year alone
        // makes it earlier.
        QTest::newRow("earlier in another year") << "01.01.2017"
                                                 << "31.12.2016"
                                                 << "Данные актуальны на 31.12.2016 (новый каталог датирован "
                                                    "раньше прежнего, от 01.01.2017)";
        // Without a first date there is nothing to be earlier than, so the status stays plain and
        // the log line must be absent.
        QTest::newRow("undated before") << ""
                                        << "28.02.2016"
                                        << "Данные актуальны на 28.02.2016";
    }
    void earlierCatalogueIsSaidSo() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, status);
        FileManager manager;
        QVERIFY(SyncTest::makeZip(archivePath("a.zip"), {{"c.sqlite", {}, madeCatalogue(first)}}));
        manager.sync()->setDbPath(archivePath("a.zip"));
        manager.sync()->startSyncFiles();
        // The capture starts after the first install, so the log holds messages of the replacement
        // alone.
        MessageCapture log;
        QVERIFY(SyncTest::makeZip(archivePath("b.zip"), {{"c.sqlite", {}, madeCatalogue(second)}}));
        manager.sync()->setDbPath(archivePath("b.zip"));
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.getStatus(), status);
        // The expectation for the log comes from the status column: the word "раньше" (earlier)
        // occurs in just the two rows where the new catalogue is older.
        const bool earlier = status.contains("раньше");
        QCOMPARE(log.contains("The new catalogue is dated " + second + " - earlier than the one it replaces, " + first),
                 earlier);
        // The next install of a later one says nothing of it.
        QVERIFY(SyncTest::makeZip(archivePath("c.zip"), {{"c.sqlite", {}, madeCatalogue("01.06.2017")}}));
        // 01.06.2017 is later than every date in the rows, and the same manager is used, so a
        // remark kept from the previous install would show here.
        manager.sync()->setDbPath(archivePath("c.zip"));
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 01.06.2017"));
    }

    // Every install of a run gets a name not used before in it: the screens' storage keeps one
    // connection per name for the whole run, so a reused name would show a deleted catalogue.
    // The connections to each replaced catalogue are closed before it is removed.
    void installsInOneRun() {
        registerQmlTypes();
        QQmlEngine engine;
        // LocalStorage keeps its files in the Databases folder below this path. It has to be the
        // folder the installer writes to, or the screens would open other files under the same
        // names.
        engine.setOfflineStoragePath(dataDirectory());
        QQmlComponent component(&engine);
        // A small QML object reads the catalogue the way a screen does: it opens it by name, with
        // an empty version string that accepts any version, and returns the date of the first info
        // row.
        component.setData(
            "import QtQml 2.15\nimport QtQuick.LocalStorage 2.0 as Sql\n"
            "QtObject { function dateOf(name) { var date = '';"
            " Sql.LocalStorage.openDatabaseSync(name, '', '', 100).readTransaction(function(tx) {"
            " date = tx.executeSql('SELECT date FROM info').rows.item(0).date; }); return date; } }",
            QUrl("qrc:/screens.qml"));
        QScopedPointer<QObject> screens(component.create());
        QVERIFY2(screens, qPrintable(component.errorString()));
        FileManager manager;
        KeptCatalogueConnection kept(QStringLiteral("test"));  // as the backend's readers keep theirs
        QStringList names;
        // -1 means not measured yet; the count after the first install becomes the limit for the
        // later ones.
        int openAfterFirst = -1;
        // Each turn overwrites the same db.zip, so what differs between the installs is the date
        // and the name the catalogue receives.
        for (const QString &date : {"01.03.2016", "02.03.2016", "03.03.2016", "04.03.2016"}) {
            QVERIFY(SyncTest::makeZip(archivePath(), {{"c.sqlite", {}, madeCatalogue(date)}}));
            manager.sync()->setDbPath(archivePath());
            manager.sync()->startSyncFiles();
            QCOMPARE(manager.getStatus(), "Данные актуальны на " + date);
            QVariant shown;
            // Reading through the engine leaves the screens' connection to this catalogue open,
            // which the next turn's install has to close. A date from an earlier turn would mean
            // the name still led to an old connection.
            QVERIFY(QMetaObject::invokeMethod(screens.data(), "dateOf", Q_RETURN_ARG(QVariant, shown),
                                              Q_ARG(QVariant, manager.dbName())));
            QCOMPARE(shown.toString(), date);
            // A second reader, outside QML, also keeps this catalogue open until the next turn
            // replaces it.
            QVERIFY(kept.to(manager.dbName()));
            names << manager.dbName();
            // Every replaced catalogue is closed before it is removed: none stays open deleted,
            // and the files open do not grow with the installs.
            const OpenFiles files = OpenFiles::now();
            // Where the list of open files cannot be obtained, these checks are skipped and the
            // rest of the test still counts.
            if (files.known) {
                QCOMPARE(files.deletedBelow(databasesDirectory()), QStringList());
                // The first turn includes the connections opened for the first time, so its count
                // is the base. Compared with itself it passes, and turns two to four may not
                // exceed it.
                if (openAfterFirst < 0) {
                    openAfterFirst = files.open;
                }
                QVERIFY2(files.open <= openAfterFirst, qPrintable(QString::number(files.open)));
            }
        }
        // The numbers keep rising although files 0 to 2 are deleted along the way: at the third
        // install number 0 is free on disk again, yet the name gets 2.
        QCOMPARE(names, QStringList({todayName(0), todayName(1), todayName(2), todayName(3)}));
        QCOMPARE(QDir(databasesDirectory()).entryList({"*.sqlite"}),
                 QStringList{OfflineStorage::baseName(todayName(3)) + ".sqlite"});
    }

    // The archive is unpacked off the UI thread: the window keeps painting meanwhile.
    void eventsRunWhileUnpacking() {
        QVERIFY(SyncTest::makeZip(archivePath(), {{"zeros.txt", QByteArray(24 << 20, '\0'), {}},
                                                  {"c.sqlite", {}, madeCatalogue("01.03.2016")}}));
        FileManager manager;
        QTimer ticker;
        int ticks = 0;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // A timer with interval 0 fires on each pass of the event loop, so a tick counted before
        // startSyncFiles() returns shows that events were handled inside it.
        ticker.start(0);
        manager.sync()->setDbPath(archivePath());
        manager.sync()->startSyncFiles();
        // The count is read straight after the call, before anything else can run the event loop
        // and add ticks.
        const int during = ticks;
        ticker.stop();
        QCOMPARE(manager.dbName(), todayName(0));
        QVERIFY2(during > 0, "no event was handled while the archive was unpacked");
    }

    // The archive's last entry is the catalogue and the only one unpacked: entries before it
    // write nothing (not beside the archive, not over the installer or a resume record, not
    // outside the folder), whatever their names, number or size.
    void onlyTheLastEntryIsUnpacked_data() {
        QTest::addColumn<QStringList>("before");  // entry names before the catalogue ("*N": N entries)
        QTest::addColumn<QString>("last");        // the catalogue entry's name
        QTest::newRow("a readme first") << QStringList{"readme.txt"} << "sub/catalogue.sqlite";
        QTest::newRow("entries that escape or are absolute")
            << QStringList{"../../../outside.txt", "/tmp/nevk-absolute.txt", "ok/inside.txt"} << "c.sqlite";
        // Two of these names belong to files the test puts beside the archive beforehand; the
        // third does not exist there, so it would show up as an extra file.
        QTest::newRow("named like the installer and a resume record")
            << QStringList{"nevk-app.exe", "catalogue.zip.resume", "catalogue.zip.resume.json"} << "c.sqlite";
        // Here the catalogue itself has the installer's name. It must still be installed, which
        // means its entry name may not decide where it is unpacked.
        QTest::newRow("the catalogue named like the installer") << QStringList() << "nevk-app.exe";
        QTest::newRow("20,000 empty entries") << QStringList{"*20000"} << "c.sqlite";
        QTest::newRow("40 MB of zeros first") << QStringList{"zeros.txt"} << "c.sqlite";
    }
    void onlyTheLastEntryIsUnpacked() {
        QFETCH(QStringList, before);
        QFETCH(QString, last);
        // Known contents for the two files already lying beside the archive, compared byte for
        // byte after the install.
        const QByteArray installer = "MZ the installer downloaded earlier";
        const QByteArray resume = "part of a download";
        QVERIFY(SyncTest::writeFile(archivePath("nevk-app.exe"), installer));
        QVERIFY(SyncTest::writeFile(archivePath("catalogue.zip.resume"), resume));
        QList<SyncTest::ZipEntry> entries;
        for (const QString &name : before) {
            if (name.startsWith('*')) {
                // "*20000" gives 20000 after the star is cut off, so the entries run from e/0.txt
                // to e/19999.txt, all of them empty.
                for (int i = 0; i < name.mid(1).toInt(); ++i) {
                    entries.append({QStringLiteral("e/%1.txt").arg(i), {}, {}});
                }
            } else {
                entries.append({name, name == "zeros.txt" ? QByteArray(40 << 20, '\0') : QByteArray("evil"), {}});
            }
        }
        // The catalogue has to be appended after all the others, since its place at the end is
        // what makes it the entry to unpack.
        entries.append({last, {}, madeCatalogue("03.03.2016")});
        QVERIFY(SyncTest::makeZip(archivePath(), entries));
        const QString outside = "/tmp/nevk-absolute.txt";
        // A file left in /tmp by an earlier run would make the last check fail without any fault
        // of this install.
        QFile::remove(outside);

        FileManager manager;
        // The announced size is that of the unpacked database, not of the archive. It is measured
        // on another catalogue made with the same date, which relies on equal input giving equal
        // size. The large zeros.txt entry is not held against it.
        manager.sync()->setAnnouncedSize(QFileInfo(madeCatalogue("03.03.2016")).size());
        manager.sync()->setDbPath(archivePath());
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.dbName(), todayName(0));
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 03.03.2016"));
        // The listing includes hidden files and must match exactly: the archive and the two
        // earlier files, with no entry written out and no unpacked catalogue left behind.
        QCOMPARE(QDir(archivePath(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"catalogue.zip.resume", "db.zip", "nevk-app.exe"}));
        QCOMPARE(SyncTest::readAll(archivePath("nevk-app.exe")), installer);
        QCOMPARE(SyncTest::readAll(archivePath("catalogue.zip.resume")), resume);
        // From f/rest/ the three steps up lead to the parent of the data directory. Both the
        // application directory and the data directory are checked, as well as the absolute path
        // in /tmp.
        QVERIFY(!QFile::exists(appDirectory() + "/outside.txt"));
        QVERIFY(!QFile::exists(dataDirectory() + "outside.txt"));
        QVERIFY(!QFile::exists(outside));
    }

    // An unpacked catalogue a run left beside its archive (it ended before the move) is removed
    // at the next start.
    void unpackedCatalogueLeftByARunIsRemoved() {
        QVERIFY(SyncTest::writeFile(archivePath(CatalogueUnpacker::kUnpackedName), "SQLite format 3"));
        QVERIFY(SyncTest::writeFile(archivePath(), "PK"));
        FileManager manager;
        // The clean-up is called directly here. It has to remove the file with the unpacker's
        // fixed name and leave the archive next to it alone.
        manager.deleteOldFiles();
        QVERIFY(!QFile::exists(archivePath(CatalogueUnpacker::kUnpackedName)));
        QVERIFY(QFile::exists(archivePath()));
    }

    // The suffix ".zip" in any case is an archive; anything else handed over is a failed update.
    void archiveSuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("installs");
        QTest::newRow("upper-case ZIP") << "db.ZIP" << true;
        QTest::newRow("mixed-case Zip") << "db.Zip" << true;
        QTest::newRow("no suffix") << "db" << false;
        QTest::newRow("other suffix") << "db.zap" << false;
    }
    void archiveSuffix() {
        QFETCH(QString, name);
        QFETCH(bool, installs);
        // A catalogue is in use beforehand, so a refused file has something to fall back to. The
        // archive's content is valid in all four rows, and its name alone decides the result.
        QVERIFY(installCatalogueFile(madeCatalogue("01.01.2016"), "0database01.01.2016"));
        QVERIFY(SyncTest::makeZip(archivePath(name), {{"c.sqlite", {}, madeCatalogue("01.03.2016")}}));
        const QString before = storageState();
        FileManager manager;
        MessageCapture log;
        manager.sync()->setDbPath(archivePath(name));
        manager.sync()->startSyncFiles();
        if (installs) {
            QCOMPARE(manager.dbName(), todayName(0));
            QCOMPARE(manager.getStatus(), QString("Данные актуальны на 01.03.2016"));
        } else {
            QVERIFY(log.contains(archivePath(name) + " - not zip!"));
            QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
            QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
            // The path handed over by setDbPath() must not remain after a refusal: dbPath() gives
            // the catalogue in use again.
            QCOMPARE(manager.sync()->dbPath(), OfflineStorage::currentCatalogueFile());
            QCOMPARE(storageState(), before);  // lastUpdate too: the next check tries again
        }
    }

    // Archives that must leave everything as it was: the catalogue in use, its descriptor, the
    // app.ini keys and the older catalogues.
    void badArchivesChangeNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a zip") << "garbage";
        QTest::newRow("no entries") << "empty";
        QTest::newRow("last entry fails its CRC") << "crc";
        QTest::newRow("archive cut short") << "truncated";
        QTest::newRow("last entry is not SQLite") << "text";
        QTest::newRow("last entry has no info table") << "noinfo";
        QTest::newRow("last entry escapes its folder") << "escape";
        QTest::newRow("last entry has an absolute path") << "absolute";
        QTest::newRow("archive missing") << "missing";
        QTest::newRow("info table without a row") << "undated";
        QTest::newRow("info date empty") << "blankdate";
        QTest::newRow("dated, without the tables the screens read") << "tablesmissing";
        QTest::newRow("dated, with broken pages") << "brokenpages";
        QTest::newRow("database beyond the announced size") << "padded";
        QTest::newRow("no room for the announced size") << "nospace";
    }
    void badArchivesChangeNothing() {
        QFETCH(QString, kind);
        // Besides the catalogue in use there is an older one with the default descriptor. A
        // successful install would remove it, so its survival shows that nothing is cleared before
        // the new catalogue is accepted.
        QVERIFY(installCatalogueFile(madeCatalogue("01.01.2016"), "0database01.01.2016"));
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.sqlite", "older"));
        QVERIFY(SyncTest::writeFile(databasesDirectory() + "0123.ini", OfflineStorage::defaultDescriptorText()));
        {
            QSettings settings(Settings::filePath(), QSettings::IniFormat);
            // A recognisable value instead of a real time, so that any new lastUpdate shows in the
            // comparison. The block ends here because QSettings writes its changes to the file at
            // the latest when it is destroyed.
            settings.setValue("lastUpdate", 12345);
        }
        const QString zip = archivePath();
        const QString good = madeCatalogue("05.05.2016");
        qint64 announced = 0;  // unknown: the entries' own sizes bound them
        if (kind == "garbage") {
            QVERIFY(SyncTest::writeFile(zip, QByteArray(4096, 'x')));
        } else if (kind == "empty") {
            QVERIFY(SyncTest::writeFile(zip, QByteArray::fromHex("504b0506000000000000000000000000000000000000")));
        } else if (kind == "crc" || kind == "truncated") {
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, good}}));
            QByteArray bytes = SyncTest::readAll(zip);
            if (kind == "crc") {
                // Stored entries keep the bytes as they are: flip one inside the data.
                const int at = bytes.indexOf("SQLite format 3");
                // When the header text is not found, byte 150 is changed instead, so the archive
                // has to be longer than that; the limit of 200 leaves some room.
                QVERIFY(at > 0 || bytes.size() > 200);
                // XOR with a non-zero value is certain to change the byte. With the header found
                // at offset 40, for example, the byte changed is number 140, inside the database
                // and not in the zip structures.
                bytes[at > 0 ? at + 100 : 150] = char(bytes[at > 0 ? at + 100 : 150] ^ 0x55);
            } else {
                // A zip archive keeps its directory of entries at the end, so cutting it in half
                // loses the list and not just some data.
                bytes.truncate(bytes.size() / 2);
            }
            QVERIFY(SyncTest::writeFile(zip, bytes));
        } else if (kind == "text") {
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", QByteArray(5000, 'y'), {}}}));
        } else if (kind == "noinfo") {
            const QString plain = appDirectory() + "/plain.sqlite";
            QVERIFY(SyncTest::makeDatabase(plain, {"CREATE TABLE other (x)"}));
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, plain}}));
        } else if (kind == "escape") {
            // The catalogue is valid and only the entry's name is at fault. Such names are ignored
            // on entries before the last, but on the last one they make the whole archive fail.
            QVERIFY(SyncTest::makeZip(zip, {{"../../c.sqlite", {}, good}}));
        } else if (kind == "absolute") {
            QVERIFY(SyncTest::makeZip(zip, {{"/tmp/nevk-absolute-entry.sqlite", {}, good}}));
        } else if (kind == "undated" || kind == "blankdate") {
            const QString undated = appDirectory() + "/undated.sqlite";
            QVERIFY(SyncTest::makeDatabase(undated, {"CREATE TABLE info (date TEXT)", "CREATE TABLE files (x)"}));
            if (kind == "blankdate") {
                // The date is one space, which is not an empty string, so it has to be trimmed
                // before it is found to be missing.
                QVERIFY(SyncTest::makeDatabase(undated, {"CREATE TABLE info (date TEXT)",
                                                         "INSERT INTO info VALUES (' ')", "CREATE TABLE files (x)"}));
            }
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, undated}}));
        } else if (kind == "tablesmissing") {
            const QString dated = appDirectory() + "/dated.sqlite";
            // The date is present and a files table exists, but without the expected columns, so
            // checking the date alone would let this catalogue through.
            QVERIFY(SyncTest::makeDatabase(
                dated,
                {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('05.05.2016')", "CREATE TABLE files (x)"}));
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, dated}}));
        } else if (kind == "brokenpages") {
            QVERIFY(SyncTest::brokenPagesCatalogue(good));
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, good}}));
        } else if (kind == "padded") {
            // The announced size is exactly that of the good catalogue, while the entry has 4 <<
            // 20 = 4,194,304 zero bytes more. With 0 announced, the entry's own size would have
            // been the bound.
            announced = QFileInfo(good).size();
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", SyncTest::readAll(good) + QByteArray(4 << 20, '\0'), {}}}));
        } else if (kind == "nospace") {
            // 1 << 50 is 1,125,899,906,842,624 bytes, more than the disk can be expected to have
            // free. The cast comes before the shift because the value does not fit an int.
            announced = qint64(1) << 50;
            QVERIFY(SyncTest::makeZip(zip, {{"c.sqlite", {}, good}}));
        }
        // The kind "missing" has no branch above, so no archive exists at the path. The state is
        // taken after all preparation and before the manager is made, so changes made by its
        // constructor count too.
        const QString before = storageState();
        FileManager manager;
        const QString nameBefore = manager.dbName();
        const QString pathBefore = manager.sync()->dbPath();
        QSignalSpy changed(&manager, &FileManager::dbChanged);
        manager.sync()->setAnnouncedSize(announced);
        manager.sync()->setDbPath(zip);
        manager.sync()->startSyncFiles();
        QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        QCOMPARE(storageState(), before);
        QCOMPARE(manager.dbName(), nameBefore);
        QCOMPARE(manager.sync()->dbPath(), pathBefore);
        // No dbChanged may be sent, or the screens would reopen a catalogue that has not changed.
        QCOMPARE(changed.count(), 0);
        // For the entry "../../c.sqlite", two steps up from f/rest/ lead exactly here; the next
        // three checks cover the other places an entry might land.
        QVERIFY(!QFile::exists(dataDirectory() + "c.sqlite"));
        QVERIFY(!QFile::exists(appDirectory() + "/c.sqlite"));
        QVERIFY(!QFile::exists("/tmp/nevk-absolute-entry.sqlite"));
        QVERIFY(!QFile::exists(archivePath("c.sqlite")));
    }

    void readOnlyOfflineStorageChangesNothing() {
        QVERIFY(installCatalogueFile(madeCatalogue("01.01.2016"), "0database01.01.2016"));
        QVERIFY(SyncTest::makeZip(archivePath(), {{"c.sqlite", {}, madeCatalogue("05.05.2016")}}));
        FileManager manager;
        // Both the state and the path are taken while the directory can still be written to.
        const QString before = storageState();
        const QString pathBefore = manager.sync()->dbPath();
        SyncTest::ReadOnlyDirectory readOnly(databasesDirectory());
        if (!readOnly.isReadOnly()) {
            // Some users, such as root, can write in spite of the permissions, and then the
            // failure this test needs cannot be produced.
            QSKIP("this file system lets this user write into any directory");
        }
        MessageCapture log;
        manager.sync()->setDbPath(archivePath());
        manager.sync()->startSyncFiles();
        // Unpacking happens beside the archive, where writing is allowed, so the failure comes at
        // the later step that moves the catalogue into the offline storage.
        QVERIFY(!log.startingWith("Rename - error! (").isEmpty());
        QCOMPARE(manager.getStatus(), QString("Ошибка при обновлении"));
        QCOMPARE(manager.sync()->dbPath(), pathBefore);
        QCOMPARE(manager.dbName(), QString("0database01.01.2016"));
        // Write access is given back first, so that the state is read under the same rights as the
        // one it is compared with.
        readOnly.restore();
        QCOMPARE(storageState(), before);
    }

    // A data folder under a Cyrillic user name (C:\Users\Иван\ on Windows): the archive's name
    // reaches libzip intact and the catalogue is installed.
    void installsIntoACyrillicDataFolder() {
        // The folder has to be switched before archivePath() is called, because the data directory
        // is looked up anew at each call and the archive must lie below the Cyrillic path.
        CurrentFolder folder(appDirectory() + "/Пользователи/Иван/НЭВК/Win32");
        QVERIFY(folder.isValid());
        QVERIFY(dataDirectory().contains("Иван"));
        const QString archive = archivePath("каталог.zip");
        QVERIFY(SyncTest::makeZip(archive, {{"каталог.sqlite", {}, madeCatalogue("07.07.2016")}}));
        FileManager manager;
        MessageCapture log;
        manager.sync()->setDbPath(archive);
        manager.sync()->startSyncFiles();
        QVERIFY(log.contains("Unpacking db name: каталог.sqlite"));
        QCOMPARE(manager.sync()->dbPath(), OfflineStorage::databasePath(OfflineStorage::baseName(todayName(0))));
        QVERIFY(QFile::exists(manager.sync()->dbPath()));
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 07.07.2016"));
    }

    void reconciliationDeletesOnlySizeMismatches() {
        // Each row is a document's folder, its file name and its listed size. The last two lead
        // out of their folder; the one for app.ini lists 1 byte, so following it would find a
        // mismatch and delete the settings.
        const QList<SyncTest::FileRow> rows = {{"10", "same.pdf", 4},
                                               {"11", "stale.pdf", 4},
                                               {"12", "missing.pdf", 4},
                                               {"13", "../../Databases/app.ini", 1},
                                               {"..", "..", 1}};
        QVERIFY(installCatalogueFile(madeCatalogue("06.03.2016", rows), "0database06.03.2016"));
        QVERIFY(SyncTest::writeFile(filesDirectory() + "10/same.pdf", "abcd"));
        QVERIFY(SyncTest::writeFile(filesDirectory() + "11/stale.pdf", "abcdef"));
        {
            QSettings settings(Settings::filePath(), QSettings::IniFormat);
            // Writing a key makes sure app.ini exists, so that its presence after the
            // reconciliation means something.
            settings.setValue("keep", "me");
        }
        FileManager manager;
        MessageCapture log;
        // No archive is set, so the manager goes on with the installed catalogue and does the
        // reconciliation alone.
        manager.sync()->startSyncFiles();
        QVERIFY(log.contains("Db is ready"));
        QVERIFY(QFile::exists(filesDirectory() + "10/same.pdf"));
        QVERIFY(!QFile::exists(filesDirectory() + "11/stale.pdf"));
        QVERIFY(log.contains("File stale.pdf 6 != 4 - remove!"));
        // A document listed but not in the cache is left missing: the comparison removes copies
        // and downloads nothing.
        QVERIFY(!QFile::exists(filesDirectory() + "12/missing.pdf"));
        QVERIFY(QFile::exists(Settings::filePath()));
        QCOMPARE(log.startingWith("Refused file name (reconciliation): ").size(), 2);
        QCOMPARE(manager.getStatus(), QString("Данные актуальны на 06.03.2016"));
    }

    // A long files list is compared beside the window: its events are handled meanwhile (the
    // update counting as under way), the statuses keep their order, and screens hear of removed
    // copies once it is over.
    void reconciliationRunsBesideTheWindow_data() {
        QTest::addColumn<bool>("staleCopy");
        QTest::newRow("a stale copy removed") << true;
        QTest::newRow("nothing to remove") << false;
    }
    void reconciliationRunsBesideTheWindow() {
        QFETCH(bool, staleCopy);
        // The list is long so that the comparison takes a noticeable time; just two of the 60,000
        // documents have a copy on disk.
        constexpr int kRows = 60000;
        const QString made = appDirectory() + "/long.sqlite";
        QVERIFY(SyncTest::makeDatabase(
            made, {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('08.03.2016')",
                   "CREATE TABLE files (file_id INTEGER, url TEXT, filename TEXT, size INTEGER)",
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO files SELECT i, '/f/' || i || '/doc.pdf', 'doc.pdf', 4 FROM n")
                       .arg(kRows)}));
        QVERIFY(installCatalogueFile(made, "0database08.03.2016"));
        QVERIFY(SyncTest::writeFile(filesDirectory() + "7/doc.pdf", "abcd"));
        // The last listed document gets 3 bytes against the listed 4 in the stale case, and a
        // matching copy otherwise.
        QVERIFY(
            SyncTest::writeFile(filesDirectory() + QString::number(kRows) + "/doc.pdf", staleCopy ? "abc" : "abcd"));
        FileManager manager;
        QStringList statuses;
        connect(&manager, &FileManager::statusChanged, [&] { statuses << manager.getStatus(); });
        QSignalSpy reconciled(&manager, &FileManager::documentsReconciled);
        bool handledMeanwhile = false;
        bool returned = false;
        bool updateGoesOn = false;
        // The file loader timer's tick meanwhile: the update has not ended, though the queue is empty.
        QTimer::singleShot(0, &manager, [&] {
            // The callback is queued before the call and can run early only if startSyncFiles()
            // handles events. If it ran after the return, "returned" would already be true and the
            // check below would fail.
            handledMeanwhile = !returned;
            updateGoesOn = manager.checkExecute();
        });
        manager.sync()->startSyncFiles();
        returned = true;
        QVERIFY(handledMeanwhile);
        QVERIFY(updateGoesOn);
        // Once the call is over, the update no longer counts as running.
        QVERIFY(!manager.checkExecute());
        QCOMPARE(statuses,
                 QStringList({"Синхронизация файлов", "Файлы синхронизированны", "Данные актуальны на 08.03.2016"}));
        // The signal is sent once when a copy was removed and not at all otherwise, so screens are
        // not refreshed for nothing.
        QCOMPARE(reconciled.count(), staleCopy ? 1 : 0);
        QVERIFY(QFile::exists(filesDirectory() + "7/doc.pdf"));
        QCOMPARE(QFile::exists(filesDirectory() + QString::number(kRows) + "/doc.pdf"), !staleCopy);
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        QVERIFY(settings.contains("lastUpdate"));
        QCoreApplication::processEvents();  // nothing of the comparison is left to arrive afterwards
        QCOMPARE(statuses.size(), 3);
    }

    // The same copies kept and removed whether the cache is small enough to be listed once or
    // looked at row by row.
    void reconciliationOfListedAndUnlistedCaches_data() {
        QTest::addColumn<int>("listedCopies");
        QTest::newRow("listed once") << DocumentReconciliation::kListedCopies;
        // The cache holds three document folders, 10, 11 and 13, which is more than the bound of
        // 1, so the rows are looked up one by one.
        QTest::newRow("past the listing's bound") << 1;
    }
    void reconciliationOfListedAndUnlistedCaches() {
        QFETCH(int, listedCopies);
        const QString catalogue = madeCatalogue("09.03.2016", {{"10", "same.pdf", 4},
                                                               {"11", "stale.pdf", 4},
                                                               {"12", "missing.pdf", 4},
                                                               {"13", "folder.pdf", 4},
                                                               {"14", "../../outside.pdf", 4}});
        QVERIFY(SyncTest::writeFile(filesDirectory() + "10/same.pdf", "abcd"));
        QVERIFY(SyncTest::writeFile(filesDirectory() + "11/stale.pdf", "abcdef"));
        // A folder that has a document's name is not a copy of it, so it must stay and must not
        // count as removed.
        QVERIFY(QDir().mkpath(filesDirectory() + "13/folder.pdf"));
        // The name in row 14 leads to this file. It has 2 bytes against the listed 4, so it would
        // be deleted if the name were followed.
        QVERIFY(SyncTest::writeFile(dataDirectory() + "outside.pdf", "ab"));
        MessageCapture log;
        bool listed = false;
        const DocumentReconciliation::Result result = DocumentReconciliation::run(
            catalogue, filesDirectory(), [&] { listed = true; }, listedCopies);
        QCOMPARE(int(result.outcome), int(DocumentReconciliation::Outcome::Done));
        // The callback has to be called in both rows, also when the cache is past the bound.
        QVERIFY(listed);
        QCOMPARE(result.removed, 1);
        QVERIFY(QFile::exists(filesDirectory() + "10/same.pdf"));
        QVERIFY(!QFile::exists(filesDirectory() + "11/stale.pdf"));
        QVERIFY(log.contains("File stale.pdf 6 != 4 - remove!"));
        QVERIFY(QFileInfo(filesDirectory() + "13/folder.pdf").isDir());
        QVERIFY(QFile::exists(dataDirectory() + "outside.pdf"));
        QCOMPARE(log.startingWith("Refused file name (reconciliation): ").size(), 1);
    }

    // With neither an archive nor an installed catalogue, lastUpdate is not written, so the
    // attempt does not pass for a finished update.
    void noCatalogueToReconcile() {
        FileManager manager;
        MessageCapture log;
        manager.sync()->startSyncFiles();
        QVERIFY(log.contains(" - not zip!"));
        QVERIFY(log.contains("Db not found"));
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        QVERIFY(!settings.contains("lastUpdate"));
    }

    void catalogueWithoutFilesTable() {
        const QString plain = appDirectory() + "/nofiles.sqlite";
        QVERIFY(
            SyncTest::makeDatabase(plain, {"CREATE TABLE info (date TEXT)", "INSERT INTO info VALUES ('07.03.2016')"}));
        // installCatalogueFile() puts the database in place directly. The same file in an archive
        // would be refused, as the "tablesmissing" kind shows for a similar one.
        QVERIFY(installCatalogueFile(plain, "x"));
        FileManager manager;
        MessageCapture log;
        manager.sync()->startSyncFiles();
        QVERIFY(log.contains("Error query"));
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        // Unlike the case without a catalogue, a failed query on the files list still ends with
        // lastUpdate written.
        QVERIFY(settings.contains("lastUpdate"));
    }

    void downloadOfNothing() {
        FileManager manager;
        MessageCapture log;
        // An empty address is reported in the log and puts nothing into the download queue.
        manager.sync()->downloadDb(QString());
        QVERIFY(log.contains("Empty string"));
        QVERIFY(manager.queue().isEmpty());
    }
};

NEVK_TEST_MAIN(TestSync)
#include "tst_sync.moc"
