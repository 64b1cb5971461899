// Directory layout rules and the date and time stamps.
#include "app/paths.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

// The application directory is worked out from the working directory, and the data directories are
// built below it. The rule itself is tested on plain strings, whose paths need not exist, while
// the test of the directories moves the process between the installation root and its Win32 folder
// and ends in the latter. The stamps are tested with fixed moments, so the clock plays no part.
class TestPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appDirectoryRule_data() {
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installation root") << "/opt/nevk"
                                           << "/opt/nevk";
        QTest::newRow("its Win32 folder") << "/opt/nevk/Win32"
                                          << "/opt/nevk";
        // "Win32" anywhere in the path counts, and it is the last component that goes, here
        // "Catalog", not the one that matched.
        QTest::newRow("substring, not a component") << "C:/Win32Tools/Catalog"
                                                    << "C:/Win32Tools";
        QTest::newRow("case-sensitive") << "/opt/nevk/win32"
                                        << "/opt/nevk/win32";
    }
    void appDirectoryRule() {
        QFETCH(QString, workingDirectory);
        QFETCH(QString, expected);
        QCOMPARE(appDirectoryFor(workingDirectory), expected);
    }

    void directoriesFollowTheWorkingDirectory() {
        // The run has to start in the Win32 folder: dropping the last component then gives the
        // root, as from /opt/nevk/Win32 to /opt/nevk.
        const QString root = QDir::current().absolutePath().section('/', 0, -2);
        QCOMPARE(appDirectory(), root);
        // Unlike the application directory, these end with a slash, so a file name can be appended
        // directly.
        QCOMPARE(dataDirectory(), root + "/data/");
        QCOMPARE(logsDirectory(), root + "/data/logs/");
        QCOMPARE(databasesDirectory(), root + "/data/Databases/");
        QCOMPARE(filesDirectory(), root + "/data/f/");
        // From the root itself nothing may be cut off, so both starting points give the same data
        // directory.
        QVERIFY(QDir::setCurrent(root));
        QCOMPARE(dataDirectory(), root + "/data/");
        QVERIFY(QDir::setCurrent(root + "/Win32"));
        QVERIFY2(!QDir(dataDirectory()).exists(), "path operations create nothing");
    }

    void stamps_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The date is padded to two digits but the time is not: 09:05:03 gives "9:5:3".
        QTest::newRow("leading zeros") << QDateTime(QDate(2016, 3, 7), QTime(9, 5, 3)) << "07.03.2016"
                                       << "9:5:3";
        QTest::newRow("two digits") << QDateTime(QDate(2016, 12, 25), QTime(23, 59, 59)) << "25.12.2016"
                                    << "23:59:59";
        QTest::newRow("midnight") << QDateTime(QDate(2017, 1, 1), QTime(0, 0, 0)) << "01.01.2017"
                                  << "0:0:0";
    }
    void stamps() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QCOMPARE(dateStamp(moment), date);
        QCOMPARE(timeStamp(moment), time);
    }
};

NEVK_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
