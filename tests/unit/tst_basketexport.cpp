// The basket workbook, written from a real basket database and read back with openpyxl.
#include "app/paths.h"
#include "app/qmltypes.h"
#include "basket/basketexport.h"
#include "basketfixture.h"
#include "currentfolder.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Prints the first sheet as JSON: sheet names, every row's cells as [python type, value], the
// custom column widths by letter, and whether any cell is bold.
const char *kReader = R"(
import json, sys
import openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = [[[type(c.value).__name__, c.value] for c in row] for row in ws.iter_rows()]
widths = {}
for dim in ws.column_dimensions.values():
    if dim.customWidth:
        for i in range(dim.min, dim.max + 1):
            widths[get_column_letter(i)] = dim.width
bold = any(c.font is not None and c.font.b for row in ws.iter_rows() for c in row)
print(json.dumps({"sheets": wb.sheetnames, "rows": rows, "widths": widths, "bold": bold}, ensure_ascii=False))
)";

// Debian's interpreter, which has python3-openpyxl.
QString python() {
    // The fixed path is tried first so that another python3 earlier in PATH, such as one from a
    // virtual environment without openpyxl, is not picked up. On a system without that path the
    // bare name leaves the choice to PATH.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// One basket row as a test states it. The price is an integer number of hundredths, so 999 comes
// out as 9.99 in the sheet; it is a QVariant so that a row can also have no price, given as an
// invalid QVariant().
struct Line {
    qlonglong productId;
    qlonglong quantity;
    QString title;
    QString measure;
    QVariant price;
};

}  // namespace

// Each test fills the basket database through writeBasket(), runs BasketExport on it and looks at
// the workbook through readBack(), which hands the file to a separate Python process. Checking
// with another library means that an error in how the workbook is written cannot be hidden by the
// same error in how it is read. The header, row and width tests share one workbook, made on demand
// by mainBook(); the others make their own files after init() has cleared the folder.
class TestBasketExport : public QObject {
    Q_OBJECT

private:
    // Writes the basket table as the basket store makes it, with these rows.
    static void writeBasket(const QList<Line> &lines) {
        // The last two values are the same for each row; no check in this class depends on them.
        QList<QVariantList> table;
        for (const Line &line : lines) {
            table.append({line.productId, line.quantity, line.title, line.measure, line.price, 1.5, 0.25});
        }
        QString error;
        // QVERIFY2 returns from this helper alone. A failed write marks the running test as
        // failed, while the caller still goes on to its next statement.
        QVERIFY2(BasketFixture::write(table, &error), qPrintable(error));
    }

    // The script is passed with -c, so the workbook's path becomes sys.argv[1]. A failure of any
    // kind gives an empty object, whose "rows" is an empty array; callers therefore notice it
    // through their checks on row or cell counts.
    static QJsonObject readBack(const QString &path) {
        QProcess reader;
        reader.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
        // waitForFinished() returns false both when the interpreter cannot start and when it takes
        // longer than 30 seconds. The exit code catches a script that ran but raised an exception,
        // for instance on a damaged workbook.
        if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
            qWarning() << "reader failed:" << reader.readAllStandardError();
            return {};
        }
        // Output that is not valid JSON gives a null document, and object() of that is empty, the
        // same result as a failed run.
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

    // Two removals, because the path may be either kind of thing: removeRecursively() deals with a
    // folder, and QFile::remove() with the plain file that unwritableDocuments() puts in its
    // place. The one that does not apply changes nothing.
    static void clearDocuments() {
        QDir(BasketExport::documentsFolder()).removeRecursively();
        QFile::remove(BasketExport::documentsFolder());
    }

    // The name the first export of a day gets while the folder holds no other workbook of that
    // date. Later ones carry a suffix, as threeExportsGetUniqueNames() shows.
    static QString plainName() { return currentDateStamp() + QStringLiteral("-spec.xlsx"); }

