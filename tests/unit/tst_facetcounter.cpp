// The value counts of the filter panel on a small catalogue of its own: for every selection in
// the table, every chip's count is compared with a count made here straight from the test's
// product list (the products that have the value and meet the rest of the selection), and the
// greyed chips and the total are also written out by hand.
#include "app/paths.h"
#include "choosing/facetcounter.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

constexpr int kGroup = 10;
constexpr int kOtherGroup = 20;
const char *const kCatalogue = "facets";

// One row of the fixture, used both to fill the SQLite tables and to work out the expected counts,
// so the two cannot drift apart. A null price means the price is missing, which differs from a
// price of 0. The specs are a list of pairs and not a map, so the same value can be stored twice.
struct Product {
    qint64 id;
    int group;
    QString title;
    QString name;
    QVariant price;
    QList<QPair<int, QString>> specs;
};

// Three characteristics (poles, current, curve) and a fourth no product has.
const QList<Product> &products() {
    static const QList<Product> list{
        {101, kGroup, "Автомат ВА-1 1P 10А", "avtomat va-1", 10000, {{1, "1P"}, {2, "10 A"}, {3, "B"}}},
        {102, kGroup, "Автомат ВА-1 1P 16А", "avtomat va-1", 12000, {{1, "1P"}, {2, "16 A"}, {3, "C"}}},
        {103, kGroup, "Автомат ВА-1 2P 16А", "avtomat va-1", 20000, {{1, "2P"}, {2, "16 A"}, {3, "C"}}},
        {104, kGroup, "Автомат ВА-1 2P 25А", "avtomat va-1", 25000, {{1, "2P"}, {2, "25 A"}, {3, "C"}}},
        {105, kGroup, "Автомат ВА-1 3P 25А", "avtomat va-1", QVariant(), {{1, "3P"}, {2, "25 A"}, {3, "B"}}},
        {106, kGroup, "Выключатель нагрузки 3P", "vyklyuchatel", 30000, {{1, "3P"}}},
        // A value stored twice counts the product once.
        {107, kGroup, "автомат ВА-2 1P 10А", "avtomat va-2", 9000, {{1, "1P"}, {1, "1P"}, {2, "10 A"}, {3, "C"}}},
        {108, kGroup, "Автомат ВА-1 2P 10А", "avtomat va-1", 0, {{1, "2P"}, {2, "10 A"}, {3, "B"}}},
        // Another group's product never counts here.
        {201, kOtherGroup, "Автомат чужой 1P 16А", "avtomat", 10000, {{1, "1P"}, {2, "16 A"}, {3, "B"}}},
    };
    return list;
}

const QMap<int, QStringList> &chips() {
    // The values offered for each characteristic id. A single static map matters to the callers:
    // they take constBegin() and constEnd() from separate calls, and both must belong to the same
    // object.
    static const QMap<int, QStringList> map{
        {1, {"1P", "2P", "3P"}}, {2, {"10 A", "16 A", "25 A"}}, {3, {"B", "C"}}, {4, {"x"}}};
    return map;
}

// Values of one characteristic are alternatives, so one match is enough. An empty list matches no
// product, which is why counts() must not leave an empty entry in its selection.
bool hasValue(const Product &p, int spec, const QStringList &values) {
    for (const auto &pair : p.specs) {
        if (pair.first == spec && values.contains(pair.second)) {
            return true;
        }
    }
    return false;
}

// The product list's own rules: every word in the title, the name or the article in any case,
// the price within the bounds (a missing price is outside any bound).
bool meetsWordsAndPrice(const Product &p, const QString &search, int from, int to) {
    if (p.group != kGroup) {
        return false;
    }
    if (!search.isEmpty()) {
        // Anything but Latin and Cyrillic letters and digits separates words. A separator at
        // either end leaves an empty word, which every text contains, so it excludes nothing.
        const QStringList words = search.split(QRegularExpression("[^A-Za-zА-Яа-я0-9]+"));
        for (const QString &word : words) {
            const QString w = word.toLower();
            // Each word may be found in a different field: one in the title, the next in the id.
            if (!p.title.toLower().contains(w) && !p.name.toLower().contains(w) && !QString::number(p.id).contains(w)) {
                return false;
            }
        }
    }
    // A bound of 0 means no bound. With from = 10000, product 101 at exactly 10000 stays, while
    // 107 at 9000 and 108 at 0 drop out.
    if (from > 0 && (p.price.isNull() || p.price.toInt() < from)) {
        return false;
    }
    // The null check is needed here too: toInt() of a missing price gives 0, which would pass any
    // upper bound.
    if (to > 0 && (p.price.isNull() || p.price.toInt() > to)) {
        return false;
    }
    return true;
}

