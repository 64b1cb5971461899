// Analogues of a product: the same kind (its group, or a group with the same set of main
// characteristics), all main values equal first, then the fewest differing ones, other brands
// first, what differs said; and the card's list that finds them in the background.
#include "search/analoguefinder.h"
#include "search/analoguelist.h"
#include "storage/catalogueconnection.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Breakers in group 10 (brand 1) and group 20 (brand 3), both with the main characteristics
// current, poles and curve; group 30 has current and poles only, group 40 no main ones. Spec 4
// is not a main one and never counts.
const char *const kCatalogue[] = {
    "CREATE TABLE product_category (product_category_id INTEGER PRIMARY KEY, brand_id INTEGER)",
    "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT, measure TEXT,"
    " price_value INTEGER)",
    "CREATE TABLE spec (spec_id INTEGER PRIMARY KEY, title TEXT, is_main INTEGER)",
    "CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT, sort_order INTEGER)",
    "CREATE TABLE spec_values (product_category_id INTEGER, spec_id INTEGER, is_main INTEGER)",
    "INSERT INTO product_category VALUES (10, 1), (20, 3), (30, 3), (40, 1)",
    "INSERT INTO spec VALUES (1, 'Номинальный ток', 1), (2, 'Число полюсов', 1), (3, 'Характеристика', 1),"
    " (4, 'Цвет', 0)",
    "INSERT INTO spec_values VALUES (10, 1, 1), (10, 2, 1), (10, 3, 0), (10, 4, 0), (20, 1, 1), (20, 2, 0),"
    " (20, 3, 1), (30, 1, 1), (30, 2, 1), (40, 4, 0)",
    "INSERT INTO product VALUES (101, 10, 'ВА-101 1P C16', 'шт', 10000), (102, 10, 'ВА-102 1P C16', 'шт', 11000),"
    " (103, 10, 'ВА-101 1P C25', 'шт', 10500), (104, 10, 'ВА-101 2P B16', 'шт', 20000),"
    " (105, 10, 'ВА-101 3P D25', 'шт', 30000), (106, 10, 'ВА-101 1P 16', 'шт', NULL),"
    " (201, 20, 'АВ-1 1P C16', 'шт', 9000), (202, 20, 'АВ-1 1P D16', 'шт', 9500),"
    " (301, 30, 'Рубильник 1P 16', 'шт', 5000), (401, 40, 'Заглушка', 'шт', 100)",
    "INSERT INTO object_has_spec VALUES"
    " (101, 1, '16 А', 1), (101, 2, '1', 2), (101, 3, 'C', 3), (101, 4, 'белый', 4),"
    " (102, 1, '16 А', 1), (102, 2, '1', 2), (102, 3, 'C', 3), (102, 4, 'серый', 4),"
    " (103, 1, '25 А', 1), (103, 2, '1', 2), (103, 3, 'C', 3),"
    " (104, 1, '16 А', 1), (104, 2, '2', 2), (104, 3, 'B', 3),"
    " (105, 1, '25 А', 1), (105, 2, '3', 2), (105, 3, 'D', 3),"
    " (106, 1, '16 А', 1), (106, 2, '1', 2),"
    " (201, 1, '16 А', 1), (201, 2, '1', 2), (201, 3, 'C', 3),"
    " (202, 1, '16 А', 1), (202, 2, '1', 2), (202, 3, 'D', 3),"
    " (301, 1, '16 А', 1), (301, 2, '1', 2),"
    " (401, 4, 'белый', 1)",
};

// Runs the statements in array order, tables before their rows. A failing statement is only logged
// and the rest still run, so the first sign of a broken fixture is a warning ahead of the failed
// comparisons.
QString makeCatalogue(const QTemporaryDir &dir) {
    const QString file = dir.filePath("analogues.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "analogue-fixture");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        for (const char *sql : kCatalogue) {
            if (!query.exec(QString::fromUtf8(sql))) {
                qWarning() << query.lastError().text();
            }
        }
    }
    // The connection and query objects have to be gone before their connection is removed, hence
    // the inner block; otherwise Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase("analogue-fixture");
    return file;
}

}  // namespace