    // The main basket: every kind of row once, exported once and read back once.
    static QList<Line> mainBasket() {
        // The order matters: the sheet is expected to keep it, with the header as row 0, so the
        // first entry here is row 1 in rows_data(). A row added, removed or moved must be changed
        // there too, along with the count of 6 in header() and writesTheBasket().
        return {
            {123456, 3, QStringLiteral("Выключатель автоматический ВА-47 1P 16А"), QStringLiteral("шт"), 999},
            {1001, 2, QStringLiteral("Без цены"), QStringLiteral("м"), QVariant()},
            {1234567, 7, QStringLiteral("Кабель \"ВВГнг\", 3×2,5; O'Brien"), QStringLiteral("уп."), 250000},
            {42, -2, QStringLiteral("Отрицательное количество"), QStringLiteral("шт"), 1},
            {43, 0, QStringLiteral("Ноль"), QStringLiteral("шт"), 125},
        };
    }

    // The export and the Python run happen at the first call and are then reused, so the data rows
    // of rows() do not each start an interpreter. If the export or the reading fails, m_book stays
    // empty and the next caller tries again.
    QJsonObject mainBook() {
        if (m_book.isEmpty()) {
            writeBasket(mainBasket());
            BasketExport exporter;
            if (exporter.exportBasket() == BasketExport::Result::Saved) {
                m_book = readBack(exporter.currentBasket());
            }
        }
        return m_book;
    }

    // Holds the parsed content and not a path, so it outlives the workbook, which init() deletes
    // before the next test. Qt Test runs all slots on one object, which is what lets the value
    // carry over.
    QJsonObject m_book;

    // A first, successful export of a one-line basket; returns its path.
    static QString exportOneLine(BasketExport &exporter) {
        // An empty string means that the export failed. On success the caller's exporter remembers
        // this path, which the failure tests later compare with currentBasket().
        writeBasket({{5, 1, QStringLiteral("Розетка"), QStringLiteral("шт"), 100}});
        return exporter.exportBasket() == BasketExport::Result::Saved ? exporter.currentBasket() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        // When initTestCase() fails, Qt Test runs none of the tests, so a missing module gives one
        // clear failure. A missing interpreter is caught as well, since execute() then returns a
        // negative number.
        QVERIFY(QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0);
    }

    // Runs before each test and before each data row. Without it a workbook left by an earlier
    // test would take the plain name and the next export would get a suffix, and a leftover
    // database would serve tests that expect none.
    void init() {
        clearDocuments();
        QFile::remove(BasketFixture::file());
    }

    void currentBasketEmptyBeforeAnyExport() {
        BasketExport exporter;
        // QCOMPARE treats a null and an empty QString as equal, so either is accepted here.
        QCOMPARE(exporter.currentBasket(), QString());
    }

    void writesTheBasket() {
        writeBasket(mainBasket());
        // ignoreMessage() is also a demand: the test fails if a listed message is not logged. The
        // calls have to come before the export that produces the messages.
        QTest::ignoreMessage(QtDebugMsg, "Get basket");
        QTest::ignoreMessage(QtDebugMsg, "db open");
        QTest::ignoreMessage(QtDebugMsg, qPrintable(BasketExport::documentsFolder()));
        const QString path = QDir(BasketExport::documentsFolder()).filePath(plainName());
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Save basket as " + path));
        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        QCOMPARE(exporter.currentBasket(), path);
        QVERIFY(QFileInfo(path).isFile());
        // The expected folder is built from dataDirectory() and not from documentsFolder(), so a
        // change in where the export puts its files is noticed even though the path above would
        // follow it.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dataDirectory()).filePath("Documents"));

        const QJsonObject book = readBack(path);
        QVERIFY(!book.isEmpty());
        QCOMPARE(book["sheets"].toArray(), QJsonArray{QStringLiteral("Sheet1")});
        QCOMPARE(book["bold"].toBool(), false);
        // Five basket rows and the header.
        QCOMPARE(book["rows"].toArray().size(), 6);
    }