// Counts the products that meet the words, the price and every selected characteristic other than
// exceptSpec. Different characteristics must all match, while the values within one are
// alternatives.
int reference(const QString &search, int from, int to, const QMap<int, QStringList> &selection, int exceptSpec) {
    int count = 0;
    for (const Product &p : products()) {
        if (!meetsWordsAndPrice(p, search, from, to)) {
            continue;
        }
        bool all = true;
        for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
            if (it.key() != exceptSpec && !hasValue(p, it.key(), it.value())) {
                all = false;
            }
        }
        count += all ? 1 : 0;
    }
    return count;
}

// The count of a chip as if it were the only value chosen in its own characteristic, with the
// other characteristics left as selected. With 1P chosen, the chip 2P replaces 1P and counts 103,
// 104 and 108, so 3; the chip 25 A keeps 1P and counts 0.
int referenceChip(const QString &search, int from, int to, const QMap<int, QStringList> &selection, int spec,
                  const QString &value) {
    QMap<int, QStringList> with = selection;
    with[spec] = QStringList{value};
    // No characteristic has the id -1, so nothing is left out of the check.
    return reference(search, from, to, with, -1);
}

}  // namespace

// The tests share one catalogue file, written once by initTestCase(), but each makes its own
// FacetCounter, so nothing a counter keeps passes from one test to the next. QtTest runs the slots
// in the order they are declared; a test that changes the file must put the original contents back
// for whatever runs after it.
class FacetCounterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // SQLite creates a missing file but not a missing folder, so the folder has to exist
        // before open().
        QDir().mkpath(databasesDirectory());
        const QString file = OfflineStorage::databasePath(OfflineStorage::baseName(kCatalogue));
        {
            // The connection and its query live in an inner block because removeDatabase() must
            // find no QSqlDatabase or QSqlQuery still using the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec("CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER,"
                       " title TEXT, name TEXT, price_value INTEGER)"));
            QVERIFY(
                q.exec("CREATE TABLE object_has_spec (object_id INTEGER, spec_id INTEGER, value TEXT,"
                       " sort_order INTEGER)"));
            // VALUES is an SQL keyword, so the column of that name has to be quoted.
            QVERIFY(
                q.exec("CREATE TABLE spec_values (product_category_id INTEGER, spec_id INTEGER,"
                       " spec_group_id INTEGER, title TEXT, is_main INTEGER, \"values\" TEXT)"));
            for (const Product &p : products()) {
                q.prepare("INSERT INTO product VALUES (?, ?, ?, ?, ?)");
                q.addBindValue(p.id);
                q.addBindValue(p.group);
                q.addBindValue(p.title);
                q.addBindValue(p.name);
                // A missing price goes in as NULL and the price of 108 as 0, so the table keeps
                // them apart.
                q.addBindValue(p.price.isNull() ? QVariant(QVariant::Int) : p.price);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                for (const auto &pair : p.specs) {
                    // The table has no unique key, so the repeated 1P of product 107 really
                    // becomes two rows.
                    q.prepare("INSERT INTO object_has_spec VALUES (?, ?, ?, 0)");
                    q.addBindValue(p.id);
                    q.addBindValue(pair.first);
                    q.addBindValue(pair.second);
                    QVERIFY(q.exec());
                }
            }
            for (auto it = chips().constBegin(); it != chips().constEnd(); ++it) {
                // Both groups get the same characteristics, so only the group of the products can
                // tell their counts apart.
                for (int group : {kGroup, kOtherGroup}) {
                    q.prepare("INSERT INTO spec_values VALUES (?, ?, 1, ?, 1, ?)");
                    q.addBindValue(group);
                    q.addBindValue(it.key());
                    q.addBindValue(QString("spec %1").arg(it.key()));
                    // Writes a JSON array such as ["1P","2P","3P"]. The values are joined without
                    // escaping, so a chip added to the fixture must not contain a quote or a
                    // backslash.
                    q.addBindValue("[\"" + it.value().join("\",\"") + "\"]");
                    QVERIFY(q.exec());
                }
            }
        }
        QSqlDatabase::removeDatabase("fixture");
    }

    void counts_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // spec id → chosen values; a null slot is a value ticked and then unticked.
        QTest::addColumn<QVariantMap>("selection");
        QTest::addColumn<int>("total");
        // Entries are written "spec:value" in the order of chips(), ids ascending and then values
        // as listed, because the final comparison of the lists depends on order.
        QTest::addColumn<QStringList>("greyed");

        // Builds a selection in the form count() is given: the characteristic id as a text key,
        // and a list of values under it.
        auto sel = [](std::initializer_list<std::pair<const char *, QVariantList>> entries) {
            QVariantMap map;
            for (const auto &e : entries) {
                map.insert(e.first, e.second);
            }
            return map;
        };
        QTest::newRow("nothing chosen") << "" << 0 << 0 << QVariantMap() << 8 << QStringList{"4:x"};
        QTest::newRow("1P: the 25 A chip is greyed")
            << "" << 0 << 0 << sel({{"1", {"1P"}}}) << 3 << QStringList{"2:25 A", "4:x"};
        // 101, 102, 103, 104, 107 and 108 make 6. The chip 3P stands for 105 and 106, so it is not
        // greyed.
        QTest::newRow("1P or 2P widens, other poles still counted")
            << "" << 0 << 0 << sel({{"1", {"1P", "2P"}}}) << 6 << QStringList{"4:x"};
        // No product is both, yet 2P keeps a count of 1 (104 with 25 A) and 10 A a count of 2 (101
        // and 107 with 1P), since each chip replaces only its own side.
        QTest::newRow("1P and 25 A: nothing, each side counts against the other")
            << "" << 0 << 0 << sel({{"1", {"1P"}}, {"2", {"25 A"}}}) << 0
            << QStringList{"1:1P", "2:25 A", "3:B", "3:C", "4:x"};
        QTest::newRow("unticked slot is ignored")
            << "" << 0 << 0 << sel({{"1", {QVariant(), "2P"}}}) << 3 << QStringList{"4:x"};
        // SQLite's built-in LIKE and lower() fold only ASCII letters, so this row needs case
        // folding that knows Cyrillic. Only 106 matches, and its one value is 3P.
        QTest::newRow("Cyrillic word in any case")
            << "ВЫКЛЮЧАТЕЛЬ" << 0 << 0 << QVariantMap() << 1
            << QStringList{"1:1P", "1:2P", "2:10 A", "2:16 A", "2:25 A", "3:B", "3:C", "4:x"};
        QTest::newRow("word matching a lower-case title")
            << "автомат" << 0 << 0 << sel({{"3", {"C"}}}) << 4 << QStringList{"1:3P", "4:x"};
        QTest::newRow("article digits are words too")
            << "107" << 0 << 0 << QVariantMap() << 1 << QStringList{"1:2P", "1:3P", "2:16 A", "2:25 A", "3:B", "4:x"};
        // Both bounds are inclusive: 101 at 10000 and 104 at 25000 count along with 102 and 103.
        // 106 is too dear and 107 too cheap.
        QTest::newRow("price bounds drop missing and zero prices")
            << "" << 10000 << 25000 << QVariantMap() << 4 << QStringList{"1:3P", "4:x"};
        QTest::newRow("price bounds with a chosen curve")
            << "" << 10000 << 25000 << sel({{"3", {"C"}}}) << 3 << QStringList{"1:3P", "2:10 A", "4:x"};
        // No chip belongs to characteristic 9, so none can replace this condition and it holds
        // every count at 0.
        QTest::newRow("a characteristic the group lacks empties everything")
            << "" << 0 << 0 << sel({{"9", {"y"}}}) << 0
            << QStringList{"1:1P", "1:2P", "1:3P", "2:10 A", "2:16 A", "2:25 A", "3:B", "3:C", "4:x"};
    }

    void counts() {
        QFETCH(QString, search);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QVariantMap, selection);
        QFETCH(int, total);
        QFETCH(QStringList, greyed);

        QMap<int, QStringList> chosen;
        for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
            for (const QVariant &v : it.value().toList()) {
                if (!v.isNull()) {
                    // The entry is created only when a real value arrives, so a characteristic
                    // with nothing but null slots sets no condition. The counter itself is given
                    // the raw selection, null slots included.
                    chosen[it.key().toInt()] << v.toString();
                }
            }
        }

        FacetCounter counter;
        counter.setDatabaseName(kCatalogue);
        // The table's 0 becomes a null QVariant, which is how an absent bound is passed.
        const QVariantMap result = counter.count(kGroup, search, from ? QVariant(from) : QVariant(),
                                                 to ? QVariant(to) : QVariant(), selection);
        QCOMPARE(result.value("total").toInt(), total);
        // Checks the handwritten total against the reference as well, so a mistake in the table
        // shows up apart from one in the counter.
        QCOMPARE(total, reference(search, from, to, chosen, -1));

        const QVariantMap values = result.value("values").toMap();
        QStringList zero;
        for (auto it = chips().constBegin(); it != chips().constEnd(); ++it) {
            const QVariantMap counts = values.value(QString::number(it.key())).toMap();
            for (const QString &value : it.value()) {
                const int expected = referenceChip(search, from, to, chosen, it.key(), value);
                // A value absent from the result reads as 0, so the counter may either leave out
                // an empty chip or report it as 0.
                const int got = counts.value(value, 0).toInt();
                QVERIFY2(got == expected,
                         qPrintable(
                             QString("%1:%2 counted %3, expected %4").arg(it.key()).arg(value).arg(got).arg(expected)));
                if (got == 0) {
                    zero << QString("%1:%2").arg(it.key()).arg(value);
                }
            }
        }
        QCOMPARE(zero, greyed);
    }

    // The counts of a value equal what the list shows once it is ticked: 1P gives 3 products.
    void chipCountIsTheListAfterTicking() {
        FacetCounter counter;
        counter.setDatabaseName(kCatalogue);
        const QVariantMap before = counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap());
        const int chip = before.value("values").toMap().value("1").toMap().value("1P").toInt();
        const QVariantMap after =
            counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap{{"1", QVariantList{"1P"}}});
        // The fixed 3 comes first: a chip missing from the result would read as 0, and comparing
        // the two counts alone could then pass on two zeros.
        QCOMPARE(chip, 3);
        QCOMPARE(after.value("total").toInt(), chip);
    }

    void missingCatalogueCountsNothing() {
        FacetCounter counter;
        counter.setDatabaseName("no such catalogue");
        // The expected warning must be announced before count() is called, and the test fails if
        // it never comes. The total of -1 sets a catalogue that cannot be opened apart from one
        // where nothing matches, which gives 0.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Filter counts: cannot open the catalogue"));
        const QVariantMap result = counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap());
        QCOMPARE(result.value("total").toInt(), -1);
        QVERIFY(result.value("values").toMap().isEmpty());
    }

    // A value with quotes or SQL in it is only a text to compare.
    void valuesAreTextsNotStatements() {
        FacetCounter counter;
        counter.setDatabaseName(kCatalogue);
        // Pasted into a statement, this value would close the quoted text and make the condition
        // true for every row. Compared as text, it equals no stored value, hence 0.
        const QVariantMap selection{{"1", QVariantList{"1P') OR 1=1 --"}}};
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), selection).value("total").toInt(), 0);
    }

    // The catalogue read for a group is kept, so a tick does not read it again; a new catalogue
    // drops it.
    void newCatalogueReadsAgain() {
        FacetCounter counter;
        counter.setDatabaseName(kCatalogue);
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(), 8);
        QCOMPARE(counter.count(kOtherGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(),
                 1);
        // The spy is made after the first setDatabaseName(), so it sees only the change to
        // "another".
        QSignalSpy spy(&counter, &FacetCounter::databaseNameChanged);
        counter.setDatabaseName("another");
        QCOMPARE(spy.count(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Filter counts: cannot open the catalogue"));
        // An answer of 8 here would mean that the products of the earlier catalogue were still in
        // use.
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(), -1);
    }

    // A file put in place of the one the groups were read from (an update installed under the
    // same name) is read again: its new product counts.
    void replacedFileReadsAgain() {
        FacetCounter counter;
        counter.setDatabaseName(kCatalogue);
        // This count makes the counter read the original file, so the later ones show whether it
        // notices the replacement; setDatabaseName() is not called again.
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(), 8);
        const QString file = OfflineStorage::databasePath(OfflineStorage::baseName(kCatalogue));
        const QString before = file + ".before";
        QVERIFY(QFile::copy(file, before));
        // Each replacement starts from the saved original and not from the current file, so
        // changes do not add up. QVERIFY returns from the function it stands in, so a failed step
        // ends only this lambda.
        const auto replaceWith = [&](const QString &statement) {
            const QString next = file + ".next";
            // QFile::copy() does not overwrite, so a leftover from an earlier call has to go
            // first.
            QFile::remove(next);
            QVERIFY(QFile::copy(before, next));
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "replacement");
                db.setDatabaseName(next);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(statement));
            }
            QSqlDatabase::removeDatabase("replacement");
            QFile moved(next);
            // setFileTime() needs an open file, and ReadWrite opens it without emptying it, as
            // WriteOnly alone would.
            QVERIFY(moved.open(QIODevice::ReadWrite));
            // later than the file it replaces, even on a coarse clock
            QVERIFY(moved.setFileTime(QFileInfo(file).lastModified().addSecs(5), QFileDevice::FileModificationTime));
            moved.close();
            // QFile::rename() fails when the target exists, so the old file is removed first.
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::rename(next, file));
        };
        replaceWith(
            QStringLiteral("INSERT INTO product VALUES (109, %1, 'Автомат ВА-3', 'avtomat va-3', 5000)").arg(kGroup));
        // Product 109 has no characteristics, so it adds to the total, 8 + 1 = 9, but to no chip.
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(), 9);
        // A statement that changes nothing puts the original contents back, so the count must fall
        // from 9 to 8 again.
        replaceWith(QStringLiteral("SELECT 1"));
        QFile::remove(before);
        QCOMPARE(counter.count(kGroup, QString(), QVariant(), QVariant(), QVariantMap()).value("total").toInt(), 8);
    }
};

NEVK_TEST_MAIN(FacetCounterTest)
#include "tst_facetcounter.moc"
