// The daily log file: entry format, file naming, multi-line messages, several threads at once,
// and silent loss when the logs directory is missing.
#include "app/logfile.h"
#include "app/paths.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

// Exercises the log in three ways: its naming and formatting functions are called directly, its
// handler is fed through qDebug and qWarning, and a LogFile object is written to by path. The file
// tests then read the result back from disk and compare it line by line. The tests share one logs
// directory and the process-wide message handler, so both are set up afresh before every test
// function and data row.
class TestLogFile : public QObject {
    Q_OBJECT

    QString todaysLog() const { return logsDirectory() + logFileNameFor(currentDateStamp()); }
    // Each entry ends in a newline, so the split yields one empty element after the last line: two
    // lines on disk give a list of three. A file that can't be opened gives an empty list.
    QStringList logLines() const {
        QFile file(todaysLog());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLocal8Bit(file.readAll()).split('\n');
    }

private Q_SLOTS:
    // The directory has to be recreated here, because logging does not create it. The handler goes
    // in last, once there is somewhere to write.
    void init() {
        QDir(logsDirectory()).removeRecursively();
        QVERIFY(QDir().mkpath(logsDirectory()));
        qInstallMessageHandler(logMessageHandler);
    }
    // A null handler brings back Qt's own, so messages between tests stay out of the log.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void fileName_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("name");
        // Day and month are both valid as months here, so a swap would show up as 2016-07-03.
        QTest::newRow("7 March 2016") << "07.03.2016"
                                      << "2016-03-07.log";
        QTest::newRow("25 December 2016") << "25.12.2016"
                                          << "2016-12-25.log";
    }
    void fileName() {
        QFETCH(QString, stamp);
        QFETCH(QString, name);
        QCOMPARE(logFileNameFor(stamp), name);
    }

    void entries_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry");
        QTest::newRow("debug") << int(QtDebugMsg) << "Debug: Start download ";
        QTest::newRow("warning") << int(QtWarningMsg) << "Warning: Start download ";
        QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: Start download ";
        QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: Start download ";
        // An info message yields an empty entry, without a prefix or the text.
        QTest::newRow("info is not a known kind") << int(QtInfoMsg) << "";
    }
    void entries() {
        QFETCH(int, type);
        QFETCH(QString, entry);
        // Formatting is called directly because a real fatal message would make Qt end the
        // process.
        QCOMPARE(logEntryFor(QtMsgType(type), "Start download "), entry);
    }

    void messagesAreAppendedToTodaysFile() {
        qDebug().noquote() << "Start download ";
        qWarning().noquote() << "100% placeholders %1 stay as they are";
        // Without noquote() the QString would be printed in quotation marks, with its newline
        // escaped to \n.
        qDebug().noquote() << "\n" + QString(81, '-');
        const QStringList lines = logLines();
        QCOMPARE(lines.value(0), QString("Debug: Start download "));
        QCOMPARE(lines.value(1), QString("Warning: 100% placeholders %1 stay as they are"));
        QCOMPARE(lines.value(2), QString("Debug: "));
        QCOMPARE(lines.value(3), QString(81, '-'));
        QCOMPARE(lines.value(4), QString());
        // Two single-line messages and one of two lines make four, plus the empty element after
        // the last newline.
        QCOMPARE(lines.size(), 5);
    }

    void threadsNeverInterleave() {
        constexpr int kThreads = 8;
        constexpr int kMessages = 200;
        QList<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value, since the loop variable changes and is gone while the
            // threads run.
            threads << QThread::create([t] {
                for (int m = 0; m < kMessages; ++m) {
                    qDebug().noquote() << QStringLiteral("thread %1 message %2 %3").arg(t).arg(m).arg(QString(40, 'x'));
                }
            });
        }
        for (QThread *thread : threads) {
            thread->start();
        }
        for (QThread *thread : threads) {
            // A thread must have finished before its QThread is deleted; Qt aborts on destroying a
            // running one.
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        const QStringList lines = logLines();
        // 8 threads times 200 messages plus the trailing empty element is 1601; a lost entry or an
        // extra line break changes the count.
        QCOMPARE(lines.size(), kThreads * kMessages + 1);
        // Anchored at both ends, so two entries run together or one cut short fails. A single \d
        // is enough for thread numbers 0 to 7. The order of entries is not checked.
        const QRegularExpression entry("^Debug: thread \\d message \\d+ x{40}$");
        for (int i = 0; i < lines.size() - 1; ++i) {
            QVERIFY2(entry.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        }
    }

    // The day's file stays open between messages; a new day's name, or the file removed
    // meanwhile, opens the file of that name.
    void fileIsKeptOpenAndFollowsItsName_data() {
        QTest::addColumn<QString>("between");  // what happens between the two lines
        QTest::addColumn<QString>("firstFile");
        QTest::addColumn<QString>("secondFile");
        QTest::addColumn<QStringList>("firstLines");
        QTest::addColumn<QStringList>("secondLines");
        // Both files are read after the second append, so with one shared name both lists show
        // both lines.
        QTest::newRow("same day") << "nothing"
                                  << "2016-03-07.log"
                                  << "2016-03-07.log" << QStringList{"Debug: one", "Debug: two", ""}
                                  << QStringList{"Debug: one", "Debug: two", ""};
        QTest::newRow("past midnight") << "nothing"
                                       << "2016-03-07.log"
                                       << "2016-03-08.log" << QStringList{"Debug: one", ""}
                                       << QStringList{"Debug: two", ""};
        // Only the second line is expected: the append must create the file anew rather than go on
        // writing to the removed one.
        QTest::newRow("file removed") << "remove"
                                      << "2016-03-07.log"
                                      << "2016-03-07.log" << QStringList{"Debug: two", ""}
                                      << QStringList{"Debug: two", ""};
        // Empty lists mean that neither path can be opened: the append does not bring the
        // directory back.
        QTest::newRow("directory removed") << "remove directory"
                                           << "2016-03-07.log"
                                           << "2016-03-07.log" << QStringList() << QStringList();
    }
    void fileIsKeptOpenAndFollowsItsName() {
        QFETCH(QString, between);
        QFETCH(QString, firstFile);
        QFETCH(QString, secondFile);
        QFETCH(QStringList, firstLines);
        QFETCH(QStringList, secondLines);
        const QString first = logsDirectory() + firstFile;
        const QString second = logsDirectory() + secondFile;
        const auto lines = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).split('\n') : QStringList();
        };
        LogFile log;
        QVERIFY(log.append(first, logEntryFor(QtDebugMsg, "one")));
        // Written through at once, and the file left open.
        QCOMPARE(lines(first), QStringList({"Debug: one", ""}));
