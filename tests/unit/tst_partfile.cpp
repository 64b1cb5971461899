// A download's part file on commit: the target holds exactly what was written, with the mode of
// any file the program makes, whether it is new or replaces an older copy, and no temporary file
// stays beside it; an uncommitted part leaves the target as it was.
#include "download/partfile.h"
#include "synctesthelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestPartFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commitReplacesOrCreates_data() {
        QTest::addColumn<QByteArray>("before");  // null: no target yet
        QTest::addColumn<bool>("committed");
        QTest::newRow("new target") << QByteArray() << true;
        QTest::newRow("older copy replaced") << QByteArray("an older copy") << true;
        QTest::newRow("new target, not committed") << QByteArray() << false;
        QTest::newRow("older copy, not committed") << QByteArray("an older copy") << false;
    }
    void commitReplacesOrCreates() {
        QFETCH(QByteArray, before);
        QFETCH(bool, committed);
        QTemporaryDir dir;
        const QString target = dir.filePath("doc.pdf");
        const QString ordinary = dir.filePath("ordinary.txt");
        QVERIFY(SyncTest::writeFile(ordinary, "x"));
        if (!before.isNull()) {
            QVERIFY(SyncTest::writeFile(target, before));
        }
        {
            PartFile part(target);
            QVERIFY(part.open());
            QCOMPARE(part.write("the new body"), qint64(12));
            if (committed) {
                QVERIFY2(part.commit(), qPrintable(part.errorString()));
            }
        }
        if (committed) {
            QCOMPARE(SyncTest::readAll(target), QByteArray("the new body"));
            QCOMPARE(QFileInfo(target).permissions(), QFileInfo(ordinary).permissions());
        } else {
            QCOMPARE(QFileInfo::exists(target), !before.isNull());
            QCOMPARE(SyncTest::readAll(target), before.isNull() ? QByteArray() : before);
        }
        QStringList expected{"ordinary.txt"};
        if (committed || !before.isNull()) {
            expected << "doc.pdf";
        }
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }
};

QTEST_GUILESS_MAIN(TestPartFile)
#include "tst_partfile.moc"
