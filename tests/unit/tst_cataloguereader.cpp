/*
 * Checks that a category tree read before any CatalogueReader exists is handed to the reader made
 * next, and that a later change to the file makes that early result stale. A title is written
 * straight into the SQLite file, the tree is read ahead through a static call, and a new reader is
 * asked for the same statement; the title in its answer tells which state of the file it came
 * from. The order matters: the first title must be in the file before the early read starts, and
 * the second only after that read has finished.
 */
#include "storage/cataloguereader.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const char kName[] = "0database01.03.2016";

// The table arrives as JSON text, an array of rows whose first row holds the column names. Both
// columns are found there by name, so their order doesn't matter, and data starts at row 1. A
// category missing from the table gives a null string.
QString titleOf(const QVariant &table, qint64 categoryId) {
    const QJsonArray rows = QJsonDocument::fromJson(table.toString().toUtf8()).array();
    const QJsonArray columns = rows.at(0).toArray();
    const int id = columns.toVariantList().indexOf(QStringLiteral("product_category_id"));
    const int title = columns.toVariantList().indexOf(QStringLiteral("title"));
    for (int i = 1; i < rows.size(); ++i) {
        if (rows.at(i).toArray().at(id).toVariant().toLongLong() == categoryId) {
            return rows.at(i).toArray().at(title).toString();
        }
    }
    return QString();
}

void setTitle(qint64 categoryId, const QString &title) {
    {
        // The handle and the query stay in an inner scope because removeDatabase() below needs
        // every use of the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(OfflineStorage::databaseFileOf(QString::fromLatin1(kName)));
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE product_category SET title = ? WHERE product_category_id = ?"));
        query.addBindValue(title);
        query.addBindValue(categoryId);
        QVERIFY(query.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

}  // namespace

// The category tree read at the start, before the reader exists, is what the reader made next
// gives for it, unless the file has changed since.
class TestCatalogueReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QString::fromLatin1(kName))); }

    void treeReadAtTheStart_data() {
        QTest::addColumn<bool>("changedAfterwards");
        QTest::newRow("file unchanged") << false;
        QTest::newRow("file changed after the read") << true;
    }

    void treeReadAtTheStart() {
        QFETCH(bool, changedAfterwards);
        setTitle(40, QStringLiteral("Прочитано заранее"));
        CatalogueReader::readTreeAheadAtStart(QString::fromLatin1(kName));
        QTRY_VERIFY(!CatalogueReader::readingAheadAtStart());  // the read done
        if (changedAfterwards) {
            const QString file = OfflineStorage::databaseFileOf(QString::fromLatin1(kName));
            const QDateTime read = QFileInfo(file).lastModified();
            setTitle(40, QStringLiteral("Изменено потом"));
            // A later modification time even where the clock is coarser than the test is quick.
            QFile touched(file);
            // ReadWrite keeps the database's contents, and setFileTime() works only on an open
            // file.
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(read.addSecs(2), QFileDevice::FileModificationTime));
        }
        CatalogueReader reader;
        const QVariant table = reader.table(QString::fromLatin1(kName), CatalogueReader::categoryTreeStatement(), {});
        QCOMPARE(titleOf(table, 40),
                 changedAfterwards ? QStringLiteral("Изменено потом") : QStringLiteral("Прочитано заранее"));
        // Taken once: a reader made later reads for itself.
        CatalogueReader later;
        QCOMPARE(later.table(QString::fromLatin1(kName), CatalogueReader::categoryTreeStatement(), {}), table);
    }

    void noReadWithoutACatalogueFile() {
        // Neither name has a file to read, and both calls still have to return normally.
        CatalogueReader::readTreeAheadAtStart(QStringLiteral("never installed"));
        CatalogueReader::readTreeAheadAtStart(QString());
        CatalogueReader reader;
        QVERIFY(
            !reader.table(QStringLiteral("never installed"), CatalogueReader::categoryTreeStatement(), {}).isValid());
    }
};

QTEST_MAIN(TestCatalogueReader)
#include "tst_cataloguereader.moc"