#ifdef Q_OS_LINUX
        bool open = false;
        // Linux shows every open descriptor of the process as a link in this directory, so a link
        // to the log proves it is still held open.
        for (const QFileInfo &fd :
             QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            open = open || fd.symLinkTarget() == QFileInfo(first).canonicalFilePath();
        }
        QVERIFY(open);
#endif
        if (between == "remove") {
            QVERIFY(QFile::remove(first));
        } else if (between == "remove directory") {
            QVERIFY(QDir(logsDirectory()).removeRecursively());
        }
        // The append reports failure only in the row where the directory is gone.
        QCOMPARE(log.append(second, logEntryFor(QtDebugMsg, "two")), between != "remove directory");
        QCOMPARE(lines(first), firstLines);
        QCOMPARE(lines(second), secondLines);
        log.close();
    }

    void missingLogsDirectoryLosesEntriesSilently() {
        QVERIFY(QDir(logsDirectory()).removeRecursively());
        qDebug() << "lost";
        QVERIFY(!QFile::exists(todaysLog()));
        QVERIFY(QDir().mkpath(logsDirectory()));
        qDebug().noquote() << "kept";
        // The first line is "kept", so the lost entry was not held back and written later.
        QCOMPARE(logLines().value(0), QString("Debug: kept"));
    }
};

NEVK_TEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
