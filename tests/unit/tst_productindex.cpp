// The product index: how texts are folded and words cut, the other keyboard layout, bar code
// checks, what a search finds and in which order over a small catalogue of its own, bad input,
// and the worker that builds the index from the installed catalogue.
#include "app/paths.h"
#include "app/settings.h"
#include "search/ean13.h"
#include "search/editdistance.h"
#include "search/keyboardlayout.h"
#include "search/matchranges.h"
#include "search/productindex.h"
#include "search/productindexdata.h"
#include "search/textfolding.h"
#include "storage/backendconnection.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the search code with catalogues made for the purpose and compares the article ids found.
// Static product tables go through rowsOf() into a ProductFixture, which writes a SQLite file;
// initTestCase() builds one ProductIndexData from each of the two shared files, and the find tests
// then only read these. The random test makes its own rows and checks the index against a plain
// scan of them. The later tests go through ProductIndex instead, which needs a catalogue installed
// first and a running event loop before its worker's result shows.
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

// Words just under and over the lengths that allow an edit, words that begin or hold others,
// and the trade's designations, for the typing errors and the trade words.
const Product kTypoProducts[] = {
    {2001, 10, "Выключатель автоматический ВА-101 1P C16", "", "4607002020019"},
    {2002, 10, "Выключатель дифференциального тока ВДТ-40 2P 25А 30мА", "", nullptr},
    {2003, 11, "Автоматический выключатель дифференциального тока АВДТ-63 2P C16 30мА", "", nullptr},
    {2004, 12, "Рамка двухместная", "", nullptr},
    {2005, 12, "Розетка", "", nullptr},
    {2006, 13, "Контактор модульный КМ-20", "", nullptr},
    {2007, 14, "Кабель силовой", "", nullptr},
    {2009, 15, "Датчик", "", nullptr},
    {2010, 15, "Бокс", "", "0000000000000"},
    {2011, 15, "Держатель предохранителя", "", nullptr},
    {2012, 10, "Выключатель автоматический ВА-101 2P 16 А", "", nullptr},
    {2013, 14, "Кабельный лоток", "", nullptr},
    {2015, 14, "Термокабель", "", nullptr},
    {2016, 14, "Муфта для кабеля", "", nullptr},
    {2017, 13, "Контакторный блок", "", nullptr},
    {2018, 13, "Блок-контакты", "", nullptr},
};

// Owns its strings, so rows can also be made up at run time, where Product only points at
// literals. The bar code is a QVariant because it may be missing.
struct ProductRow {
    qint64 id;
    qint64 category;
    QString title;
    QString name;
    QVariant barcode;
};

// Titles and names are UTF-8 literals with Cyrillic text and have to be decoded as such. A null
// bar code becomes an invalid QVariant, which is bound as SQL NULL, so product 777 has no code
// rather than an empty one. The count may not exceed the length of the array.
QVector<ProductRow> rowsOf(const Product *products, int count) {
    QVector<ProductRow> rows;
    for (int i = 0; i < count; ++i) {
        const Product &p = products[i];
        rows.append({p.id, p.category, QString::fromUtf8(p.title), QString::fromUtf8(p.name),
                     p.barcode ? QVariant(QString::fromLatin1(p.barcode)) : QVariant()});
    }
    return rows;
}

// A catalogue file holding the products (by default those above, or the first `count` of them),
// in a folder of its own.
class ProductFixture {
public:
    // A count of 2 keeps articles 101094 and 1094, which the tests that switch catalogues rely on.
    explicit ProductFixture(int count = int(std::size(kProducts))) : ProductFixture(rowsOf(kProducts, count)) {}
    explicit ProductFixture(const QVector<ProductRow> &rows) : m_file(m_dir.filePath("catalogue.sqlite")) {
        // The object's address goes into the connection name, so fixtures that exist at the same
        // time cannot replace each other's connection.
        const QString connection = QStringLiteral("product-fixture-%1").arg(quintptr(this));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(m_file);
            db.open();
            QSqlQuery query(db);
            query.exec(
                "CREATE TABLE product (product_id INTEGER PRIMARY KEY, product_category_id INTEGER, title TEXT,"
                " name TEXT, barcode TEXT, price_value INTEGER)");
            // One transaction for the whole catalogue: otherwise SQLite commits each insert by
            // itself, which is slow for the 1500 rows of the random test.
            db.transaction();
            for (const ProductRow &p : rows) {
                query.prepare("INSERT INTO product VALUES (?, ?, ?, ?, ?, 100)");
                query.addBindValue(p.id);
                query.addBindValue(p.category);
                query.addBindValue(p.title);
                query.addBindValue(p.name);
                query.addBindValue(p.barcode);
                // A refused row, such as one with a repeated product_id, is only logged and the
                // rest still goes in. For kProducts the size check in initTestCase() would notice
                // the gap.
                if (!query.exec()) {
                    qWarning() << query.lastError().text();
                }
            }
            db.commit();
        }
        // The database and query objects are confined to the block above, because Qt wants no
        // handle left in use when a connection is removed.
        QSqlDatabase::removeDatabase(connection);
    }
    QString file() const { return m_file; }

