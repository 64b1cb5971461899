// The product index: how texts are folded and words cut, the other keyboard layout, bar code
// checks, what a search finds and in which order over a small catalogue of its own, bad input,
// and the worker that builds the index from the installed catalogue.
#include "app/paths.h"
#include "app/settings.h"
#include "search/ean13.h"
#include "search/keyboardlayout.h"
#include "search/productindex.h"
#include "search/productindexdata.h"
#include "search/textfolding.h"
#include "storage/backendconnection.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The id doubles as the article number that searches match. The text fields point to UTF-8
// literals, and a null barcode stands for a product without one, which is stored as NULL.
struct Product {
    qint64 id;
    qint64 category;
    const char *title;
    const char *name;
    const char *barcode;
};

// Titles use Latin "P" and "C" in designations, as the maker's catalogue does.
const Product kProducts[] = {
    {101094, 5, "Автоматический выключатель ВА-47 3P C25", "Avtomaticheskij vy'klyuchatel' VA-47 3P C25",
     "4607001010944"},
    {1094, 5, "Выключатель нагрузки ВН-32 1P 16А", "Vy'klyuchatel' nagruzki VN-32", "4607000001097"},
    {109400, 6, "Ёмкостный датчик ДЕ-18", "Yomkostny'j datchik DE-18", "4607000109403"},
    {210940, 6, "Кабель ВВГ 3х2,5", "Kabel' VVG 3x2,5", "4607000210949"},
    {555555, 7, "Розетка двойная \"Мира\"", "Rozetka dvojnaya Mira", "4607000555552"},
    {555556, 7, "Рамка одноместная \"Мира\"", "Ramka odnomestnaya Mira", "4607000555552"},
    {777, 7, "Заглушка", "Zaglushka", nullptr},
};

