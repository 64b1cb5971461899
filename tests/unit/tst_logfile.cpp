// The daily log file: entry format, file naming, multi-line messages, several threads at once,
// and silent loss when the logs directory is missing.
#include "app/logfile.h"
#include "app/paths.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

// Messages sent through Qt's logging calls reach logMessageHandler, and the tests read the day's
// file back and compare it line by line. Each test and each data row starts with an empty logs
// directory, so lines count from its own first message. File naming and entry format are checked
// as plain functions, without the file.
class TestLogFile : public QObject {
    Q_OBJECT

    QString todaysLog() const { return logsDirectory() + logFileNameFor(currentDateStamp()); }
    QStringList logLines() const {
        QFile file(todaysLog());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The last entry ends with a line break too, so the split leaves an empty string at the
        // end: three one-line entries give four items.
        return QString::fromLocal8Bit(file.readAll()).split('\n');
    }

private Q_SLOTS:
    void init() {
        QDir(logsDirectory()).removeRecursively();
        QVERIFY(QDir().mkpath(logsDirectory()));
        qInstallMessageHandler(logMessageHandler);
    }
    void cleanup() { qInstallMessageHandler(nullptr); }

    void fileName_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("name");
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
        // logEntryFor() is called directly for this kind, as a real fatal message would abort the
        // test program.
        QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: Start download ";
        QTest::newRow("info is not a known kind") << int(QtInfoMsg) << "";
    }
    void entries() {
        QFETCH(int, type);
        QFETCH(QString, entry);
        QCOMPARE(logEntryFor(QtMsgType(type), "Start download "), entry);
    }

    void messagesAreAppendedToTodaysFile() {
        qDebug().noquote() << "Start download ";
        qWarning().noquote() << "100% placeholders %1 stay as they are";
        // Without noquote() the line break would be escaped and the text quoted. The break comes
        // first, so this one message fills two lines, a bare "Debug: " and the 81 dashes. With the
        // two entries before it and the empty string at the end, that makes five.
        qDebug().noquote() << "\n" + QString(81, '-');
        const QStringList lines = logLines();
        QCOMPARE(lines.value(0), QString("Debug: Start download "));
        QCOMPARE(lines.value(1), QString("Warning: 100% placeholders %1 stay as they are"));
        QCOMPARE(lines.value(2), QString("Debug: "));
        QCOMPARE(lines.value(3), QString(81, '-'));
        QCOMPARE(lines.value(4), QString());
        QCOMPARE(lines.size(), 5);
    }

    void threadsNeverInterleave() {
        constexpr int kThreads = 8;
        constexpr int kMessages = 200;
        QList<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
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
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        const QStringList lines = logLines();
        // 8 threads with 200 messages each give 1600 lines, and the empty string after the last
        // break makes 1601.
        QCOMPARE(lines.size(), kThreads * kMessages + 1);
        // A single digit covers threads 0 to 7; more than ten threads would need a wider pattern.
        // The anchors reject a line in which two entries run together.
        const QRegularExpression entry("^Debug: thread \\d message \\d+ x{40}$");
        for (int i = 0; i < lines.size() - 1; ++i) {
            QVERIFY2(entry.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        }
    }

    void missingLogsDirectoryLosesEntriesSilently() {
        QVERIFY(QDir(logsDirectory()).removeRecursively());
        qDebug() << "lost";
        QVERIFY(!QFile::exists(todaysLog()));
        QVERIFY(QDir().mkpath(logsDirectory()));
        // The same installed handler has to write again once the directory is back, and "lost"
        // must not turn up late: "kept" is the first line.
        qDebug().noquote() << "kept";
        QCOMPARE(logLines().value(0), QString("Debug: kept"));
    }
};

NEVK_TEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
