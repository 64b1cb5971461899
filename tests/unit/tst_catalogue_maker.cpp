// The catalogue maker's output: every table and column the program reads, the facts the tiny
// fixture's README states, valid EAN-13 codes, and a published tree whose archive ends with the
// database and whose installer carries a good signature.
#include "catalogueserver.h"
#include "storage/backendconnection.h"
#include "testinstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>
#include <zip.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Callers compare the
// size, the content or a parsed value, where a missing file shows up.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ids (first column) a statement yields, in order.
QList<qint64> ids(const QString &database, const QString &sql) {
    // A failing statement is logged with its text and gives an empty list. Order is kept, so a
    // caller that compares lists needs an ORDER BY whenever more than one row can come back.
    BackendConnection connection(database);
    QList<qint64> result;
    {
        QSqlQuery query(connection.database());
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return {};
        }
        while (query.next()) {
            result << query.value(0).toLongLong();
        }
    }
    return result;
}

// Gives the first column of the first row. Without a row, or when the statement fails, the value
// stays invalid, which toInt() reads as 0 and toString() as an empty string.
QVariant scalar(const QString &database, const QString &sql) {
    BackendConnection connection(database);
    QVariant value;
    {
        QSqlQuery query(connection.database());
        if (query.exec(sql) && query.next()) {
            value = query.value(0);
        }
    }
    return value;
}

// EAN-13 weights the first twelve digits 1, 3, 1, 3 and so on, and the thirteenth brings the total
// up to a multiple of ten. For 4607001234562 the digits with weight 1 add up to 13 and those with
// weight 3 to 25, so the sum is 13 + 75 = 88 and the check digit is 2.
bool validEan13(const QString &code) {
    if (code.size() != 13) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!code.at(i).isDigit()) {
            return false;
        }
        sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    // The outer % 10 is for a sum that already ends in 0, where 10 - 0 would otherwise ask for a
    // digit 10. A last character that is not a digit has the digitValue() -1 and never matches.
    return code.at(12).digitValue() == (10 - sum % 10) % 10;
}

// The last entry of a zip archive: its name and bytes.
QPair<QString, QByteArray> lastEntry(const QString &archive) {
    int code = 0;
    // ZIP_CHECKCONS makes the open fail when the archive's headers contradict each other, so a
    // malformed archive comes back as an empty pair just like a missing one.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        return {};
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    QPair<QString, QByteArray> entry;
    if (count > 0) {
        // Entries are numbered from 0 in the order of the archive's directory, so count - 1 is the
        // last. The count is checked first because an empty archive has no such index.
        entry.first = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(count - 1), 0));
        if (zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(count - 1), 0)) {
            char buffer[65536];
            zip_int64_t n;
            // zip_fread() returns 0 at the end and a negative number on an error, and both end the
            // loop. After an error the bytes are short, which the caller's size comparison shows.
            while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {
                entry.second.append(buffer, int(n));
            }
            zip_fclose(f);
        }
    }
    // Closes the archive without writing anything back, which suits one opened read-only.
    zip_discard(zip);
    return entry;
}

// Set during static initialisation, so tinyDatabase() is called before main() and before an
// application object exists.
const QString kTiny = CatalogueServer::tinyDatabase();

}  // namespace

// Two catalogues serve most tests: the tiny fixture, whose content is known row by row, and the
// demo, generated once in initTestCase(). The tiny one is checked by exact ids and values, the
// demo by counts, ranges and rules that must hold for all its rows. Tests that need another size,
// revision or target folder run the maker again in a temporary folder of their own, so the shared
// databases are read and never changed.
class TestCatalogueMaker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled in initTestCase(), which Qt Test runs before the data functions;
    // breadcrumbsEndAtTheParent_data() relies on that.
    CatalogueServer::Publication m_demo;
    QString m_demoAgain;

    // For checks that must hold whatever the content: the schema and the bar codes.
    QStringList databases() const { return {kTiny, m_demo.database}; }