// A catalogue file holding the products above (or some of them), in a folder of its own.
class ProductFixture {
public:
    // Writes the first count entries of kProducts, so count must not exceed the size of that
    // array. With 2 the file holds 101094 and 1094.
    explicit ProductFixture(int count = int(std::size(kProducts))) : m_file(m_dir.filePath("catalogue.sqlite")) {
        // The object's address makes the connection name unique, so a second fixture can be built
        // while the first is alive without replacing its connection.
        const QString connection = QStringLiteral("product-fixture-%1").arg(quintptr(this));
        {
            // The inner scope ends the lives of db and query before removeDatabase runs. Qt warns
            // that the connection is still in use if either of them outlives that call.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(m_file);
            db.open();
            QSqlQuery query(db);
            query.exec(
                "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT,"
                " name TEXT, barcode TEXT, price_value INTEGER)");
            for (int i = 0; i < count; ++i) {
                const Product &p = kProducts[i];
                // Five placeholders are bound by position in the order of the table's columns; the
                // price is the same 100 in every row, since no search here depends on it.
                query.prepare("INSERT INTO product VALUES (?, ?, ?, ?, ?, 100)");
                query.addBindValue(p.id);
                query.addBindValue(p.category);
                query.addBindValue(QString::fromUtf8(p.title));
                query.addBindValue(QString::fromUtf8(p.name));
                // An invalid QVariant binds as NULL, which keeps a missing bar code distinct from
                // an empty string.
                query.addBindValue(p.barcode ? QVariant(QString::fromLatin1(p.barcode)) : QVariant());
                if (!query.exec()) {
                    qWarning() << query.lastError().text();
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QString file() const { return m_file; }

private:
    // Must stay declared before m_file, because the constructor asks it for the path that
    // initialises m_file. The folder and the catalogue in it are deleted with the fixture, so the
    // fixture has to outlive whatever reads the file.
    QTemporaryDir m_dir;
    QString m_file;
};

// Gives a braced list the exact type of the QVector<qint64> columns. Qt Test checks the type of
// each value streamed into a row, and ids({}) yields an empty vector of that same type.
QVector<qint64> ids(std::initializer_list<qint64> list) {
    return QVector<qint64>(list);
}

}  // namespace

// Two levels are tested. find and findWithin query m_index directly, built once in initTestCase,
// while the later slots each create a ProductIndex and prepare the installed catalogue themselves.
// Qt Test runs the slots in declaration order, and the installed catalogue carries over from one
// slot to the next.
class TestProductIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, and a failure here keeps them from running. The connection
    // is local, so m_index is searched later, after that object is gone.
    void initTestCase() {
        QDir().mkpath(databasesDirectory());
        BackendConnection connection(m_fixture.file());
        QVERIFY(connection.isOpen());
        QString error;
        QVERIFY2(m_index.build(connection.database(), {}, &error), qPrintable(error));
        QCOMPARE(m_index.size(), int(std::size(kProducts)));
    }

    // In the expected texts, Cyrillic letters that look like Latin ones have become Latin, and the
    // rest stay Cyrillic: "Ёмкостный" gives "emkocth" in Latin followed by a Cyrillic "ый". Keep
    // that mix when editing a row, because the two alphabets look alike on screen.
    void fold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("latin designation") << "3P"
                                           << "3p";
        QTest::newRow("cyrillic with a space") << "3 Р"
                                               << "3p";
        QTest::newRow("cyrillic with a hyphen") << "3-р"
                                                << "3p";
        QTest::newRow("letter before digits") << "С25"
                                              << "c25";
        QTest::newRow("series name") << "ВА-47"
                                     << "ba47";
        QTest::newRow("yo as ye") << "Ёмкостный"
                                  << "emkocthый";
        QTest::newRow("two words stay apart") << "Кабель-канал"
                                              << "kaбeль kahaл";
        QTest::newRow("two numbers stay apart") << "16 25"
                                                << "16 25";
        // A separator between a letter and a digit disappears, while one between two digits or two
        // letters becomes a space. So the space before 3 goes, and the comma between 2 and 5 turns
        // into a space: "bbг3x2 5".
        QTest::newRow("cross-section") << "ВВГ 3х2,5"
                                       << "bbг3x2 5";
        QTest::newRow("quote inside a name") << "O'Line"
                                             << "o line";
        // Separators at either end leave no space behind, so a text made of nothing else folds to
        // an empty string.
        QTest::newRow("punctuation only") << " ,.!?\"'- "
                                          << "";
        // The literal is split before "b" because b is a hexadecimal digit and would be read as
        // part of the \x02 escape. The NUL is appended as a QChar since fromUtf8 stops at the
        // first zero byte. The two control characters in a row fold to a single space.
        QTest::newRow("control characters") << QString::fromUtf8(
                                                   "a\x01\x02"
                                                   "b") +
                                                   QChar(0) + "c"
                                            << "a b c";
    }
    // fold returns UTF-8 bytes in a std::string; fromStdString decodes them, so a mismatch is
    // printed as readable text.
    void fold() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(TextFolding::fold(text)), folded);
    }

    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("three words") << "автомат 3р с25" << QStringList{"abtomat", "3p", "c25"};
        // Differs from fold, which joins the same text into "3p": white space always cuts here,
        // even between a digit and a letter.
        QTest::newRow("letter and digit split by a space") << "3 Р" << QStringList{"3", "p"};
        // Punctuation follows the folding rule instead. The hyphens between letter and digit
        // vanish, while the comma between 7 and 3 separates two numbers and so cuts the text into
        // "ba47" and "3p".
        QTest::newRow("punctuation inside a word") << "ВА-47,3-р" << QStringList{"ba47", "3p"};
        QTest::newRow("tab and line feed") << "a\tb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("nothing but punctuation") << "--- ,,, ..." << QStringList{};
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList got;
        for (const std::string &word : TextFolding::words(text)) {
            got.append(QString::fromStdString(word));
        }
        QCOMPARE(got, words);
    }

    // The direction is not passed in; it has to be worked out from the typed text, as the rows
    // going from Latin to Cyrillic and back show.
    void otherLayout_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant");
        QTest::newRow("latin keys for a russian word") << "fdnjvfn"
                                                       << "автомат";
        QTest::newRow("capital first letter") << "Fdnjvfn"
                                              << "Автомат";
        // The comma key types "б" in the Russian layout, so a comma with a letter right after it
        // is converted.
        QTest::newRow("comma key inside a word") << "rf,tkm"
                                                 << "кабель";
        QTest::newRow("comma key at the start") << ",fkrjy"
                                                << "балкон";
        // Here a space follows the comma, so it is kept as punctuation and does not turn into "б".
        QTest::newRow("a real comma stays") << "ghbdtn, vbh"
                                            << "привет, мир";
        QTest::newRow("cyrillic keys for an english word") << "ьфкл"
                                                           << "mark";
        QTest::newRow("digits stay") << "fdnjvfn 16"
                                     << "автомат 16";
    }
    void otherLayout() {
        QFETCH(QString, typed);
        QFETCH(QString, meant);
        QCOMPARE(KeyboardLayout::otherLayout(typed), meant);
    }

    // The check digit brings the weighted sum up to a multiple of ten, with weights 1 and 3
    // alternating from the left. For 460700101094 the sum is 4+18+0+21+0+0+1+0+1+0+9+12 = 66, so
    // the last digit must be 4, and 5 is rejected.
    void ean13_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "4607001010944" << true;
        QTest::newRow("scanner's line feed") << " 4607001010944\n" << true;
        QTest::newRow("wrong check digit") << "4607001010945" << false;
        QTest::newRow("twelve digits") << "460700101094" << false;
        QTest::newRow("fourteen digits") << "46070010109440" << false;
        // Thirteen characters long, so it is the letter and not the length that makes it invalid.
        QTest::newRow("a letter") << "46070010109a4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ean13() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(Ean13::isValid(code), valid);
    }

    // Each row: the text, article mode, and the articles expected in order.
    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onlyArticles");
        QTest::addColumn<QVector<qint64>>("expected");
        // 1094 is the whole article and 109400 starts with the fragment. 101094 and 210940 merely
        // contain it, so their titles decide: "Автоматический" comes before "Кабель".
        QTest::newRow("fragment: exact, prefix, then inside by title")
            << "1094" << false << ids({1094, 109400, 101094, 210940});
        QTest::newRow("fragment in article mode") << "1094" << true << ids({1094, 109400, 101094, 210940});
        // Either number may match. 777 is an exact article and leads; 5555 begins both 555556 and
        // 555555, which then follow by title, "Рамка" before "Розетка".
        QTest::newRow("two numbers in article mode") << "777, 5555" << true << ids({777, 555556, 555555});
        // Articles such as 1094 do contain 94, but two digits are too short to be looked up as a
        // fragment.
        QTest::newRow("two digits are no fragment") << "94" << true << ids({});
        QTest::newRow("article mode without digits") << "автомат" << true << ids({});
        QTest::newRow("cyrillic letters for latin designations") << "автомат 3р с25" << false << ids({101094});
        QTest::newRow("capitals") << "АВТОМАТ 3P C25" << false << ids({101094});
        QTest::newRow("hyphenated designation") << "3-р" << false << ids({101094});
        QTest::newRow("spaced designation") << "ва 47" << false << ids({101094});
        QTest::newRow("ye for yo") << "емкостный" << false << ids({109400});
        QTest::newRow("cyrillic x in a cross-section") << "ввг 3х2" << false << ids({210940});
        QTest::newRow("latin x in a cross-section") << "ввг 3x2" << false << ids({210940});
        // All four articles containing 1094 are candidates, but the word must match too, which
        // drops the sensor 109400 and the cable 210940.
        QTest::newRow("fragment and word") << "выключатель 1094" << false << ids({1094, 101094});
        QTest::newRow("every word must match") << "мира заглушка" << false << ids({});
        QTest::newRow("bar code") << "4607001010944" << false << ids({101094});
        QTest::newRow("bar code in article mode") << "4607001010944" << true << ids({101094});
        QTest::newRow("bar code with a wrong check digit") << "4607001010945" << false << ids({});
        QTest::newRow("bar code of two products") << "4607000555552" << false << ids({555556, 555555});
        // Matches the name column, as the title of this product is in Cyrillic.
        QTest::newRow("name in latin letters") << "rozetka" << false << ids({555555});
        QTest::newRow("only punctuation") << "?!.,;:-" << false << ids({});
        // Far longer than a 64-bit number can hold, so a digit run must not be assumed to convert
        // to an id.
        QTest::newRow("300 digits") << QString(300, '1') << false << ids({});
        QTest::newRow("300 digits in article mode") << QString(300, '1') << true << ids({});
        // The NUL is built from a QChar, because a string literal would end at it and the row
        // would test an empty text.
        QTest::newRow("NUL and control characters") << QString(QChar(0)) + "\x01\x1b\x7f" << false << ids({});
        QString many;
        for (int i = 0; i < 2000; ++i) {
            many += "мира ";
        }
        // "мира" alone finds two products, yet this text of 10,000 characters must find none: the
        // length of the query is what rules it out.
        QTest::newRow("2,000 words") << many << false << ids({});
        QTest::newRow("empty") << "" << false << ids({});
    }
    // Fields of ProductQuery that are not set here keep their defaults, so these rows search
    // without categories, exclusions or a limit of their own.
    void find() {
        QFETCH(QString, text);
        QFETCH(bool, onlyArticles);
        QFETCH(QVector<qint64>, expected);
        ProductQuery query;
        query.text = text;
        query.onlyArticles = onlyArticles;
        QCOMPARE(m_index.find(query), expected);
    }

    void findWithin_data() {
        QTest::addColumn<QVector<qint64>>("categories");
        QTest::addColumn<QVector<qint64>>("excluded");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QVector<qint64>>("expected");
        QTest::newRow("one category") << ids({6}) << ids({}) << 100 << ids({109400, 210940});
        // An empty list under inCategories means that no category is allowed, not that the
        // restriction is off. The separate flag is what tells the two apart.
        QTest::newRow("no category at all") << ids({}) << ids({}) << 100 << ids({});
        QTest::newRow("shown elsewhere") << ids({5, 6}) << ids({1094, 101094}) << 100 << ids({109400, 210940});
        // The limit applies after ranking: of the four matches, the exact article and the prefix
        // remain.
        QTest::newRow("limit") << ids({5, 6}) << ids({}) << 2 << ids({1094, 109400});
        // Zero is a real limit that yields nothing; it does not mean unlimited.
        QTest::newRow("no room left") << ids({5, 6}) << ids({}) << 0 << ids({});
    }
    // The text is fixed to the fragment that matches four products, so a difference between rows
    // comes from the restrictions alone.
    void findWithin() {
        QFETCH(QVector<qint64>, categories);
        QFETCH(QVector<qint64>, excluded);
        QFETCH(int, limit);
        QFETCH(QVector<qint64>, expected);
        ProductQuery query;
        query.text = "1094";
        query.inCategories = true;
        query.categories = categories;
        query.excluded = excluded;
        query.limit = limit;
        QCOMPARE(m_index.find(query), expected);
    }

    // The object the screens use: built by its worker from the installed catalogue, the other
    // layout only when asked for and only when the text as typed finds nothing, bar codes that
    // name one product, and a new build after another catalogue is installed.
    void indexOfTheInstalledCatalogue() {
        QVERIFY(installCatalogueFile(m_fixture.file(), "0database01.03.2016", true));
        ProductIndex index;
        // Connected before rebuild so that the signal cannot be missed. wait runs the event loop
        // for up to ten seconds and returns true as soon as the signal arrives.
        QSignalSpy ready(&index, &ProductIndex::readyChanged);
        QVERIFY(ready.isValid());
        index.rebuild();
        QVERIFY(ready.wait(10000));
        QVERIFY(index.isReady());
        QCOMPARE(index.productCount(), int(std::size(kProducts)));

        QCOMPARE(index.find("fdnjvfn").value("ids").toList(), QVariantList());
        const QVariantMap layout = index.find("fdnjvfn", {{"otherLayout", true}});
        QCOMPARE(layout.value("ids").toList(), QVariantList{101094});
        // Holds the converted text when the results belong to it, and stays empty when the text
        // was searched as typed.
        QCOMPARE(layout.value("shownFor").toString(), QString("автомат"));
        const QVariantMap asTyped = index.find("мира", {{"otherLayout", true}});
        QCOMPARE(asTyped.value("ids").toList(), (QVariantList{555556, 555555}));
        QCOMPARE(asTyped.value("shownFor").toString(), QString());
        // Category 6 leaves 109400 and 210940 of the four matches, and the exclusion then removes
        // the first.
        QCOMPARE(index.find("1094", {{"categories", QVariantList{6}}, {"exclude", QVariantList{109400}}})
                     .value("ids")
                     .toList(),
                 QVariantList{210940});

        QCOMPARE(index.productForBarcode("4607001010944\n"), QVariant(qint64(101094)));
        QVERIFY(!index.productForBarcode("4607000555552").isValid());  // two products
        QVERIFY(!index.productForBarcode("4607001010945").isValid());
        // An existing article, but not a bar code, so it must not be resolved as one.
        QVERIFY(!index.productForBarcode("101094").isValid());

        ProductFixture smaller(2);
        QVERIFY(installCatalogueFile(smaller.file(), "1database01.03.2016", true));
        index.rebuild();
        // wait needs a new emission, so readyChanged has to be sent again for the second build
        // even though the index was ready before.
        QVERIFY(ready.wait(10000));
        QCOMPARE(index.productCount(), 2);
        QCOMPARE(index.find("1094").value("ids").toList(), (QVariantList{1094, 101094}));
    }

    // A search asked for while the first build runs waits for it instead of finding nothing.
    void searchDuringTheBuild() {
        QVERIFY(installCatalogueFile(m_fixture.file(), "0database01.03.2016", true));
        ProductIndex index;
        // There is deliberately no wait for readyChanged: the lookup comes straight after the
        // build starts and must still return the product.
        index.rebuild();
        QCOMPARE(index.productForBarcode("4607001010944"), QVariant(qint64(101094)));
    }

    void withoutCatalogue() {
        // Earlier slots left a catalogue installed; removing the settings file is what makes the
        // index find none. A slot placed after this one has to install a catalogue again before it
        // can build.
        QFile::remove(Settings::filePath());
        ProductIndex index;
        index.rebuild();
        QVERIFY(!index.isReady());
        QCOMPARE(index.find("1094").value("ids").toList(), QVariantList());
        QVERIFY(!index.productForBarcode("4607001010944").isValid());
    }

    // Destroyed at once: the worker is stopped and awaited, nothing is left running.
    void destroyedWhileBuilding() {
        QVERIFY(installCatalogueFile(m_fixture.file(), "0database01.03.2016", true));
        for (int i = 0; i < 5; ++i) {
            // Allocated on the heap so that delete comes directly after rebuild. Repeating it lets
            // the destruction meet the worker at different moments of its start.
            auto *index = new ProductIndex;
            index->rebuild();
            delete index;
        }
    }

private:
    // Lives as long as the test object, which keeps the catalogue file available to every slot
    // that installs it.
    ProductFixture m_fixture;
    ProductIndexData m_index;
};

// The moc file included next is required because the Q_OBJECT class is defined in a .cpp; without
// it the meta-object code would be missing at link time.
NEVK_TEST_MAIN(TestProductIndex)
#include "tst_productindex.moc"
