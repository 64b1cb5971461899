// The download figures of the status bar: sizes, speeds and times left in Russian number
// formats, and the speed measured over the last seconds.
#include "download/progresstext.h"
#include "download/transferrate.h"

#include <QtTest>

namespace {

// The Russian locale separates thousands with a no-break space.
QString nb(QString text) {
    // An underscore in the expected text stands for the no-break space, which would look like a
    // plain space in this source.
    return text.replace('_', QChar(0x00A0));
}

constexpr qint64 KB = 1024;
constexpr qint64 MB = 1024 * 1024;
constexpr qint64 GB = 1024 * MB;

}  // namespace

// The data functions fill tables that lines() and rate() run through row by row. Both hand over
// ready numbers, times included, so no clock is read. A speed of -1.0 means "not known yet", while
// 0.0 is a real standstill.
class TestProgressText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data() {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("filesDone");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("expected");
        // 35.6 MB are left at 1.2 MB/s, 29.7 s, shown as 30. QTest wants the exact column type,
        // hence qint64(...) around the product.
        QTest::newRow("megabytes") << qint64(12.4 * MB) << 48 * MB << 1.2 * MB << 0 << 0
                                   << "12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с";
        QTest::newRow("speed not known yet") << qint64(0) << 48 * MB << -1.0 << 0 << 0 << "0,0 из 48,0 МБ";
        // Without a total there is neither "из" nor a time left.
        QTest::newRow("total not known") << 3 * MB << qint64(-1) << 512.0 * KB << 0 << 0 << "3,0 МБ · 512 КБ/с";
        QTest::newRow("kilobytes") << 100 * KB << 900 * KB << 100.0 * KB << 0 << 0
                                   << "100 из 900 КБ · 100 КБ/с · осталось 8 с";
        QTest::newRow("bytes") << qint64(10) << qint64(900) << 50.0 << 0 << 0 << "10 из 900 Б · 50 Б/с · осталось 18 с";
        // 2 GB at 400 KB/s take 5242.88 s, or 1 h 27 min 22 s; once hours appear, the seconds are
        // dropped.
        QTest::newRow("gigabytes and hours")
            << GB << 3 * GB << 400.0 * KB << 0 << 0 << "1,0 из 3,0 ГБ · 400 КБ/с · осталось 1 ч 27 мин";
        QTest::newRow("minutes and seconds")
            << qint64(0) << 10 * MB << 80.0 * KB << 0 << 0 << "0,0 из 10,0 МБ · 80 КБ/с · осталось 2 мин 8 с";
        // The total picks the unit for both sizes: 6000 KB is 5.86 MB, so even the zero is in
        // megabytes. Exactly 60 s leaves out "0 с".
        QTest::newRow("whole minutes") << qint64(0) << 6000 * KB << 100.0 * KB << 0 << 0
                                       << "0,0 из 5,9 МБ · 100 КБ/с · осталось 1 мин";
        QTest::newRow("done") << 48 * MB << 48 * MB << 2.0 * MB << 0 << 0
                              << "48,0 из 48,0 МБ · 2,0 МБ/с · осталось 0 с";
        QTest::newRow("more than the total is shown as the total")
            << 50 * MB << 48 * MB << -1.0 << 0 << 0 << "48,0 из 48,0 МБ";
        QTest::newRow("files") << qint64(12.4 * MB) << 48 * MB << 1.2 * MB << 152 << 1204
                               << nb("152 из 1_204 файлов · 12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с");
        // The noun follows the total, not the files done: "файла" after 1 and 21, "файлов" after 2
        // and also after 11, despite its last digit.
        QTest::newRow("one file") << qint64(0) << 10 * KB << -1.0 << 0 << 1 << "0 из 1 файла · 0 из 10 КБ";
        QTest::newRow("21 files") << qint64(0) << 10 * KB << -1.0 << 3 << 21 << "3 из 21 файла · 0 из 10 КБ";
        QTest::newRow("11 files") << qint64(0) << 10 * KB << -1.0 << 3 << 11 << "3 из 11 файлов · 0 из 10 КБ";
        QTest::newRow("2 files") << qint64(0) << 10 * KB << -1.0 << 0 << 2 << "0 из 2 файлов · 0 из 10 КБ";
    }
    void lines() {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        QFETCH(int, filesDone);
        QFETCH(int, files);
        QFETCH(QString, expected);
        QCOMPARE(ProgressText::line(done, total, speed, filesDone, files), expected);
    }

    // The speed is that of the last three seconds, known after half a second of samples.
    void rate_data() {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("moved");
        QTest::addColumn<double>("expected");
        QTest::newRow("nothing yet") << QList<qint64>{} << QList<qint64>{} << -1.0;
        QTest::newRow("one sample") << QList<qint64>{0} << QList<qint64>{100} << -1.0;
        QTest::newRow("under half a second") << QList<qint64>{0, 200, 400} << QList<qint64>{0, 1000, 2000} << -1.0;
        QTest::newRow("steady") << QList<qint64>{0, 500, 1000} << QList<qint64>{0, 500, 1000} << 1000.0;
        // The window runs from 2000 to 5000 ms: 300 bytes in 3 s give 100. Counting from the start
        // would give 20080.
        QTest::newRow("slowed down: the old second is forgotten")
            << QList<qint64>{0, 1000, 2000, 3000, 4000, 5000}
            << QList<qint64>{0, 100000, 100100, 100200, 100300, 100400} << 100.0;
        // The sample exactly three seconds old still counts: 6000 bytes over 3 s are 2000, whereas
        // starting at 1000 ms would give 1500.
        QTest::newRow("stalled for a second")
            << QList<qint64>{0, 1000, 2000, 3000} << QList<qint64>{0, 3000, 6000, 6000} << 2000.0;
        QTest::newRow("stalled for the whole window")
            << QList<qint64>{0, 1000, 2000, 5000} << QList<qint64>{0, 3000, 6000, 6000} << 0.0;
    }
    void rate() {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, moved);
        QFETCH(double, expected);
        TransferRate rate;
        // The second argument is the running total of bytes, not the amount since the last sample.
        for (int i = 0; i < times.size(); ++i) {
            rate.add(times.at(i), moved.at(i));
        }
        QCOMPARE(rate.bytesPerSecond(), expected);
    }
};

QTEST_GUILESS_MAIN(TestProgressText)
#include "tst_progresstext.moc"