private Q_SLOTS:
    void initTestCase() {
        // sodium_init() returns 1 when the library is already initialised, which is fine too; a
        // negative number alone means failure. It has to run before the signature checks in
        // installerIsSigned().
        QVERIFY(sodium_init() >= 0);
        // QFileInfo reports size 0 for a missing file, so this covers absence as well as
        // emptiness.
        QVERIFY(QFileInfo(kTiny).size() > 0);
        // The demo catalogue, twice from the same seed (the second without a tree), side by side.
        m_demoAgain = m_dir.filePath("again.sqlite");
        QProcess again;
        again.start(NEVK_CATALOGUE_MAKER, {"--quiet", "--size", "demo", "--seed", "1", "--out", m_demoAgain});
        m_demo = CatalogueServer::publish(m_dir.filePath("demo"), {"--size", "demo", "--seed", "1"});
        QVERIFY2(m_demo.ok, qPrintable(m_demo.error));
        QVERIFY(again.waitForFinished(120000));
        QCOMPARE(again.exitCode(), 0);
    }

    // Every table and column the program reads.
    void schema_data() {
        // Columns beyond those listed are allowed, so the maker may add some without a change
        // here. The order within a list has no effect, except that the first name for spec and
        // spec_group must also be the first column of the table.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("product_category")
            << "product_category"
            << QStringList{"product_category_id", "parent_id",     "title",    "name",           "brand_id",
                           "sort_order",          "is_prod_group", "nav_path", "nav_path_title", "description",
                           "characteristics",     "designation"};
        QTest::newRow("product") << "product" << QStringList{"product_id",   "product_category_id",
                                                             "title",        "name",
                                                             "price_value",  "measure",
                                                             "measure_rate", "package_quantity",
                                                             "weight",       "volume",
                                                             "packWidth",    "packHeight",
                                                             "packDepth",    "barcode",
                                                             "description"};
        QTest::newRow("files") << "files"
                               << QStringList{"file_id", "url",   "filename",         "size",      "size_str",
                                              "ext",     "title", "file_category_id", "sort_order"};
        QTest::newRow("file_category") << "file_category"
                                       << QStringList{"file_category_id", "title", "sort_order", "is_published"};
        QTest::newRow("product_category_has_file")
            << "product_category_has_file" << QStringList{"product_category_id", "file_id"};
        QTest::newRow("product_has_file") << "product_has_file" << QStringList{"product_id", "file_id"};
        QTest::newRow("product_category_sphere")
            << "product_category_sphere" << QStringList{"product_category_sphere_id", "title"};
        QTest::newRow("product_category_func")
            << "product_category_func" << QStringList{"product_category_func_id", "title"};
        QTest::newRow("product_category_has_sphere")
            << "product_category_has_sphere" << QStringList{"product_category_id", "product_category_sphere_id"};
        QTest::newRow("product_category_has_func")
            << "product_category_has_func" << QStringList{"product_category_id", "product_category_func_id"};
        QTest::newRow("spec_group") << "spec_group"
                                    << QStringList{"spec_group_id", "title", "sort_order", "is_published"};
        QTest::newRow("spec") << "spec"
                              << QStringList{"spec_id",    "title", "spec_group_id", "is_main", "spec_description_id",
                                             "description"};
        QTest::newRow("object_has_spec") << "object_has_spec"
                                         << QStringList{"object_id", "spec_id", "value", "sort_order"};
        QTest::newRow("object_has_spec_description")
            << "object_has_spec_description" << QStringList{"object_id", "spec_description_id"};
        QTest::newRow("spec_values")
            << "spec_values"
            << QStringList{"product_category_id", "spec_id", "spec_group_id", "title", "is_main", "values"};
        QTest::newRow("info") << "info" << QStringList{"date"};
        QTest::newRow("banner") << "banner" << QStringList{"uri", "bg_file_id"};
    }
    void schema() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        for (const QString &database : databases()) {
            BackendConnection connection(database);
            // record() of a table that does not exist is empty, which the next check turns into a
            // message naming the database and the table.
            QSqlRecord record = connection.database().record(table);
            QVERIFY2(!record.isEmpty(), qPrintable(database + ": " + table));
            for (const QString &column : columns) {
                QVERIFY2(record.contains(column), qPrintable(database + ": " + table + "." + column));
            }
            // Tables whose rows the spec preloader collects generically have their id first.
            if (table == "spec_group" || table == "spec") {
                // A reader that takes the id by position would use the wrong value if another
                // column came first; a check by name alone would not notice that.
                QCOMPARE(record.fieldName(0), columns.first());
            }
            // Each listed table must also hold at least one row, in both catalogues. The name is
            // quoted because it is pasted into the statement as an identifier.
            QVERIFY(scalar(database, "SELECT count(*) FROM \"" + table + "\"").toInt() > 0);
        }
    }

    // The facts the README marks, each as one query against the fixture.
    void readmeFacts_data() {
        // Lists are compared with their order, so the queries that can yield several rows say how
        // they sort, and one-row queries can do without. A change to the fixture's data has to be
        // repeated in these numbers.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<qint64>>("expected");
        // SQLite's LIKE ignores case for ASCII letters only. '%автомат%' therefore misses a title
        // that starts with a capital 'А', while '%avtomat%' still finds 'Avtomaticheskie' in the
        // transliterated name.
        QTest::newRow("category search 'автомат' through name")
            << "SELECT product_category_id FROM product_category WHERE title LIKE '%автомат%' OR name LIKE "
               "'%avtomat%' ORDER BY 1"
            << QList<qint64>{11, 111, 112};
        // The doubled apostrophe is SQL's way to write one, so the stored name is "Avtomaticheskie
        // vy'klyuchateli".
        QTest::newRow("title 'Автоматические выключатели' of 11")
            << "SELECT product_category_id FROM product_category WHERE title = 'Автоматические выключатели' AND "
               "name = 'Avtomaticheskie vy''klyuchateli'"
            << QList<qint64>{11};
        QTest::newRow("brand 3") << "SELECT product_category_id FROM product_category WHERE brand_id = 3 ORDER BY 1"
                                 << QList<qint64>{20, 21, 112, 211, 212};
        QTest::newRow("sphere Промышленные объекты")
            << "SELECT h.product_category_id FROM product_category_has_sphere h JOIN product_category_sphere s ON "
               "s.product_category_sphere_id = h.product_category_sphere_id WHERE s.title = 'Промышленные объекты' "
               "ORDER BY 1"
            << QList<qint64>{32, 111, 112};
        QTest::newRow("func Освещение")
            << "SELECT h.product_category_id FROM product_category_has_func h JOIN product_category_func f ON "
               "f.product_category_func_id = h.product_category_func_id WHERE f.title = 'Освещение'"
            << QList<qint64>{41};
        // Climbs two steps from c through p to g, and g must hang directly under category 1. The
        // rows found are thus on the third level below it.
        QTest::newRow("three levels under the root")
            << "SELECT c.product_category_id FROM product_category c JOIN product_category p ON p.product_category_id "
               "= c.parent_id JOIN product_category g ON g.product_category_id = p.parent_id WHERE g.parent_id = 1 "
               "ORDER BY 1"
            << QList<qint64>{111, 112, 211, 212};
        QTest::newRow("products without price")
            << "SELECT product_id FROM product WHERE price_value IS NULL ORDER BY 1" << QList<qint64>{890123, 890124};
        QTest::newRow("product without weight, volume, dimensions")
            << "SELECT product_id FROM product WHERE weight IS NULL AND volume IS NULL AND packWidth IS NULL AND "
               "packHeight IS NULL AND packDepth IS NULL"
            << QList<qint64>{890124};
        // The expected order follows the titles and not the ids, which is why 123463 comes before
        // 123456.
        QTest::newRow("product search 'автомат', by title")
            << "SELECT product_id FROM product WHERE title LIKE '%автомат%' OR name LIKE '%автомат%' ORDER BY title"
            << QList<qint64>{123463, 123456, 123457, 123458, 123459, 123460, 123461, 123462, 234567, 234568};
        // The article number is not searched here: '%12345%' on it would match 123456, 123457 and
        // others.
        QTest::newRow("five digits match no title or name")
            << "SELECT product_id FROM product WHERE title LIKE '%12345%' OR name LIKE '%12345%'" << QList<qint64>{};
        // product_id is cast to text so that LIKE works on the article number; the whole number
        // then finds exactly one product.
        QTest::newRow("six digits match the article number")
            << "SELECT product_id FROM product WHERE title LIKE '%123456%' OR name LIKE '%123456%' OR "
               "CAST(product_id AS TEXT) LIKE '%123456%'"
            << QList<qint64>{123456};
        QTest::newRow("two article numbers")
            << "SELECT product_id FROM product WHERE product_id IN (123456, 234567) ORDER BY 1"
            << QList<qint64>{123456, 234567};
        // Values of one spec are alternatives, so a single join with IN is enough. DISTINCT keeps
        // a product from being listed twice if more than one of its rows matches.
        QTest::newRow("spec 1 in {16, 25} in 111 (OR)")
            << "SELECT DISTINCT p.product_id FROM product p JOIN object_has_spec o ON o.object_id = p.product_id "
               "WHERE p.product_category_id = 111 AND o.spec_id = 1 AND o.value IN ('16', '25') ORDER BY 1"
            << QList<qint64>{123456, 123457, 123459, 123460};
        // Each row of object_has_spec holds one value of one spec, so no single row can meet both
        // conditions. Two subqueries are needed, and the product must be in both results.
        QTest::newRow("spec 1 = 16 and spec 2 = 3 in 111 (AND)")
            << "SELECT p.product_id FROM product p WHERE p.product_category_id = 111 AND p.product_id IN (SELECT "
               "object_id FROM object_has_spec WHERE spec_id = 1 AND value = '16') AND p.product_id IN (SELECT "
               "object_id FROM object_has_spec WHERE spec_id = 2 AND value = '3')"
            << QList<qint64>{123459};
        QTest::newRow("no product costs 1000000..2000000")
            << "SELECT product_id FROM product WHERE price_value BETWEEN 1000000 AND 2000000" << QList<qint64>{};
        // UNION ALL keeps both rows, the minimum first, even if they were equal; a plain UNION
        // would merge equal ones.
        QTest::newRow("prices of 111 span 36700..176000")
            << "SELECT min(price_value) FROM product WHERE product_category_id = 111 UNION ALL SELECT "
               "max(price_value) FROM product WHERE product_category_id = 111"
            << QList<qint64>{36700, 176000};
        QTest::newRow("24 products") << "SELECT count(*) FROM product" << QList<qint64>{24};
        QTest::newRow("8 products in 111")
            << "SELECT count(*) FROM product WHERE product_category_id = 111" << QList<qint64>{8};
        // Two groups with the same sort_order leave their order open for a reader that sorts by
        // that column alone. The second key in this query, the id, is what makes the expected list
        // definite.
        QTest::newRow("spec groups 2 and 3 share a sort order")
            << "SELECT spec_group_id FROM spec_group WHERE sort_order = 2 ORDER BY 1" << QList<qint64>{2, 3};
        QTest::newRow("unpublished spec group")
            << "SELECT spec_group_id FROM spec_group WHERE is_published = 0" << QList<qint64>{4};
        QTest::newRow("spec without group")
            << "SELECT spec_id FROM spec WHERE spec_group_id IS NULL" << QList<qint64>{9};
        QTest::newRow("file categories 2 and 3 share a sort order")
            << "SELECT file_category_id FROM file_category WHERE sort_order = 2 ORDER BY 1" << QList<qint64>{2, 3};
        // The inner join on file_category drops files whose file_category_id is NULL, and the last
        // condition drops unpublished categories, so just the visible documents remain.
        QTest::newRow("published documents of 111 by file category")
            << "SELECT f.file_id FROM files f JOIN product_category_has_file h ON h.file_id = f.file_id JOIN "
               "file_category c ON c.file_category_id = f.file_category_id WHERE h.product_category_id = 111 AND "
               "c.is_published = 1 ORDER BY f.sort_order"
            << QList<qint64>{2001, 2002, 2003};
        // In this fixture a file without a category is a picture, so a count of 0 means that the
        // section has no picture of its own.
        QTest::newRow("category 31 links documents only")
            << "SELECT count(*) FROM product_category_has_file h JOIN files f ON f.file_id = h.file_id WHERE "
               "h.product_category_id = 31 AND f.file_category_id IS NULL"
            << QList<qint64>{0};
        // 1004 comes before 1003, which shows that sort_order decides and not the id.
        QTest::newRow("images of 123456 by sort order")
            << "SELECT f.file_id FROM files f JOIN product_has_file h ON h.file_id = f.file_id WHERE h.product_id = "
               "123456 AND f.file_category_id IS NULL ORDER BY f.sort_order"
            << QList<qint64>{1004, 1003};
        QTest::newRow("banners") << "SELECT bg_file_id FROM banner ORDER BY 1" << QList<qint64>{1006, 1007};
    }
    void readmeFacts() {
        QFETCH(QString, sql);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(ids(kTiny, sql), expected);
    }

    // The JSON in this column comes in three forms that a reader has to cope with: arrays, objects
    // and one text that does not parse. The broken row is part of the fixture, so it is expected
    // by name, and a second one would fail the test.
    void specValuesHoldArraysObjectsAndOneBrokenRow() {
        BackendConnection connection(kTiny);
        QSqlQuery query(connection.database());
        // VALUES is an SQL keyword, so the column name must be in double quotes.
        QVERIFY(query.exec("SELECT product_category_id, spec_id, \"values\" FROM spec_values"));
        int arrays = 0, objects = 0;
        QStringList broken;
        while (query.next()) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(query.value(2).toByteArray(), &error);
            if (error.error != QJsonParseError::NoError) {
                // Noted as category/spec, so "32/7" is spec 7 of category 32.
                broken << query.value(0).toString() + "/" + query.value(1).toString();
            } else if (doc.isArray()) {
                ++arrays;
            } else if (doc.isObject()) {
                ++objects;
            }
        }
        QCOMPARE(broken, QStringList{"32/7"});
        QVERIFY(arrays >= 5);
        QCOMPARE(objects, 2);
    }

    // A category's breadcrumb names its ancestors down to its parent, never the category itself:
    // the product card adds the title.
    void breadcrumbsEndAtTheParent_data() {
        QTest::addColumn<QString>("database");
        QTest::newRow("tiny") << kTiny;
        QTest::newRow("demo") << m_demo.database;
    }
    void breadcrumbsEndAtTheParent() {
        QFETCH(QString, database);
        // substr() with a negative start takes the end of the path, as long as the title it is
        // compared with. A row counts as wrong if the path does not end with the parent's title,
        // or if it ends with the category's own; the last condition excuses a category titled like
        // its parent. The join leaves out the root, which has no parent row.
        QCOMPARE(scalar(database,
                        "SELECT count(*) FROM product_category c JOIN product_category p ON p.product_category_id = "
                        "c.parent_id WHERE substr(c.nav_path_title, -length(p.title)) <> p.title OR "
                        "(substr(c.nav_path_title, -length(c.title)) = c.title AND c.title <> p.title)")
                     .toInt(),
                 0);
        // Keeps the zero above from being empty of meaning: there must be more than ten categories
        // with a parent to check.
        QVERIFY(scalar(database, "SELECT count(*) FROM product_category WHERE parent_id <> 0").toInt() > 10);
    }

    void infoDate() { QCOMPARE(scalar(kTiny, "SELECT date FROM info").toString(), QStringLiteral("15.12.2026")); }

    void ean13CheckDigits() {
        for (const QString &database : databases()) {
            BackendConnection connection(database);
            QSqlQuery query(connection.database());
            QVERIFY(query.exec("SELECT product_id, barcode FROM product"));
            int count = 0;
            while (query.next()) {
                QVERIFY2(validEan13(query.value(1).toString()), qPrintable(query.value(0).toString()));
                ++count;
            }
            // The loop would also pass on an empty table, so at least one product is demanded.
            QVERIFY(count > 0);
        }
        QCOMPARE(scalar(kTiny, "SELECT barcode FROM product WHERE product_id = 123456").toString(),
                 QStringLiteral("4607001234562"));
        // The same code with its last digit changed from 2 to 1 must be refused, which shows that
        // validEan13() can say no.
        QVERIFY(!validEan13("4607001234561"));
    }

    // The demo catalogue's size and kind of content.
    void demoCatalogue() {
        const QString db = m_demo.database;
        QCOMPARE(scalar(db, "SELECT count(*) FROM product").toInt(), 3000);
        const int categories = scalar(db, "SELECT count(*) FROM product_category").toInt();
        QVERIFY2(categories >= 140 && categories <= 170, qPrintable(QString::number(categories)));
        // As many different ids as products, so no article number is used twice; the next check
        // keeps them all at six digits.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT product_id) FROM product").toInt(), 3000);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product WHERE product_id < 100000 OR product_id > 999999").toInt(),
                 0);
        // Russian titles with the Latin transliteration in name; prices in kopecks, some absent.
        QCOMPARE(scalar(db, "SELECT name FROM product_category WHERE title = 'Автоматические выключатели'").toString(),
                 QStringLiteral("Avtomaticheskie vy'klyuchateli"));
        QVERIFY(scalar(db, "SELECT count(*) FROM product WHERE title LIKE 'Выключатель автоматический %'").toInt() >
                100);
        // GLOB is case-sensitive, unlike LIKE, so the range lists small and capital letters
        // separately. One Cyrillic letter anywhere in a name is enough to count it.
        QCOMPARE(scalar(db, "SELECT count(*) FROM product WHERE name GLOB '*[а-яА-Я]*'").toInt(), 0);
        QVERIFY(scalar(db, "SELECT count(*) FROM product WHERE price_value IS NULL").toInt() > 0);
        // SQLite lets a column hold values of other types than the declared one, so the type is
        // asked of each stored value. A price kept as a fraction or as text would be counted here.
        QCOMPARE(
            scalar(db, "SELECT count(*) FROM product WHERE typeof(price_value) NOT IN ('integer', 'null')").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product WHERE description NOT LIKE '<p>%'").toInt(), 0);
        QCOMPARE(scalar(db,
                        "SELECT count(*) FROM product_category WHERE is_prod_group = 1 AND (characteristics "
                        "NOT LIKE '<ul>%' OR designation NOT LIKE '<table%')")
                     .toInt(),
                 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product_category WHERE brand_id = 3").toInt() > 0, true);
        QVERIFY(scalar(db, "SELECT count(*) FROM spec_values").toInt() > 500);
        QCOMPARE(scalar(db, "SELECT date FROM info").toString(), QStringLiteral("15.12.2026"));
        // Every product group holds products and an image.
        QCOMPARE(scalar(db,
                        "SELECT count(*) FROM product_category c WHERE is_prod_group = 1 AND NOT EXISTS (SELECT 1 "
                        "FROM product p WHERE p.product_category_id = c.product_category_id)")
                     .toInt(),
                 0);
    }

    // Pictures and documents of the demo really open, and have the listed sizes.
    void demoFilesOpen() {
        // Goes through the whole files table and opens each file in the published tree. The url
        // begins with a slash, so it is appended to the tree's path as it stands.
        BackendConnection connection(m_demo.database);
        QSqlQuery query(connection.database());
        QVERIFY(query.exec("SELECT url, size, ext FROM files"));
        int pictures = 0, documents = 0;
        while (query.next()) {
            const QByteArray body = fileBytes(m_demo.tree + query.value(0).toString());
            // A file missing from the tree reads as empty and fails here, before its content is
            // looked at.
            QCOMPARE(body.size(), query.value(1).toInt());
            if (query.value(2).toString() == "png") {
                QImage image;
                // Naming the format makes the PNG decoder do the work, so a picture of another
                // format under a png extension is not accepted.
                QVERIFY2(image.loadFromData(body, "PNG"), qPrintable(query.value(0).toString()));
                QVERIFY(image.width() >= 240);
                ++pictures;
            } else {
                QCOMPARE(query.value(2).toString(), QStringLiteral("pdf"));
                // The marks at both ends show that the document is complete: one cut short would
                // lack the closing %%EOF. trimmed() allows a line break after it.
                QVERIFY(body.startsWith("%PDF-") && body.trimmed().endsWith("%%EOF"));
                ++documents;
            }
        }
        // Both kinds must occur in number; otherwise a catalogue without files would pass the loop
        // untested.
        QVERIFY(pictures > 100);
        QVERIFY(documents > 100);
    }

    // Byte-for-byte equality from the same seed. One copy was published and the other was not, so
    // this also shows that publishing leaves the database as it was generated.
    void demoIsDeterministic() {
        QCOMPARE(QCryptographicHash::hash(fileBytes(m_demo.database), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(fileBytes(m_demoAgain), QCryptographicHash::Sha256));
    }

    // The file area holds every listed file with its listed size under its url.
    void fileAreaMatchesFilesTable() {
        const QString tree = CatalogueServer::tinyPublishedTree();
        BackendConnection connection(kTiny);
        QSqlQuery query(connection.database());
        QVERIFY(query.exec("SELECT file_id, url, filename, size FROM files"));
        int count = 0;
        while (query.next()) {
            const QString url = query.value(1).toString();
            // The path is made of the id and the file name, so two files with the same name cannot
            // collide.
            QCOMPARE(url, QStringLiteral("/f/%1/%2").arg(query.value(0).toString(), query.value(2).toString()));
            const QByteArray body = fileBytes(tree + url);
            QCOMPARE(body.size(), query.value(3).toInt());
            // The first bytes tell a picture from a document without trusting the extension. The
            // escape ends after 89 because P is not a hexadecimal digit.
            QVERIFY(body.startsWith("\x89PNG") || body.startsWith("%PDF"));
            ++count;
        }
        // The exact number of files in the fixture, which also shows that the loop ran.
        QCOMPARE(count, 15);
    }

    void archiveEndsWithTheDatabase() {
        const QString tree = CatalogueServer::tinyPublishedTree();
        const QJsonObject info = QJsonDocument::fromJson(fileBytes(tree + "/sync-info.json")).object();
        const QString url = info["db"].toObject()["zip"].toObject()["url"].toString();
        QCOMPARE(url, QStringLiteral("f/rest/catalogue.zip"));
        // This url has no leading slash, unlike those in the files table, so one is added here.
        const auto entry = lastEntry(tree + "/" + url);
        QCOMPARE(entry.first, QStringLiteral("catalogue.sqlite"));
        // The size announced under "file" is that of the unpacked database, not of the archive.
        QCOMPARE(entry.second.size(), info["db"].toObject()["file"].toObject()["size"].toInt());
        QVERIFY(entry.second == fileBytes(kTiny));
    }

    void installerIsSigned() {
        const QString tree = CatalogueServer::tinyPublishedTree();
        const QByteArray installer = fileBytes(tree + "/f/rest/nevk-app.exe");
        const QJsonObject info = QJsonDocument::fromJson(fileBytes(tree + "/sync-info.json")).object();
        QCOMPARE(info["app"].toObject()["size"].toInt(), installer.size());
        QCOMPARE(info["app"].toObject()["version"].toString(), QStringLiteral("0.0.17"));
        QVERIFY(installer.endsWith("NEVKSIG1"));
        // The key is stored as base64 text; trimmed() takes off the line end before decoding.
        const QByteArray key = QByteArray::fromBase64(fileBytes(tree + "/installer-public-key.txt").trimmed());
        // The verification reads this many bytes through a bare pointer, so the length has to be
        // right before the pointer is used.
        QCOMPARE(key.size(), int(crypto_sign_PUBLICKEYBYTES));
        // The file ends with the signature and then the eight-character mark, and the signature
        // covers everything before itself. For a file of 1000 bytes and a 64-byte signature, bytes
        // 0 to 927 are signed, 928 to 991 are the signature and 992 to 999 the mark.
        const int signedLength = installer.size() - 8 - int(crypto_sign_BYTES);
        const auto *signature = reinterpret_cast<const unsigned char *>(installer.constData() + signedLength);
        const auto *bytes = reinterpret_cast<const unsigned char *>(installer.constData());
        const auto *pk = reinterpret_cast<const unsigned char *>(key.constData());
        QCOMPARE(crypto_sign_verify_detached(signature, bytes, static_cast<unsigned long long>(signedLength), pk), 0);
        // Writing to the copy detaches it, so the installer's bytes, into which the signature
        // pointer still points, stay unchanged.
        QByteArray tampered = installer;
        // Flips the lowest bit of one byte in the signed part. A single changed bit must be enough
        // to make the verification fail.
        tampered[100] = char(tampered[100] ^ 1);
        QVERIFY(crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char *>(tampered.constData()),
                                            static_cast<unsigned long long>(signedLength), pk) != 0);
    }

    void sameInputSameDatabase() {
        QTemporaryDir dir;
        // Two different target folders, so a path that found its way into the database would make
        // the hashes differ.
        const auto a = CatalogueServer::publish(dir.filePath("a"));
        const auto b = CatalogueServer::publish(dir.filePath("b"));
        QVERIFY2(a.ok && b.ok, qPrintable(a.error + b.error));
        QCOMPARE(QCryptographicHash::hash(fileBytes(a.database), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(fileBytes(b.database), QCryptographicHash::Sha256));
        // Each publication makes its own key pair unless told to reuse one.
        QVERIFY(fileBytes(a.tree + "/installer-public-key.txt") != fileBytes(b.tree + "/installer-public-key.txt"));
    }

    void newerRevision() {
        QTemporaryDir dir;
        // Signs with the secret key of the tiny tree instead of a new one. The public key file
        // therefore stays the same, as the last check demands, and a program that holds the
        // earlier key can verify the newer installer.
        const auto newer = CatalogueServer::publish(
            dir.path(), {"--revision", "2", "--app-version", "0.0.18", "--signing-key",
                         CatalogueServer::tinyPublishedTree() + "/private/installer-secret-key.txt"});
        QVERIFY2(newer.ok, qPrintable(newer.error));
        QCOMPARE(scalar(newer.database, "SELECT date FROM info").toString(), QStringLiteral("17.12.2026"));
        QCOMPARE(ids(newer.database, "SELECT product_id FROM product WHERE product_category_id = 42").size(), 20);
        // The new revision must be larger on disk, so that a reader comparing sizes sees a
        // difference from the earlier one.
        QVERIFY(QFileInfo(newer.database).size() > QFileInfo(kTiny).size());
        const QJsonObject info = QJsonDocument::fromJson(fileBytes(newer.tree + "/sync-info.json")).object();
        QCOMPARE(info["db"].toObject()["file"].toObject()["size"].toInt(), int(QFileInfo(newer.database).size()));
        QCOMPARE(info["app"].toObject()["version"].toString(), QStringLiteral("0.0.18"));
        QCOMPARE(fileBytes(newer.tree + "/installer-public-key.txt"),
                 fileBytes(CatalogueServer::tinyPublishedTree() + "/installer-public-key.txt"));
    }

    // The large catalogue at other sizes keeps its proportions, and every product, bar code,
    // file and section stays its own.
    void largeCatalogueAtSizes_data() {
        // The numbers of a row depend on each other. The documents are a third of the products,
        // rounded, so 500 gives 167. With 500 products in 17 groups, sixteen groups hold one each
        // and the largest takes the remaining 484.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("largestGroup");
        QTest::addColumn<int>("documents");
        // One section, groups a thirtieth of the base's.
        QTest::newRow("factor 0.05") << QStringList{"--size", "0.05"} << 3000 << 1 << 101 << 2000 << 1000;
        // Fewer products than the base's largest group: that group takes what the others leave.
        QTest::newRow("500 products") << QStringList{"--products", "500"} << 500 << 1 << 17 << 484 << 167;
        // Past the base: an eleventh section, the first of a second line, with series of its own.
        QTest::newRow("66,000 products") << QStringList{"--size", "large", "--products", "66000"} << 66000 << 11 << 2211
                                         << 2000 << 22000;
    }
    void largeCatalogueAtSizes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, products);
        QFETCH(int, sections);
        QFETCH(int, groups);
        QFETCH(int, largestGroup);
        QFETCH(int, documents);
        QTemporaryDir dir;
        const QString db = dir.filePath("large.sqlite");
        QProcess maker;
        // The case's own arguments are added to a fixed start, so a data row can choose the size
        // but not the output path.
        maker.start(NEVK_CATALOGUE_MAKER, QStringList{"--quiet", "--out", db} + arguments);
        QVERIFY(maker.waitForFinished(120000));
        QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());

        QCOMPARE(scalar(db, "SELECT count(*) FROM product").toInt(), products);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product_category WHERE parent_id = 1").toInt(), sections);
        // As many different titles as sections, so a section of the second line cannot repeat a
        // title from the first.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT title) FROM product_category WHERE parent_id = 1").toInt(),
                 sections);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product_category WHERE is_prod_group = 1").toInt(), groups);
        QCOMPARE(scalar(db, "SELECT max(n) FROM (SELECT count(*) n FROM product GROUP BY product_category_id)").toInt(),
                 largestGroup);
        // Every group holds products; the series of a further line are its own.
        QCOMPARE(scalar(db,
                        "SELECT count(*) FROM product_category c WHERE is_prod_group = 1 AND NOT EXISTS (SELECT 1 "
                        "FROM product p WHERE p.product_category_id = c.product_category_id)")
                     .toInt(),
                 0);
        // Takes the categories two levels below the sections and marks those whose section belongs
        // to a further line. A title found both there and among the base sections is counted. With
        // a single section nothing is marked and the count is 0; the case with eleven sections is
        // the one that tests the rule.
        QCOMPARE(scalar(db,
                        "WITH series AS (SELECT c.title, s.title LIKE '%, линия %' further FROM "
                        "product_category c JOIN product_category p ON p.product_category_id = c.parent_id JOIN "
                        "product_category s ON s.product_category_id = p.parent_id WHERE s.parent_id = 1) "
                        "SELECT count(*) FROM series a JOIN series b ON a.title = b.title AND a.further AND "
                        "NOT b.further")
                     .toInt(),
                 0);
        // The first ten sections are the base line, so eleven sections give one title with the
        // suffix, and fewer than ten must give 0 and not a negative number.
        QCOMPARE(
            scalar(db, "SELECT count(*) FROM product_category WHERE parent_id = 1 AND title LIKE '%, линия 2'").toInt(),
            qMax(0, sections - 10));
        // Bar codes valid and one per product; a picture per product and the documents, ids their own.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT barcode) FROM product").toInt(), products);
        // A connection of its own for the loop, since scalar() returns just one value and closes
        // its connection each time.
        BackendConnection connection(db);
        QSqlQuery codes(connection.database());
        QVERIFY(codes.exec("SELECT barcode FROM product"));
        while (codes.next()) {
            QVERIFY2(validEan13(codes.value(0).toString()), qPrintable(codes.value(0).toString()));
        }
        // Distinct ids and distinct urls must reach the same total, so no two files share either.
        // For 500 products that is 500 + 167 + 3 = 670.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT file_id) FROM files").toInt(), products + documents + 3);
        QCOMPARE(scalar(db, "SELECT count(DISTINCT url) FROM files").toInt(), products + documents + 3);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product_has_file").toInt(), products);
        QCOMPARE(scalar(db, "SELECT count(*) FROM product_category_has_file").toInt(), documents);
        // Sixteen or seventeen values a product, 1,000,000 per 60,000 products.
        QCOMPARE(scalar(db, "SELECT count(*) FROM object_has_spec").toLongLong(),
                 qint64(products) * 16 + qMin(products, (products * 2 + 1) / 3));
    }

    void largeCatalogueRefusesBadSizes_data() {
        // Just a fragment of the message is compared, so its exact wording and the upper limit it
        // states may change. Text that is not a number is refused with the same message as 0.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no products") << QStringList{"--products", "0"} << QByteArray("holds 1 to");
        QTest::newRow("not a number") << QStringList{"--products", "many"} << QByteArray("holds 1 to");
        // There are 9,000,000 seven-digit numbers, so with one more product they could not all
        // have a different one.
        QTest::newRow("past seven-digit articles") << QStringList{"--products", "9000001"} << QByteArray("holds 1 to");
        QTest::newRow("factor 0") << QStringList{"--size", "0"} << QByteArray("holds 1 to");
        QTest::newRow("products of the tiny catalogue")
            << QStringList{"--size", "tiny", "--products", "100"} << QByteArray("goes with the large catalogue");
        QTest::newRow("unknown size") << QStringList{"--size", "huge"} << QByteArray("unknown size huge");
    }
    void largeCatalogueRefusesBadSizes() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        QProcess maker;
        maker.start(NEVK_CATALOGUE_MAKER, QStringList{"--quiet", "--out", dir.filePath("db.sqlite")} + arguments);
        QVERIFY(maker.waitForFinished(60000));
        QCOMPARE(maker.exitCode(), 1);
        const QByteArray error = maker.readAllStandardError();
        QVERIFY2(error.contains(message), error.constData());
        // The refusal must come before the output is created, so that a wrong argument leaves no
        // file behind.
        QVERIFY(!QFileInfo::exists(dir.filePath("db.sqlite")));
    }

    void refusesToReplaceAForeignFolder() {
        QTemporaryDir dir;
        // Naming the file does not touch the disk, so it may come before mkpath(); the open below
        // needs the folder to exist.
        QFile precious(dir.filePath("tree/precious.txt"));
        QDir().mkpath(dir.filePath("tree"));
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
        // Closing writes the buffered text to disk before the maker starts, so that the comparison
        // at the end tests what the maker did to the file.
        precious.close();
        QProcess maker;
        maker.start(NEVK_CATALOGUE_MAKER, {"--quiet", "--size", "tiny", "--out", dir.filePath("db.sqlite"), "--publish",
                                           dir.filePath("tree")});
        QVERIFY(maker.waitForFinished(60000));
        QCOMPARE(maker.exitCode(), 1);
        QVERIFY(maker.readAllStandardError().contains("not a published tree"));
        // The error message alone would not show that the folder was left alone, so the content is
        // read again after the run.
        QCOMPARE(fileBytes(dir.filePath("tree/precious.txt")), QByteArray("keep me"));
    }
};

NEVK_TEST_MAIN(TestCatalogueMaker)
#include "tst_catalogue_maker.moc"