    void header() {
        const QJsonArray rows = mainBook()["rows"].toArray();
        QCOMPARE(rows.size(), 6);
        const QStringList expected = {"Артикул", "Количество", "Наименование", "Ед. изм",
                                      "Цена",    "Стоимость",  "Цена с НДС",   "Стоимость с НДС"};
        const QJsonArray cells = rows.at(0).toArray();
        QCOMPARE(cells.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // The first element of a cell is the Python type name, so this demands that the
            // headings are stored as text, besides having the right words.
            QCOMPARE(cells.at(i).toArray().at(0).toString(), QStringLiteral("str"));
            QCOMPARE(cells.at(i).toArray().at(1).toString(), expected.at(i));
        }
    }

    // The four money values are price, cost, price with tax and cost with tax, at 20 percent.
    // Rounding comes last: for 999 × 3 the taxed price is 11.988, shown as 11.99, and the taxed
    // cost is 35.964, shown as 35.96. Multiplying the rounded price would give 35.97 and fail.
    void rows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<qlonglong>("article");
        QTest::addColumn<qlonglong>("quantity");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QList<double>>("money");
        QTest::newRow("999 × 3") << 1 << 123456LL << 3LL << "Выключатель автоматический ВА-47 1P 16А"
                                 << "шт" << QList<double>{9.99, 29.97, 11.99, 35.96};
        QTest::newRow("no price gives zeros") << 2 << 1001LL << 2LL << "Без цены"
                                              << "м" << QList<double>{0, 0, 0, 0};
        QTest::newRow("quotes, commas, apostrophe") << 3 << 1234567LL << 7LL << "Кабель \"ВВГнг\", 3×2,5; O'Brien"
                                                    << "уп." << QList<double>{2500, 17500, 3000, 21000};
        // One hundredth with tax is 0.012 and rounds back to 0.01; times -2 it is -0.024, which
        // rounds to -0.02. The sign of the quantity carries over to both costs but not to the
        // prices.
        QTest::newRow("negative quantity, a kopeck") << 4 << 42LL << -2LL << "Отрицательное количество"
                                                     << "шт" << QList<double>{0.01, -0.02, 0.01, -0.02};
        QTest::newRow("quantity 0") << 5 << 43LL << 0LL << "Ноль"
                                    << "шт" << QList<double>{1.25, 0, 1.5, 0};
    }

    void rows() {
        QFETCH(int, row);
        QFETCH(qlonglong, article);
        QFETCH(qlonglong, quantity);
        QFETCH(QString, title);
        QFETCH(QString, measure);
        QFETCH(QList<double>, money);
        const QJsonArray cells = mainBook()["rows"].toArray().at(row).toArray();
        QCOMPARE(cells.size(), 8);
        auto type = [&](int column) { return cells.at(column).toArray().at(0).toString(); };
        auto value = [&](int column) { return cells.at(column).toArray().at(1); };
        QCOMPARE(type(0), QStringLiteral("int"));
        QCOMPARE(value(0).toVariant().toLongLong(), article);
        QCOMPARE(type(1), QStringLiteral("int"));
        QCOMPARE(value(1).toVariant().toLongLong(), quantity);
        QCOMPARE(type(2), QStringLiteral("str"));
        QCOMPARE(value(2).toString(), title);
        QCOMPARE(type(3), QStringLiteral("str"));
        QCOMPARE(value(3).toString(), measure);
        for (int i = 0; i < 4; ++i) {
            const QString t = type(4 + i);
            // openpyxl gives a whole number as int and a fraction as float, so 2500 and 9.99 have
            // different types. Both are numeric cells; a price written as text would be "str" and
            // fail.
            QVERIFY2(t == "int" || t == "float", qPrintable(t));
            // QCOMPARE on doubles allows a tiny relative difference, so binary fractions such as
            // 29.97 need not match to the last bit.
            QCOMPARE(value(4 + i).toDouble(), money.at(i));
        }
    }

    void columnWidths() {
        const QJsonObject widths = mainBook()["widths"].toObject();
        // keys() is sorted, which fixes the order of this list. It is also complete: a custom
        // width on A, B or D would fail the comparison.
        QCOMPARE(widths.keys(), (QStringList{"C", "E", "F", "G", "H"}));
        // The unit is Excel's character width; the file carries it with the cell padding added.
        QCOMPARE(int(widths["C"].toDouble()), 80);
        for (const char *column : {"E", "F", "G", "H"}) {
            QCOMPARE(int(widths[column].toDouble()), 20);
        }
    }

    // The basket store's own database, written by the basket script through the backend's store,
    // is what the export reads.
    void exportsWhatTheBasketStoreWrote() {
        // The QML types have to be registered before the component is created, since the script
        // runs during its creation.
        registerQmlTypes();
        QQmlEngine engine;
        // Moves the engine's offline storage into the test's data directory, away from the default
        // location of the user running the test.
        engine.setOfflineStoragePath(dataDirectory());
        QQmlComponent component(&engine);
        const QString script = QUrl::fromLocalFile(QStringLiteral(NEVK_SOURCE_DIR "/ui/Basket.js")).toString();
        // The component has no base URL, so the script is imported by its absolute file URL. The
        // first quantity is passed as the string "2" and the second as a number; both must end up
        // as numbers in the sheet. The second product has no price_value at all.
        component.setData(("import QtQml 2.2\nimport \"" + script +
                           "\" as Basket\n"
                           "QtObject { Component.onCompleted: {\n"
                           "  Basket.clearBasket();\n"
                           "  Basket.addToBasket({ product_id: 17, title: \"Щиток O'Brien\", measure: \"шт\", "
                           "price_value: 150 }, \"2\");\n"
                           "  Basket.addToBasket({ product_id: 42, title: \"Без цены\", measure: \"м\" }, 5);\n"
                           "} }\n")
                              .toUtf8(),
                          QUrl());
        // Component.onCompleted runs inside create(), so the basket is already filled when this
        // returns. A null result means a load error, which errorString() explains.
        std::unique_ptr<QObject> store(component.create());
        QVERIFY2(store, qPrintable(component.errorString()));

        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        const QJsonArray rows = readBack(exporter.currentBasket())["rows"].toArray();
        QCOMPARE(rows.size(), 3);
        auto cell = [&](int row, int column) { return rows.at(row).toArray().at(column).toArray().at(1).toVariant(); };
        QCOMPARE(cell(1, 0).toLongLong(), 17LL);
        QCOMPARE(cell(1, 1).toLongLong(), 2LL);
        QCOMPARE(cell(1, 2).toString(), QStringLiteral("Щиток O'Brien"));
        // 150 × 2 × 1.2 = 360 hundredths, so 3.6.
        QCOMPARE(cell(1, 7).toDouble(), 3.6);
        QCOMPARE(cell(2, 0).toLongLong(), 42LL);
        QCOMPARE(cell(2, 4).toDouble(), 0.0);
    }

    // Rows a basket file may hold that a cell cannot take as they are: each is written whole or,
    // beyond a cell's limit, cut and logged; no number wraps.
    void storedEdgeCases_data() {
        // The quantity goes into the SQL text through %1, so SQLite decides how to store it:
        // twenty digits exceed a 64-bit integer and become a floating-point value. The title is
        // bound instead, since it may hold characters that a literal cannot carry. With a price of
        // 100, the expected cost is the quantity times 1.2.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QVariant>("title");  // bound to the first "?" of the insert
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<double>("expectedQuantity");
        QTest::addColumn<double>("expectedCost");  // column H
        QTest::addColumn<QString>("warning");
        const QString insert = QStringLiteral(
            "INSERT INTO basket (product_id, quantity, title, measure, price_value) VALUES (7, %1, ?, 'шт', 100)");
        const QString longTitle = QString(40000, QChar(0x0416));  // "Ж" × 40,000
        QTest::newRow("title beyond the cell limit")
            << insert.arg(2) << QVariant(longTitle) << longTitle.left(32767) << 2.0 << 2.4
            << QStringLiteral(
                   "Workbook: the text of cell C2 has 40000 characters, more than a cell holds; "
                   "written cut to 32767");
        // Each emoji takes two UTF-16 units, so the title has 32766 + 4 = 32770. A cut at 32767
        // would keep the first half of the first emoji; the cut must step back one unit, to 32766.
        QString surrogates = QString(32766, QChar('x')) + QString::fromUtf8("😀😀");
        QTest::newRow("cut never halves a character")
            << insert.arg(1) << QVariant(surrogates) << QString(32766, QChar('x')) << 1.0 << 1.2
            << QStringLiteral(
                   "Workbook: the text of cell C2 has 32770 characters, more than a cell holds; "
                   "written cut to 32766");
        QTest::newRow("title with NUL") << insert.arg(3)
                                        << QVariant(QStringLiteral("Розетка") + QChar(0) + QStringLiteral(" двойная"))
                                        << QStringLiteral("Розетка двойная") << 3.0 << 3.6 << QString();
        QTest::newRow("twenty-digit quantity")
            << insert.arg(QStringLiteral("12345678901234567890")) << QVariant(QStringLiteral("Кабель"))
            << QStringLiteral("Кабель") << 12345678901234567890.0 << 12345678901234567890.0 * 1.2 << QString();
        QTest::newRow("twenty-digit negative quantity")
            << insert.arg(QStringLiteral("-12345678901234567890")) << QVariant(QStringLiteral("Кабель"))
            << QStringLiteral("Кабель") << -12345678901234567890.0 << -12345678901234567890.0 * 1.2 << QString();
    }

    void storedEdgeCases() {
        QFETCH(QString, insert);
        QFETCH(QVariant, title);
        QFETCH(QString, expectedTitle);
        QFETCH(double, expectedQuantity);
        QFETCH(double, expectedCost);
        QFETCH(QString, warning);
        // An empty list still creates the table, which the insert below needs.
        writeBasket({});
        {
            // The inner block ends the query and the database handle before removeDatabase(),
            // which otherwise warns that the connection is still in use. Removing the name lets
            // the next data row add it again.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "edge");
            db.setDatabaseName(BasketFixture::file());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.prepare(insert));
            q.addBindValue(title);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase("edge");
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        }
        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        const QJsonArray cells = readBack(exporter.currentBasket())["rows"].toArray().at(1).toArray();
        QCOMPARE(cells.size(), 8);
        auto value = [&](int column) { return cells.at(column).toArray().at(1); };
        QCOMPARE(value(2).toString(), expectedTitle);
        QCOMPARE(value(1).toDouble(), expectedQuantity);
        QCOMPARE(value(7).toDouble(), expectedCost);
        // Column F, the cost before tax, must keep the sign of the quantity. Wrapped to 64 bits,
        // 12345678901234567890 would turn into -6101065172474983726, and this check would fail.
        QCOMPARE(value(5).toDouble() > 0, expectedQuantity > 0);
    }

    // A table without rows is still a basket: the result is Saved, with a workbook holding one
    // row. NoBasket is kept for a missing file or table, as noBasket() checks.
    void emptyBasketGivesTheHeaderOnly() {
        writeBasket({});
        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        const QJsonArray rows = readBack(exporter.currentBasket())["rows"].toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toArray().at(7).toArray().at(1).toString(), QStringLiteral("Стоимость с НДС"));
    }

    void threeExportsGetUniqueNames() {
        writeBasket({{5, 1, QStringLiteral("Розетка"), QStringLiteral("шт"), 100}});
        BasketExport exporter;
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
            names << QFileInfo(exporter.currentBasket()).fileName();
        }
        const QString stamp = currentDateStamp();
        QCOMPARE(names, (QStringList{stamp + "-spec.xlsx", stamp + "-spec_0.xlsx", stamp + "-spec_1.xlsx"}));
        QDir documents(BasketExport::documentsFolder());
        // Exactly three files: no export replaced an earlier one, and no temporary file was left
        // behind.
        QCOMPARE(documents.entryList(QDir::Files).size(), 3);
    }

    // With the plain name and _1 taken, _0 is the answer: the search takes the lowest free suffix
    // and does not continue after the highest. A date without files starts again with the plain
    // name. Empty files are enough, since the names alone decide.
    void freeFileNameFillsTheFirstGap() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"01.02.2024-spec.xlsx", "01.02.2024-spec_1.xlsx"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(BasketExport::freeFileName(dir.path(), "01.02.2024"), QStringLiteral("01.02.2024-spec_0.xlsx"));
        QCOMPARE(BasketExport::freeFileName(dir.path(), "02.02.2024"), QStringLiteral("02.02.2024-spec.xlsx"));
    }

    void noBasket_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no database file") << false;
        QTest::newRow("no basket table") << true;
    }

    // A successful export comes first, so that the test can show what a later NoBasket leaves
    // alone: the remembered path and the single workbook in the folder.
    void noBasket() {
        QFETCH(bool, withFile);
        BasketExport exporter;
        const QString earlier = exportOneLine(exporter);
        QVERIFY(!earlier.isEmpty());
        QFile::remove(BasketFixture::file());
        if (withFile) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
            db.setDatabaseName(BasketFixture::file());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE other (x INTEGER)"));
            db.close();
            // The handle is replaced with an empty one because it is still in scope, and
            // removeDatabase() expects that nothing refers to the connection.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("other");
        }
        QTest::ignoreMessage(QtDebugMsg, "Get basket");
        // The second message is demanded just when there is a file that can be opened.
        if (withFile) {
            QTest::ignoreMessage(QtDebugMsg, "db open");
        }
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::NoBasket);
        QCOMPARE(exporter.currentBasket(), earlier);
        QCOMPARE(QDir(BasketExport::documentsFolder()).entryList(QDir::Files).size(), 1);
    }

    void unwritableDocuments_data() {
        QTest::addColumn<bool>("fileInTheWay");
        QTest::newRow("a file named Documents") << true;
        QTest::newRow("a read-only folder") << false;
    }

    // A save that fails is reported: no path is offered and the earlier one stays.
    void unwritableDocuments() {
        QFETCH(bool, fileInTheWay);
        BasketExport exporter;
        const QString earlier = exportOneLine(exporter);
        QVERIFY(!earlier.isEmpty());
        // Deletes the first workbook too, so from here on "earlier" is compared as a string and no
        // longer names an existing file.
        clearDocuments();
        const QString folder = BasketExport::documentsFolder();
        if (fileInTheWay) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder));
            // The folder can be listed and entered, but nothing can be created in it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // Permission bits do not stop a privileged user such as root, so a real attempt to
            // create a file decides whether the case can be tested. Before skipping, the probe is
            // removed and the write permission restored.
            QFile probe(QDir(folder).filePath("probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user may write into read-only folders");
            }
        }
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Failed);
        QCOMPARE(exporter.currentBasket(), earlier);
        if (!fileInTheWay) {
            // A failed save must not leave a partial workbook behind.
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 0);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // A data folder under a Cyrillic user name (C:\Users\Иван\ on Windows): the workbook's
    // name reaches libxlsxwriter intact and the saved file reads back.
    void exportsIntoACyrillicDataFolder() {
        CurrentFolder folder(appDirectory() + "/Пользователи/Иван/НЭВК/Win32");
        QVERIFY(folder.isValid());
        // Confirms that the changed folder has taken effect; otherwise the test could pass while
        // writing to an ordinary path.
        QVERIFY(BasketExport::documentsFolder().contains("Иван"));
        BasketExport exporter;
        const QString path = exportOneLine(exporter);
        QVERIFY(!path.isEmpty());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dataDirectory()).filePath("Documents"));
        const QJsonArray rows = readBack(path)["rows"].toArray();
        QVERIFY(rows.size() > 1);
        QCOMPARE(rows.at(1).toArray().at(2).toArray().at(1).toString(), QStringLiteral("Розетка"));
    }
};

NEVK_TEST_MAIN(TestBasketExport)

#include "tst_basketexport.moc"