private:
    // Declared before m_file, whose path is taken from it during construction. Its destructor
    // deletes the folder with the catalogue in it, so the path from file() is good only while the
    // fixture lives.
    QTemporaryDir m_dir;
    QString m_file;
};

// QTest checks a value's type against its column, so a list has to arrive as exactly
// QVector<qint64>; a bare brace list has no type to check.
QVector<qint64> ids(std::initializer_list<qint64> list) {
    return QVector<qint64>(list);
}

}  // namespace

// The installed catalogue and the settings file are state shared by the tests of ProductIndex.
// Each of them therefore starts by installing the catalogue it needs, or by removing the settings
// file, and does not count on what the test before it left.
class TestProductIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(databasesDirectory());
        // The connections end with this function while m_index and m_typoIndex are searched long
        // after, so an index has to hold in memory whatever a search needs.
        BackendConnection connection(m_fixture.file());
        QVERIFY(connection.isOpen());
        QString error;
        QVERIFY2(m_index.build(connection.database(), {}, &error), qPrintable(error));
        QCOMPARE(m_index.size(), int(std::size(kProducts)));
        BackendConnection typos(m_typoFixture.file());
        QVERIFY(m_typoIndex.build(typos.database(), {}, &error));
    }

    // Folding turns Cyrillic letters into the Latin ones they look like, so both spellings of a
    // designation become equal. Separators between a letter and a digit vanish, while those
    // between two letters or two digits become one space: in the cross-section row the space
    // before 3 goes, but the comma in 2,5 leaves "2 5".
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
        QTest::newRow("cross-section") << "ВВГ 3х2,5"
                                       << "bbг3x2 5";
        QTest::newRow("quote inside a name") << "O'Line"
                                             << "o line";
        QTest::newRow("punctuation only") << " ,.!?\"'- "
                                          << "";
        // The literal is split because a hex escape takes in every hex digit after it, and b is
        // one. The NUL is added as a QChar since a C string would end there; the text behind it
        // must survive.
        QTest::newRow("control characters") << QString::fromUtf8(
                                                   "a\x01\x02"
                                                   "b") +
                                                   QChar(0) + "c"
                                            << "a b c";
    }
    void fold() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(TextFolding::fold(text)), folded);
    }

    // Typed words are cut at white space before they are folded, so "3 Р" stays two words here
    // although fold() joins it. What folding then leaves apart is cut too: the comma in
    // "ВА-47,3-р" stands between two digits and separates ba47 from 3p.
    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("three words") << "автомат 3р с25" << QStringList{"abtomat", "3p", "c25"};
        QTest::newRow("letter and digit split by a space") << "3 Р" << QStringList{"3", "p"};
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

    // The swap works both ways, from Latin keys to Russian and back. The comma shares its key with
    // the letter б, so it becomes б when a letter follows, also at the start of the text, and
    // stays a comma before a space.
    void otherLayout_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant");
        QTest::newRow("latin keys for a russian word") << "fdnjvfn"
                                                       << "автомат";
        QTest::newRow("capital first letter") << "Fdnjvfn"
                                              << "Автомат";
        QTest::newRow("comma key inside a word") << "rf,tkm"
                                                 << "кабель";
        QTest::newRow("comma key at the start") << ",fkrjy"
                                                << "балкон";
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

    void ean13_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        // Digits are weighted 1 and 3 in turn: 4+0+0+1+1+9 = 15, and 6+7+0+0+0+4 = 17 times 3 =
        // 51. The sum is 66 and 4 are missing to 70, so the check digit is 4 and the next but one
        // row's 5 is wrong.
        QTest::newRow("valid") << "4607001010944" << true;
        QTest::newRow("scanner's line feed") << " 4607001010944\n" << true;
        QTest::newRow("wrong check digit") << "4607001010945" << false;
        QTest::newRow("twelve digits") << "460700101094" << false;
        QTest::newRow("fourteen digits") << "46070010109440" << false;
        QTest::newRow("a letter") << "46070010109a4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ean13() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(Ean13::isValid(code), valid);
    }

    // Each row: the text, article mode, and the articles expected in order.
    // Typing errors, the trade's words and the order of ranks, on a catalogue of their own.
    void findForgiving_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<qint64>>("expected");
        // Each position of a nine-letter word, substituted and left out: one edit each.
        const QString word = QString::fromUtf8("держатель");
        // All 26 rows made by the two loops are one edit away from the first word of product
        // 2011's title, so they show that no position in the word, first and last included, is
        // treated differently.
        for (int i = 0; i < word.size(); ++i) {
            QString substituted = word;
            // The replacement itself occurs in the word, at the fourth letter, so another one is
            // used there; otherwise that row would hold the correct word.
            substituted[i] = substituted[i] == QChar(u'ж') ? QChar(u'ш') : QChar(u'ж');
            QTest::addRow("substituted letter %d", i + 1) << substituted << ids({2011});
            // remove() changes the string it is called on, hence the copy.
            QTest::addRow("letter %d left out", i + 1) << QString(word).remove(i, 1) << ids({2011});
        }
        // No two neighbouring letters of the word are the same, so each swap really changes it.
        // The loop stops one letter early because it reads i + 1.
        for (int i = 0; i + 1 < word.size(); ++i) {
            QString swapped = word;
            const QChar first = swapped.at(i);
            swapped[i] = swapped.at(i + 1);
            swapped[i + 1] = first;
            QTest::addRow("letters %d and %d swapped", i + 1, i + 2) << swapped << ids({2011});
        }
        QTest::newRow("a letter too many") << "держаттель" << ids({2011});
        // All four titles hold the word one edit away and so rank the same; what is left is the
        // order of their titles, which puts "Автоматический выключатель" before "Выключатель".
        QTest::newRow("the issue's typo") << "выклюатель" << ids({2003, 2001, 2012, 2002});
        QTest::newRow("two edits in nine letters") << "дирхатель" << ids({2011});
        // The number of letters typed sets how many edits are allowed. The product's word has nine
        // letters, but here eight are typed, which allow one edit, and changing ж as well as
        // dropping л makes two.
        QTest::newRow("two edits in eight letters") << "дерхатеь" << ids({});
        QTest::newRow("one edit in five letters") << "рамко" << ids({2004});
        // Two swapped neighbours count as one edit. As two substitutions they would be over what
        // five letters allow.
        QTest::newRow("transposition in five letters") << "рамак" << ids({2004});
        QTest::newRow("one edit in four letters") << "бкос" << ids({});
        // The title's word has five letters, but four are typed, and four allow no edit.
        QTest::newRow("four letters, one left out") << "рмка" << ids({});
        QTest::newRow("two edits in six letters") << "дачтк" << ids({});
        // Words with digits take no edits: one digit off is another article, code or rating, not a
        // misspelling. The next two rows hold the same rule for bar codes and designations.
        QTest::newRow("article number one digit off") << "2019" << ids({});
        QTest::newRow("bar code one digit off") << "4607002020018" << ids({});
        QTest::newRow("designation one digit off") << "ва102" << ids({});
        QTest::newRow("a word with a typo and an exact one") << "выклюатель 2p" << ids({2003, 2012, 2002});
        QTest::newRow("a code of zeros is a code") << "0000000000000" << ids({2010});
        // Equal words, then words beginning with it, holding it, one edit away, two.
        QTest::newRow("ranks: equal, prefix, inside, one edit") << "кабель" << ids({2007, 2013, 2015, 2016});
        // 2006 has the word itself and 2017 a longer one that begins with it. 2018 has контакты,
        // two edits away (о becomes ы, р goes), which the nine typed letters allow.
        QTest::newRow("ranks: equal, prefix, two edits") << "контактор" << ids({2006, 2017, 2018});
        QTest::newRow("ranks: article before text") << "2001 выключатель" << ids({2001});
        // The trade's words.
        QTest::newRow("автомат") << "автомат" << ids({2003, 2001, 2012});
        QTest::newRow("ав 2п 16а") << "ав 2п 16а" << ids({2012});
        QTest::newRow("УЗО") << "УЗО" << ids({2003, 2002});
        QTest::newRow("АВДТ") << "авдт" << ids({2003});
        QTest::newRow("диф 30ма") << "диф 30ма" << ids({2003, 2002});
        QTest::newRow("пускатель") << "пускатель" << ids({2006, 2017});
        // The Cyrillic п does not look like P, so folding cannot make them equal as it does for р;
        // the match comes from the trade's reading of the word.
        QTest::newRow("poles with a cyrillic п") << "1п" << ids({2001});
        QTest::newRow("16 А spaced or not") << "16а" << ids({2012});
        QTest::newRow("a reading needs all its words") << "рубильник" << ids({});
    }
    void findForgiving() {
        QFETCH(QString, text);
        QFETCH(QVector<qint64>, expected);
        // Edits and trade words are left at their defaults, and the rows above rely on both being
        // on.
        ProductQuery query;
        query.text = text;
        QCOMPARE(m_typoIndex.find(query), expected);
    }

    // Where a title shows the words typed.
    void markedRanges_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Pairs in one flat list. Positions count the characters of the title as written, not of
        // its folded form.
        QTest::addColumn<QVector<int>>("ranges");  // start, length, ...
        const QString breaker = QString::fromUtf8("Выключатель автоматический ВА-101 1P C16");
        QTest::newRow("beginning of a word") << breaker << "выкл" << QVector<int>{0, 4};
        // Выкл alone marks four letters in the row above. Together with автомат both words are
        // marked whole: 11 letters from 0, then 14 from 12, after the space.
        QTest::newRow("two words") << breaker << "выкл автомат" << QVector<int>{0, 11, 12, 14};
        QTest::newRow("a typo marks the whole word") << breaker << "выклюатель" << QVector<int>{0, 11};
        // Five characters are typed but six are marked, because the hyphen that folding drops lies
        // inside the range.
        QTest::newRow("designation over a hyphen")
            << breaker << "ва101" << QVector<int>{int(breaker.indexOf(QString::fromUtf8("ВА-101"))), 6};
        QTest::newRow("cyrillic for latin") << breaker << "с16" << QVector<int>{int(breaker.indexOf("C16")), 3};
        // The title does not hold the typed word; what is marked is the designation it stands for,
        // at 14 + 1 + 11 + 1 = 27.
        QTest::newRow("a trade word marks its reading")
            << QString::fromUtf8("Автоматический выключатель ВДТ") << "узо" << QVector<int>{27, 3};
        QTest::newRow("every place of a word")
            << QString::fromUtf8("Мира: рамка Мира") << "мира" << QVector<int>{0, 4, 12, 4};
        QTest::newRow("ye for yo") << QString::fromUtf8("Ёмкостный датчик") << "емк" << QVector<int>{0, 3};
        QTest::newRow("nothing typed") << breaker << "" << QVector<int>{};
        QTest::newRow("nothing matches") << breaker << "розетка" << QVector<int>{};
        QTest::newRow("short words take no edit") << breaker << "вка" << QVector<int>{};
    }
    void markedRanges() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QVector<int>, ranges);
        QVector<int> got;
        for (const MatchRanges::Range &range : MatchRanges::of(title, text)) {
            got << range.start << range.length;
        }
        QCOMPARE(got, ranges);
    }

    void markedTitle() {
        // The title's own angle brackets and ampersand come out as entities, so only the added
        // bold tags act as markup. The escaping must not shift the marks, which are found in the
        // plain title.
        QCOMPARE(MatchRanges::marked(QString::fromUtf8("Розетка <Мира> & рамка"), "мира"),
                 QString::fromUtf8("Розетка &lt;<b>Мира</b>&gt; &amp; рамка"));
    }

    // On a random catalogue of invented words: the index finds, for exact text, the products
    // that hold every word in their folded title or name (a number of 3 or more digits also in
    // the article, a bar code by its code), as reading every product does; with typing errors it
    // finds those within the edits the words allow, the exact ones first.
    void sameAsReadingEveryProduct() {
        // A fixed seed gives the same catalogue and queries on each run, so a failure can be
        // repeated. Adding or moving a call to random changes everything drawn after it.
        QRandomGenerator random(20270103);
        // Cyrillic letters mixed with Latin ones of the same look, so that many words match only
        // after folding.
        const QString letters = QString::fromUtf8("абвгдеёклмнопрстуaceopx");
        auto randomWord = [&](int shortest, int longest) {
            QString word;
            // bounded() leaves out its upper end, so the + 1 makes the longest length possible
            // too.
            const int length = shortest + random.bounded(longest - shortest + 1);
            for (int i = 0; i < length; ++i) {
                word += letters.at(random.bounded(letters.size()));
            }
            return word;
        };
        QVector<ProductRow> rows;
        QSet<qint64> articles;
        for (int i = 0; i < 1500; ++i) {
            qint64 article = 0;
            // product_id is the primary key, so an article drawn twice would be refused by the
            // table and yet stay in rows, and the two sides of the comparison would differ.
            do {
                article = 100 + random.bounded(300000);
            } while (articles.contains(article));
            articles.insert(article);
            QStringList parts;
            const int words = 1 + random.bounded(5);
            for (int w = 0; w < words; ++w) {
                const int kind = random.bounded(6);
                // One part in six is a number below 100, one in six a short designation such as
                // letters, a hyphen and a number, the rest words. For these left(20) keeps the
                // whole capital part, which has at most 10 letters, and left(1) just a capital
                // initial.
                parts << (kind == 0 ? QString::number(random.bounded(100))
                          : kind == 1
                              ? randomWord(1, 2) + "-" + QString::number(random.bounded(64))
                              : randomWord(2, 10).toUpper().left(random.bounded(2) ? 20 : 1) + randomWord(1, 6));
            }
            // There are 1000 possible codes for 1500 products, so some codes belong to several
            // products, and many fail the check digit and must not be found.
            rows.append({article, 1 + random.bounded(20), parts.join(random.bounded(3) ? " " : ", "), randomWord(3, 9),
                         QString::number(4600000000000 + random.bounded(1000))});
        }
        ProductFixture fixture(rows);
        ProductIndexData index;
        {
            BackendConnection connection(fixture.file());
            QVERIFY(index.build(connection.database(), {}, nullptr));
        }
        // What the plain scan knows of a product: the folded text for a search inside words, and
        // the separate words for typing errors. These are kept as code points, since in UTF-8 a
        // Cyrillic letter takes two bytes and would count as two edits.
        struct Folded {
            qint64 id;
            std::string text;
            std::vector<std::u32string> words;
            QString barcode;
        };
        std::vector<Folded> folded;
        for (const ProductRow &row : rows) {
            // The control character keeps title and name apart. Folded words contain none, so no
            // typed word can match across the end of one and the start of the other.
            Folded f{row.id,
                     TextFolding::fold(row.title) + "\x01" + TextFolding::fold(row.name),
                     {},
                     row.barcode.toString()};
            // The words as the index keeps them: the folded title and name cut at their spaces.
            for (const QString &word :
                 QString::fromStdString(f.text).split(QRegularExpression("[ \\x01]"), Qt::SkipEmptyParts)) {
                f.words.push_back(EditDistance::codePoints(word.toStdString()));
            }
            folded.push_back(f);
        }
        // The rule the index has to agree with, for one product and one folded word. The cheap
        // exact tests come first; edits are tried only after they have failed.
        auto holds = [](const Folded &p, const std::string &word, bool edits) {
            if (p.text.find(word) != std::string::npos) {
                return true;
            }
            // Fewer than three digits are looked up in the texts alone, or nearly any short number
            // would hit some article.
            if (TextFolding::isDigits(word) && word.size() >= 3) {
                if (std::to_string(p.id).find(word) != std::string::npos) {
                    return true;
                }
                const QString code = QString::fromStdString(word);
                // A bar code counts only as a whole and with a correct check digit; a part of one
                // finds nothing.
                if (Ean13::isValid(code) && code == p.barcode) {
                    return true;
                }
            }
            const std::u32string typed = EditDistance::codePoints(word);
            const int limit = EditDistance::allowedEdits(int(typed.size()));
            // Words that are short or hold anything but letters have to match exactly, even with
            // edits turned on. The product's own word is held to the same letters-only rule below.
            if (!edits || limit == 0 || !EditDistance::isLetters(typed)) {
                return false;
            }
            return std::any_of(p.words.cbegin(), p.words.cend(), [&](const std::u32string &known) {
                return EditDistance::isLetters(known) && EditDistance::within(typed, known, limit) <= limit;
            });
        };
        for (int q = 0; q < 600; ++q) {
            QStringList typed;
            const int words = 1 + random.bounded(3);
            for (int w = 0; w < words; ++w) {
                const ProductRow &row = rows.at(random.bounded(rows.size()));
                const int kind = random.bounded(5);
                if (kind == 0) {
                    // Three to five digits from the first or second place of the article. A
                    // three-digit article cut from its second digit leaves two, which is too short
                    // for an article fragment and so tests that limit as well.
                    typed << QString::number(row.id).mid(random.bounded(2), 3 + random.bounded(3));
                } else if (kind == 1) {
                    // A word of a title with one letter changed.
                    QString word = row.title.section(' ', 0, 0);
                    // The title is never addressed by an index into an empty word. The new letter
                    // may be the old one by chance, in which case the query is simply exact.
                    if (!word.isEmpty()) {
                        word[random.bounded(word.size())] = letters.at(random.bounded(letters.size()));
                    }
                    typed << word;
                } else {
                    // The piece can start inside a word and run over a space, giving several
                    // fragments. qMax() keeps the bound at 1 for titles of one or two characters.
                    const int from = random.bounded(qMax(1, row.title.size() - 2));
                    typed << row.title.mid(from, 1 + random.bounded(8));
                }
            }
            const QString text = typed.join(' ');
            for (const bool edits : {false, true}) {
                QSet<qint64> expected;
                QVector<std::string> queryWords = TextFolding::words(text);
                for (const Folded &p : folded) {
                    // all_of() is true for an empty list, so without this check a piece made of
                    // punctuation alone would expect the whole catalogue, while the index finds
                    // nothing for it.
                    if (!queryWords.isEmpty() &&
                        std::all_of(queryWords.cbegin(), queryWords.cend(),
                                    [&](const std::string &word) { return holds(p, word, edits); })) {
                        expected.insert(p.id);
                    }
                }
                ProductQuery query;
                query.text = text;
                query.edits = edits;
                // holds() compares the words as typed and knows no trade readings, so the index
                // may not use them here either.
                query.tradeWords = false;
                // Far above the 1500 products, so no result is cut off before the comparison.
                query.limit = 100000;
                const QVector<qint64> found = index.find(query);
                QCOMPARE(QSet<qint64>(found.cbegin(), found.cend()), expected);
                // The sets above hide duplicates; the equal sizes show that no article is returned
                // twice.
                QCOMPARE(found.size(), expected.size());
                if (edits) {
                    // The products found without an edit come first.
                    query.edits = false;
                    const QVector<qint64> exact = index.find(query);
                    // The longer list has to begin with the exact one in the same order, so
                    // allowing edits only adds products at the end.
                    QCOMPARE(found.mid(0, exact.size()), exact);
                }
            }
        }
    }

    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onlyArticles");
        QTest::addColumn<QVector<qint64>>("expected");
        QTest::newRow("fragment: exact, prefix, then inside by title")
            << "1094" << false << ids({1094, 109400, 101094, 210940});
        QTest::newRow("fragment in article mode") << "1094" << true << ids({1094, 109400, 101094, 210940});
        // Numbers in article mode are alternatives: 777 matches one and 5555 two others, which
        // follow in title order. Outside article mode each word has to match the same product.
        QTest::newRow("two numbers in article mode") << "777, 5555" << true << ids({777, 555556, 555555});
        QTest::newRow("two digits are no fragment") << "94" << true << ids({});
        QTest::newRow("article mode without digits") << "автомат" << true << ids({});
        QTest::newRow("cyrillic letters for latin designations") << "автомат 3р с25" << false << ids({101094});
        QTest::newRow("capitals") << "АВТОМАТ 3P C25" << false << ids({101094});
        QTest::newRow("hyphenated designation") << "3-р" << false << ids({101094});
        // Typed as two words, both found inside the folded ba47; fragments need not be neighbours
        // or start a word.
        QTest::newRow("spaced designation") << "ва 47" << false << ids({101094});
        QTest::newRow("ye for yo") << "емкостный" << false << ids({109400});
        QTest::newRow("cyrillic x in a cross-section") << "ввг 3х2" << false << ids({210940});
        QTest::newRow("latin x in a cross-section") << "ввг 3x2" << false << ids({210940});
        // The number alone finds four products; the word leaves the two switches, with the equal
        // article first.
        QTest::newRow("fragment and word") << "выключатель 1094" << false << ids({1094, 101094});
        QTest::newRow("every word must match") << "мира заглушка" << false << ids({});
        QTest::newRow("bar code") << "4607001010944" << false << ids({101094});
        QTest::newRow("bar code in article mode") << "4607001010944" << true << ids({101094});
        QTest::newRow("bar code with a wrong check digit") << "4607001010945" << false << ids({});
        QTest::newRow("a code of zeros, and products without a code") << "0000000000000" << false << ids({});
        QTest::newRow("bar code of two products") << "4607000555552" << false << ids({555556, 555555});
        QTest::newRow("name in latin letters") << "rozetka" << false << ids({555555});
        QTest::newRow("only punctuation") << "?!.,;:-" << false << ids({});
        // Far more digits than a 64-bit integer holds, so a conversion that wraps round must not
        // end up at some article.
        QTest::newRow("300 digits") << QString(300, '1') << false << ids({});
        QTest::newRow("300 digits in article mode") << QString(300, '1') << true << ids({});
        QTest::newRow("NUL and control characters") << QString(QChar(0)) + "\x01\x1b\x7f" << false << ids({});
        // The word alone finds two products, so the empty result shows that a query of this many
        // words is refused as a whole.
        QString many;
        for (int i = 0; i < 2000; ++i) {
            many += "мира ";
        }
        QTest::newRow("2,000 words") << many << false << ids({});
        QTest::newRow("empty") << "" << false << ids({});
    }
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
        QTest::newRow("no category at all") << ids({}) << ids({}) << 100 << ids({});
        QTest::newRow("shown elsewhere") << ids({5, 6}) << ids({1094, 101094}) << 100 << ids({109400, 210940});
        // The cut comes after ranking: of the four matches the equal article and the one beginning
        // with the number remain.
        QTest::newRow("limit") << ids({5, 6}) << ids({}) << 2 << ids({1094, 109400});
        // A limit of 0 means no results, not an unlimited number.
        QTest::newRow("no room left") << ids({5, 6}) << ids({}) << 0 << ids({});
    }
    void findWithin() {
        QFETCH(QVector<qint64>, categories);
        QFETCH(QVector<qint64>, excluded);
        QFETCH(int, limit);
        QFETCH(QVector<qint64>, expected);
        ProductQuery query;
        query.text = "1094";
        // With this set, the list is binding even when empty and then nothing is found; find()
        // leaves it unset and searches the whole catalogue.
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
        // Connected before rebuild(), so an early signal is recorded too.
        QSignalSpy ready(&index, &ProductIndex::readyChanged);
        QVERIFY(ready.isValid());
        index.rebuild();
        QVERIFY(ready.wait(10000));
        QVERIFY(index.isReady());
        QCOMPARE(index.productCount(), int(std::size(kProducts)));

        // The layout is not tried unless asked for; the same text with the option finds the
        // product, and shownFor then names the text that was really searched.
        QCOMPARE(index.find("fdnjvfn").value("ids").toList(), QVariantList());
        const QVariantMap layout = index.find("fdnjvfn", {{"otherLayout", true}});
        QCOMPARE(layout.value("ids").toList(), QVariantList{101094});
        QCOMPARE(layout.value("shownFor").toString(), QString("автомат"));
        const QVariantMap asTyped = index.find("мира", {{"otherLayout", true}});
        QCOMPARE(asTyped.value("ids").toList(), (QVariantList{555556, 555555}));
        // The text found something as typed, so shownFor stays empty although the option is on.
        QCOMPARE(asTyped.value("shownFor").toString(), QString());
        QCOMPARE(index.find("1094", {{"categories", QVariantList{6}}, {"exclude", QVariantList{109400}}})
                     .value("ids")
                     .toList(),
                 QVariantList{210940});

        QCOMPARE(index.productForBarcode("4607001010944\n"), QVariant(qint64(101094)));
        QVERIFY(!index.productForBarcode("4607000555552").isValid());  // two products
        QVERIFY(!index.productForBarcode("4607001010945").isValid());
        // An article number is not a bar code, even though it names exactly one product.
        QVERIFY(!index.productForBarcode("101094").isValid());
        // A wrong check digit: said, with the product whose code differs only there.
        const QVariantMap misread = index.find("4607001010945");
        // The likely product is kept out of the ordinary results and offered under keys of its
        // own, so a misread code does not pass for a match.
        QCOMPARE(misread.value("ids").toList(), QVariantList());
        QCOMPARE(misread.value("checkDigitCode").toString(), QString("4607001010944"));
        QCOMPARE(misread.value("checkDigitIds").toList(), QVariantList{101094});
        QCOMPARE(index.find("4607001010944").value("checkDigitCode").toString(), QString());
        // Typing errors only when nothing is found as typed; the other layout wins over them.
        QCOMPARE(index.find("рпзетка").value("edited").toBool(), true);
        QCOMPARE(index.find("рпзетка").value("ids").toList(), QVariantList{555555});
        QCOMPARE(index.find("розетка").value("edited").toBool(), false);

        // Must outlive the installation below, as its folder goes with it.
        ProductFixture smaller(2);
        QVERIFY(installCatalogueFile(smaller.file(), "1database01.03.2016", true));
        index.rebuild();
        QVERIFY(ready.wait(10000));
        QCOMPARE(index.productCount(), 2);
        QCOMPARE(index.find("1094").value("ids").toList(), (QVariantList{1094, 101094}));
    }

    // Nothing waits for a build: until it is taken over the index finds nothing (the product
    // search then reads the catalogue itself) and a bar code is asked of the catalogue.
    void searchDuringTheBuild() {
        QVERIFY(installCatalogueFile(m_fixture.file(), "0database01.03.2016", true));
        ProductIndex index;
        QSignalSpy ready(&index, &ProductIndex::readyChanged);
        index.rebuild();
        // From rebuild() to the wait below the test does not return to the event loop, so signals
        // queued by the worker's thread are not delivered in between, however quick it is.
        QVERIFY(index.isBuilding());
        QCOMPARE(index.find("1094").value("ids").toList(), QVariantList());
        // An invalid value, not an empty list, so the caller can tell an index that cannot answer
        // from a search without matches.
        QVERIFY(!index.productCandidates({"1094"}, "0database01.03.2016").isValid());
        QCOMPARE(index.productForBarcode("4607001010944"), QVariant(qint64(101094)));
        QVERIFY(ready.wait(10000));
        // Polled, since the worker may still be finishing when readyChanged arrives.
        QTRY_VERIFY(!index.isBuilding());
        QCOMPARE(index.find("1094").value("ids").toList().size(), 4);

        // Another catalogue installed: the index of the one before answers nothing for it.
        ProductFixture smaller(2);
        QVERIFY(installCatalogueFile(smaller.file(), "1database01.03.2016", true));
        index.rebuild();
        // The old index would still give four articles, two of which the new catalogue lacks.
        QCOMPARE(index.find("1094").value("ids").toList(), QVariantList());
        QVERIFY(ready.wait(10000));
        QCOMPARE(index.find("1094").value("ids").toList(), (QVariantList{1094, 101094}));
    }

    void withoutCatalogue() {
        // The setting that names the current catalogue goes with the file, so rebuild() has
        // nothing to read; the next test installs a catalogue again.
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
            auto *index = new ProductIndex;
            index->rebuild();
            // No event loop has run since rebuild(), so the build may be at any point. Qt aborts
            // the program when a running QThread is destroyed, which is why the destructor has to
            // wait for the worker.
            delete index;
        }
    }

private:
    // The catalogue is written while the test object is constructed, before initTestCase(), so the
    // application object has to exist by then: Qt loads its SQL drivers as plugins.
    ProductFixture m_fixture;
    ProductIndexData m_index;
    ProductFixture m_typoFixture{rowsOf(kTypoProducts, int(std::size(kTypoProducts)))};
    ProductIndexData m_typoIndex;
};

NEVK_TEST_MAIN(TestProductIndex)
#include "tst_productindex.moc"