// The fixture is built once, before the first test, and shared by the tests, which query it either
// directly through its path or, for the list, as the installed catalogue.
class TestAnalogues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_file = makeCatalogue(m_dir);
    }

    void find_data() {
        QTest::addColumn<qint64>("product");
        QTest::addColumn<QStringList>("expected");  // "id:differing", in order
        // Product 101 has 16 А, 1 pole and curve C. 201 and 102 match in full, with the other
        // brand ahead; 202 differs in the curve, 106 lacks it, 103 differs in the current and 104
        // in poles and curve. 105 differs in all three and is not expected.
        QTest::newRow("equal first, other brand first, then closest")
            << qint64(101) << QStringList{"201:0", "102:0", "202:1", "106:1", "103:1", "104:2"};
        // Seen from brand 3, the brand 1 products are the other brand, so 202 comes after 106 and
        // 103 although it also differs in one value and shares the group.
        QTest::newRow("another group's product finds this group's")
            << qint64(201) << QStringList{"101:0", "102:0", "106:1", "103:1", "202:1", "104:2"};
        // 106 has no curve, which leaves current and poles to compare. That admits 301 from group
        // 30, and 101 and 102 count as equal despite their curve. 103 and 104 differ in one value
        // each; 105 differs in both and is not expected.
        QTest::newRow("the product's own main values make its kind")
            << qint64(106) << QStringList{"301:0", "101:0", "102:0", "103:1", "104:1"};
        // The relation is not symmetric: 106 finds 301, but 301's group has just two main
        // characteristics, groups 10 and 20 have three, and it is alone in its own group.
        QTest::newRow("a group of another set of main characteristics") << qint64(301) << QStringList{};
        QTest::newRow("no main characteristics") << qint64(401) << QStringList{};
        // An unknown id gives an empty list, the same as a product without analogues.
        QTest::newRow("no such product") << qint64(999) << QStringList{};
    }
    void find() {
        QFETCH(qint64, product);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const Analogue &a : AnalogueFinder::find(m_file, product)) {
            // Joining id and count into one string lets a single comparison cover order,
            // membership and the number of differences.
            got << QStringLiteral("%1:%2").arg(a.productId).arg(a.differing);
        }
        QCOMPARE(got, expected);
    }

    void whatDiffers() {
        // The limit of 20 exceeds the ten products of the fixture, so nothing is cut off.
        const QVector<Analogue> found = AnalogueFinder::find(m_file, 101, 20);
        // Looks a product up by id, so these checks do not depend on the order. An id that was not
        // found gives a default Analogue, whose empty differences fail the comparisons below.
        auto of = [&](qint64 id) {
            for (const Analogue &a : found) {
                if (a.productId == id) {
                    return a;
                }
            }
            return Analogue();
        };
        // The analogue's value comes first, then the value of the product asked about.
        QCOMPARE(of(103).differences, QStringList{"Номинальный ток: 25 А вместо 16 А"});
        // A value the analogue lacks counts as a difference and has its own wording, which names
        // the product's value.
        QCOMPARE(of(106).differences, QStringList{"Характеристика: нет (у этого товара C)"});
        QCOMPARE(of(104).differences, (QStringList{"Число полюсов: 2 вместо 1", "Характеристика: B вместо C"}));
        QVERIFY(of(201).otherBrand);
        QVERIFY(!of(102).otherBrand);
        QCOMPARE(of(102).priceValue, QVariant(qint64(11000)));
        // Six analogues exist for 101, so a limit of 2 really cuts the list.
        QCOMPARE(AnalogueFinder::find(m_file, 101, 2).size(), 2);
    }

    // The card's list: filled in the background for the product set last.
    void listOfTheCard() {
        // The list is handed only a product id, not a file, so the fixture has to be the installed
        // catalogue before the first id is set.
        QVERIFY(installCatalogueFile(m_file, "0database01.03.2016", true));
        AnalogueList list;
        QSignalSpy busy(&list, &AnalogueList::busyChanged);
        // The three ids are set without returning to the event loop, so a result for an earlier
        // one must not replace the last. The checks below can tell: 201 is an exact match for 101
        // but differs from 104 in poles and curve.
        list.setProductId(301);
        list.setProductId(104);
        list.setProductId(101);
        // Rows arrive from the background, so the count is polled. Six is the number find()
        // expects for 101.
        QTRY_COMPARE(list.rowCount(), 6);
        QTRY_VERIFY(!list.isBusy());
        const QModelIndex first = list.index(0);
        QCOMPARE(list.data(first, AnalogueList::ProductIdRole), QVariant(qint64(201)));
        QCOMPARE(list.data(first, AnalogueList::ExactRole), QVariant(true));
        QCOMPARE(list.data(first, AnalogueList::OtherBrandRole), QVariant(true));
        // Row 4 is product 103 in the order 201, 102, 202, 106, 103, 104.
        QCOMPARE(list.data(list.index(4), AnalogueList::DifferencesRole).toString(),
                 QString("Номинальный ток: 25 А вместо 16 А"));
        // 401 has no analogues, so the six rows of the previous product must disappear.
        list.setProductId(401);
        QTRY_COMPARE(list.rowCount(), 0);
        // One busy period gives two signals, on and off. Only a lower bound is checked, so several
        // periods pass as well.
        QVERIFY(busy.count() >= 2);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
NEVK_TEST_MAIN(TestAnalogues)
#include "tst_analogues.moc"
