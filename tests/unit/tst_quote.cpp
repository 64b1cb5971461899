// The quote documents made from a real specification and catalogue: the workbook read back by
// openpyxl (with its formulas evaluated there), the PDF read by poppler's tools, the page breaks
// of the PDF, the file names, the dealer's details in app.ini, and the input the quote refuses.
#include "app/desktop.h"
#include "app/paths.h"
#include "app/settings.h"
#include "basketfixture.h"
#include "desktopcapture.h"
#include "quote/dealerdetails.h"
#include "quote/quote.h"
#include "quote/quotefiles.h"
#include "quote/quotemaker.h"
#include "quote/quotepdf.h"
#include "quote/quotepdflayout.h"
#include "quote/quotesource.h"
#include "quote/quotetexts.h"
#include "testenvironment.h"
#include "testinstallation.h"
#include "workspace/customerstore.h"
#include "workspace/specificationstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One line of a specification as the tests write it and later expect it back. The three QVariant
// fields may be null: a null price becomes "цена по запросу" in the quote, and a null weight or
// volume is read back as 0.
struct Row {
    qlonglong article;
    qlonglong quantity;
    QString title;
    // In kopecks without VAT, so 38900 is 389,00 roubles.
    QVariant price;
    // Weight and volume are of one piece; the quote multiplies them by the quantity.
    QVariant weight;
    QVariant volume;
};

// The interpreter in /usr/bin wins over whichever python3 comes first in PATH; the bare name is
// looked up in PATH only when that file does not exist. initTestCase() checks openpyxl with this
// same interpreter, so both helper scripts run where the module was found.
QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Runs a tool and returns its standard output; empty (with a warning) when it failed.
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is false both when the program could not start and when it is still
    // running after two minutes. A crash and a non-zero exit code count as failures too, so
    // half-written output is never handed to a test.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The workbook's values as LibreOffice computes them on load, after the edits ("F12=10").
QJsonObject recalculated(const QString &path, const QStringList &edits = {}) {
    const QString script = QStringLiteral(NEVK_SOURCE_DIR "/tests/support/quote_recalc.py");
    // A failed run gives an empty string, which parses to an empty object. Callers must check
    // isEmpty() first, since a missing cell reads as 0 and could pass for a computed zero.
    return QJsonDocument::fromJson(run(python(), QStringList{script, path} + edits).toUtf8()).object();
}

// Makes a PNG in memory: a filled ellipse of one colour on a transparent ground, so that the ink
// can be found again by its colour in a rendered page.
QByteArray pictureFile(const QColor &colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 6));
    painter.setBrush(colour);
    // The 8-pixel inset leaves room for the 6-pixel pen, half of which (3 pixels) falls outside
    // the rectangle, so the outline is not clipped at the edges.
    painter.drawEllipse(QRect(8, 8, width - 16, height - 16));
    // The painter must let go of the image before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Whether a picture holds pixels near the colour (a rendered stamp or signature).
int pixelsNear(const QImage &image, const QColor &colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are added up, and a pixel counts when the sum
            // is below 60. That admits edges slightly blended by antialiasing or scaling, yet
            // keeps the two inks of buyersReading() apart: (16, 32, 160) and (32, 160, 64) differ
            // by 16 + 128 + 96 = 240.
            count += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                                 qAbs(pixel.blue() - colour.blue()) <
                             60
                         ? 1
                         : 0;
        }
    }
    return count;
}

// The helper script prints the workbook as JSON: sheet settings, column widths, and rows of cells
// with value, formula, cached result and format. An unreadable workbook gives an empty object, so
// tests check for that before they look at cells.
QJsonObject readWorkbook(const QString &path) {
    const QString script = QStringLiteral(NEVK_SOURCE_DIR "/tests/support/quote_readback.py");
    return QJsonDocument::fromJson(run(python(), {script, path}).toUtf8()).object();
}

// Page 0 means the whole document; pages count from 1. The -layout option keeps the columns apart
// with runs of spaces, so callers that look for a phrase across cells call simplified() on the
// result first.
QString pdfText(const QString &path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) {
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    }
    // The final "-" sends the text to standard output, where run() collects it, instead of into a
    // .txt file beside the PDF.
    return run(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

// Reads the count from pdfinfo's "Pages:" line, whose label is the 6 characters skipped by mid(6).
// Returns 0 when the file is not a readable PDF, so a check for at least one page also proves that
// the PDF opens.
int pdfPages(const QString &path) {
    for (const QString &line : run(QStringLiteral("pdfinfo"), {path}).split('\n')) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

// The phrase is 43 characters long with its trailing space, and 47 repeats give 2,021, which are
// cut to exactly 2,000. That is the longest text the quote accepts for a customer, where 2,001
// characters are refused.
const QString kLongTitle =
    QString(QStringLiteral("Щит распределительный навесной ЩРН-36 IP54 ")).repeated(47).left(2000);

// The main specification: two priced catalogue products, one without a price, and a line of
// our own with a 2,000-character title that the catalogue does not know.
QList<Row> mainRows() {
    return {
        {123456, 4, QStringLiteral("Выключатель автоматический ВА-101 1P C16"), 38900, 0.115, 0.00018},
        {123459, 2, QStringLiteral("Выключатель автоматический ВА-101 3P C16"), 129000, 0.345, 0.00054},
        {890123, 4, QStringLiteral("Светильник светодиодный ДПО-36 Вт"), QVariant(), 1.1, 0.009},
        {777001, 1, kLongTitle, 999, 0.2, 0.001},
    };
}

// A complete set of valid form values, keyed as QuoteMaker reads them. A positive discount lowers
// the prices and a negative one is a markup. Tests of bad input replace a single value, so that
// nothing else in the form can be the cause of a refusal.
QVariantMap form(double discount, bool withVat, const QString &format = QStringLiteral("both")) {
    return {{"customer", QStringLiteral("ООО «Заказчик» и партнёры")},
            {"project", QStringLiteral("ЖК «Северный», корпус 2")},
            {"validDays", 14},
            {"discount", discount},
            {"withVat", withVat},
            {"format", format}};
}

}  // namespace

// Runs the whole path from stored specification to finished files, and also checks single steps
// such as totals, page layout, file names and words for amounts. The slots share the output
// folder, the stored specification, the dealer's details in app.ini and the running quote number.
// QtTest calls init() before every slot and every data row, which resets only the folder and the
// basket; a test that changes the dealer's details or adds free lines has to put them back itself.
class TestQuote : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;

    // Stores the rows as the current specification, which QuoteMaker and QuoteSource then read for
    // themselves. The fixture's columns differ from the order in Row: the unit, always "шт" here,
    // goes in between the title and the price. QVERIFY2 returns from this helper alone, so on a
    // failure the calling test is marked failed but runs on.
    static void writeBasket(const QList<Row> &rows) {
        QList<QVariantList> table;
        for (const Row &row : rows) {
            table.append(
                {row.article, row.quantity, row.title, QStringLiteral("шт"), row.price, row.weight, row.volume});
        }
        QString error;
        QVERIFY2(BasketFixture::write(table, &error), qPrintable(error));
    }

    static QList<Row> manyRows(int count) {
        QList<Row> rows;
        for (int i = 0; i < count; ++i) {
            const QString title =
                i % 97 == 0 ? kLongTitle : QStringLiteral("Изделие №%1 с названием средней длины").arg(i);
            rows.append(
                {100000 + i, 1 + i % 7, title, i % 50 == 0 ? QVariant() : QVariant(1000 + i * 37), 0.1, 0.0001});
        }
        return rows;
    }

    QString outPath(const QString &name) const { return QDir(m_out.path()).filePath(name); }

    // Hidden files are listed too, so a temporary file left behind under a dotted name would show
    // up in the comparisons. Sorting by name gives the lists a fixed order, such as big.pdf before
    // big.xlsx.
    static QStringList filesIn(const QString &folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Undoes what buyersReading() stores, except for the customer record and the running number.
    // The company, address, phone, e-mail and logo belong to setDealer() and are left alone.
    static void clearDealerRequisites() {
        DealerDetails dealer;
        // Properties are set by their names at run time, so the compiler does not notice a
        // misspelt or renamed one; setProperty() just returns false.
        for (const char *property : {"inn", "kpp", "ogrn", "account", "bank", "bik", "correspondentAccount",
                                     "signerName", "signerPosition", "signatureFile", "stampFile", "numberPrefix"}) {
            dealer.setProperty(property, QString());
        }
        // Free lines go into the table and the totals of a quote beside the basket's lines, so
        // they must not remain for the tests that follow.
        QVERIFY(SpecificationStore().setFreeLines(0, {}));
    }

    // Sets the letterhead that the quotes of this class are expected to carry; an empty string
    // means no logo. A test that changes the company or the logo calls this again with an empty
    // logo to restore the shared state.
    static void setDealer(const QString &logo) {
        DealerDetails dealer;
        dealer.setCompany(QStringLiteral("ООО «Электроснаб»"));
        dealer.setAddress(QStringLiteral("190000, Санкт-Петербург, ул. Садовая, 1"));
        dealer.setPhone(QStringLiteral("+7 (812) 000-00-00"));
        dealer.setEmail(QStringLiteral("sales@example.ru"));
        dealer.setLogoFile(logo);
    }

private Q_SLOTS:
    // The tools are checked before anything else: QtTest skips all the other tests when this slot
    // fails, so a missing program is reported once here and not as a series of empty documents.
    void initTestCase() {
        QVERIFY(m_out.isValid());
        QVERIFY(QProcess::execute(python(), {"-c", "import openpyxl"}) == 0);
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "poppler-utils (scripts/install-deps --tests)");
        // The date in the catalogue's file name is the one that workbook() and pdf() look for in
        // "Цены каталога на 15.12.2026".
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("0database15.12.2026")));
        setDealer(QString());
    }

    // Runs before every slot and every data row. Files are removed first, since many tests compare
    // the complete list of files in the folder, and the basket is written again because some tests
    // replace it.
    void init() {
        for (const QString &file : filesIn(m_out.path())) {
            QFile::remove(outPath(file));
        }
        writeBasket(mainRows());
    }

    // The money rule on hand-computed cases.
    void totals_data() {
        QTest::addColumn<qlonglong>("price");
        QTest::addColumn<qlonglong>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("withVat");
        QTest::addColumn<QList<double>>("expected");  // discounted price, without VAT, VAT, with VAT
        // The discounted price is rounded first, then multiplied, and VAT is rounded once on the
        // total: 9,99 × 3 = 29,97, 20 % of it is 5,994, rounded to 5,99, and together they make
        // 35,96.
        QTest::newRow("999 × 3, no VAT") << 999LL << 3LL << 0.0 << false << QList<double>{9.99, 29.97, 5.99, 35.96};
        // The stored price is still without VAT, so 9,99 × 1,2 = 11,988 becomes 11,99 and three
        // pieces cost 35,97. VAT is a sixth of that, 5,995, rounded to 6,00, and the amount
        // without VAT is the remainder, 29,97. Taking the remainder keeps the three totals adding
        // up; the one-kopeck difference from the row above is expected.
        QTest::newRow("999 × 3, VAT in prices")
            << 999LL << 3LL << 0.0 << true << QList<double>{11.99, 29.97, 6.00, 35.97};
        QTest::newRow("discount 5 %") << 1000LL << 1LL << 5.0 << false << QList<double>{9.50, 9.50, 1.90, 11.40};
        QTest::newRow("markup 10 %") << 1000LL << 2LL << -10.0 << false << QList<double>{11.00, 22.00, 4.40, 26.40};
        // 123,45 with VAT is 148,14; less 2,5 % it is 144,4365, rounded to 144,44. Seven pieces
        // make 1011,08, of which 168,51 is VAT and 842,57 the rest.
        QTest::newRow("2,5 % off a VAT price")
            << 12345LL << 7LL << 2.5 << true << QList<double>{144.44, 842.57, 168.51, 1011.08};
        // A discount of 100 % and, below, a markup of 100 % are the ends of the accepted range:
        // the price falls to nothing or doubles from 50,00 to 100,00.
        QTest::newRow("discount 100 %") << 5000LL << 3LL << 100.0 << true << QList<double>{0, 0, 0, 0};
        QTest::newRow("markup 100 %") << 5000LL << 3LL << -100.0 << false
                                      << QList<double>{100.00, 300.00, 60.00, 360.00};
    }

    void totals() {
        QFETCH(qlonglong, price);
        QFETCH(qlonglong, quantity);
        QFETCH(double, discount);
        QFETCH(bool, withVat);
        QFETCH(QList<double>, expected);
        Quote quote;
        quote.discountPercent = discount;
        quote.pricesWithVat = withVat;
        QuoteLine priced;
        priced.hasPrice = true;
        priced.priceKopecks = price;
        priced.quantity = quantity;
        // A line without a price adds nothing to the money, but its weight still counts: 10 pieces
        // of 2 kg are the 20 kg expected below. It is counted as one position on request, not as
        // ten pieces.
        QuoteLine onRequest;
        onRequest.quantity = 10;
        onRequest.weight = 2;
        quote.lines = {priced, onRequest};
        // Prices go in as whole kopecks and come out in roubles, already rounded to the kopeck.
        QCOMPARE(quote.discountedPrice(priced), expected.at(0));
        const Quote::Totals totals = quote.totals();
        QCOMPARE(totals.withoutVat, expected.at(1));
        QCOMPARE(totals.vat, expected.at(2));
        QCOMPARE(totals.withVat, expected.at(3));
        QCOMPARE(totals.priceOnRequest, 1);
        QCOMPARE(totals.weight, 20.0);
    }

    void workbook_data() {
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("withVat");
        QTest::addColumn<QList<double>>("sums");    // the priced lines' sums, in order
        QTest::addColumn<QList<double>>("totals");  // without VAT, VAT, with VAT
        // 389,00 less 5 % is 369,55, times 4 is 1478,20; 1290,00 becomes 1225,50, times 2 is
        // 2451,00; 9,99 becomes 9,4905, rounded to 9,49. They add up to 3938,69, and 20 % of that
        // is 787,74 after rounding.
        QTest::newRow("5 % off, prices without VAT")
            << 5.0 << false << QList<double>{1478.20, 2451.00, 9.49} << QList<double>{3938.69, 787.74, 4726.43};
        // With VAT in the prices the line sums differ, 466,80 less 5 % being 443,46 and four of
        // them 1773,84, but here the totals come out the same: the sums add up to 4726,43, and a
        // sixth of it is 787,74.
        QTest::newRow("5 % off, prices with VAT")
            << 5.0 << true << QList<double>{1773.84, 2941.20, 11.39} << QList<double>{3938.69, 787.74, 4726.43};
        QTest::newRow("10 % markup") << -10.0 << false << QList<double>{1711.60, 2838.00, 10.99}
                                     << QList<double>{4560.59, 912.12, 5472.71};
    }

    // Checks the workbook as it was written, cell by cell: first the sheet's print settings, then
    // the block above the table, the table itself and the totals. The positions of the later parts
    // are all counted from the header row found on the way.
    void workbook() {
        QFETCH(double, discount);
        QFETCH(bool, withVat);
        QFETCH(QList<double>, sums);
        QFETCH(QList<double>, totals);
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(discount, withVat, "xlsx"), outPath("КП.xlsx"));
        QVERIFY2(result["ok"].toBool(), qPrintable(result["message"].toString()));
        QCOMPARE(result["files"].toStringList(), QStringList{outPath("КП.xlsx")});
        // The form asked for the workbook only, so neither a PDF nor a temporary file may lie
        // beside it.
        QCOMPARE(filesIn(m_out.path()), QStringList{"КП.xlsx"});

        const QJsonObject book = readWorkbook(outPath("КП.xlsx"));
        QVERIFY(!book.isEmpty());
        QCOMPARE(book["sheets"].toArray(), QJsonArray{QStringLiteral("Коммерческое предложение")});
        QCOMPARE(book["orientation"].toString(), QStringLiteral("landscape"));
        // 9 is the spreadsheet format's code for A4. Together with a width of 1 page and a height
        // of 0, meaning as many pages as needed, this prints the table one sheet wide however long
        // it is.
        QCOMPARE(book["paperSize"].toInt(), 9);
        QCOMPARE(book["fitToWidth"].toInt(), 1);
        QCOMPARE(book["fitToHeight"].toInt(), 0);
        QVERIFY(book["fitToPage"].toBool());
        // "&P" is the footer code a spreadsheet program replaces with the page number.
        QVERIFY(book["footer"].toString().contains("&P"));
        for (const QJsonValue &margin : book["margins"].toArray()) {
            QVERIFY(margin.toDouble() > 0.2 && margin.toDouble() < 1.0);
        }

        // Find the table by its header row.
        const QJsonArray rows = book["rows"].toArray();
        // Reading past the end of a JSON array gives an undefined value, not a crash, so short
        // rows simply yield empty text.
        auto text = [&](int row, int column) { return rows.at(row).toArray().at(column).toObject().value("value"); };
        int header = -1;
        QStringList block;
        // The number of lines above the table depends on which details are filled in, so the
        // header is searched for and not assumed at a fixed row. The texts passed on the way are
        // kept in block for the checks below.
        for (int r = 0; r < rows.size() && header < 0; ++r) {
            if (text(r, 0).toString() == QStringLiteral("№")) {
                header = r;
            } else {
                block << text(r, 0).toString();
            }
        }
        QVERIFY(header > 0);
        const QDate today = QDate::currentDate();
        // The title carries the quote's number (one per quote written in this run) and the date.
        QVERIFY2(QRegularExpression("^Коммерческое предложение № \\d+ от " +
                                    QRegularExpression::escape(today.toString("dd.MM.yyyy")) + "$")
                     .match(block.value(0))
                     .hasMatch(),
                 qPrintable(block.value(0)));
        const QStringList expectedBlock = {"Поставщик: ООО «Электроснаб»",
                                           "Заказчик: ООО «Заказчик» и партнёры",
                                           "Проект: ЖК «Северный», корпус 2",
                                           "Дата: " + today.toString("dd.MM.yyyy"),
                                           "Цены действительны до " + today.addDays(14).toString("dd.MM.yyyy"),
                                           "Цены каталога на 15.12.2026",
                                           withVat ? "Цены указаны с НДС 20 %" : "Цены указаны без НДС"};
        for (const QString &line : expectedBlock) {
            QVERIFY2(block.contains(line), qPrintable(line + " in " + block.join(" | ")));
        }
        const QStringList titles = {"№",      "Артикул", "Штрихкод", "Наименование",    "Ед. изм.",
                                    "Кол-во", "Цена",    "Скидка %", "Цена со скидкой", "Сумма"};
        for (int column = 0; column < titles.size(); ++column) {
            const QJsonObject cell = rows.at(header).toArray().at(column).toObject();
            QCOMPARE(cell["value"].toString(), titles.at(column));
            QVERIFY(cell["bold"].toBool());
        }
        // The JSON rows count from 0 and spreadsheet rows from 1. If the header is at index 8, it
        // is row 9 of the sheet: the pane freezes at A10, just below it, and "$9:$9" repeats on
        // every printed page.
        const QString headerRow = QString::number(header + 1);
        QCOMPARE(book["freeze"].toString(), "A" + QString::number(header + 2));
        QCOMPARE(book["printTitleRows"].toString(), "$" + headerRow + ":$" + headerRow);

        // The lines: numbers with their formats, the formulas evaluated as a spreadsheet would,
        // and the results stored with them.
        const QList<Row> lines = mainRows();
        // Counts priced lines only, because sums has no entry for the line without a price: the
        // fourth line, 777001, is compared with the third sum.
        int priced = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonArray cells = rows.at(header + 1 + i).toArray();
            auto cell = [&](int column) { return cells.at(column).toObject(); };
            QCOMPARE(cell(0)["value"].toInt(), i + 1);
            QCOMPARE(cell(1)["value"].toVariant().toLongLong(), lines.at(i).article);
            QCOMPARE(cell(3)["value"].toString(), lines.at(i).title);
            QCOMPARE(cell(5)["value"].toVariant().toLongLong(), lines.at(i).quantity);
            // A line without a price shows a text in the price column and no sum at all. A zero
            // there would read as a free item.
            if (lines.at(i).price.isNull()) {
                QCOMPARE(cell(6)["value"].toString(), QStringLiteral("цена по запросу"));
                QVERIFY(cell(9)["value"].isNull() || cell(9)["value"].toString().isEmpty());
                continue;
            }
            for (int column : {6, 8, 9}) {
                QCOMPARE(cell(column)["format"].toString(), QStringLiteral("#,##0.00"));
            }
            // The percentage stands in the cell as it was given, so a markup of 10 % is −10.
            QCOMPARE(cell(7)["value"].toDouble(), discount);
            // The rounding is part of the formulas. Without ROUND a spreadsheet would carry
            // fractions of a kopeck from the price into the sum, and its totals would drift from
            // the PDF's.
            QVERIFY(cell(8)["formula"].toString().startsWith("=ROUND("));
            QVERIFY(cell(9)["formula"].toString().startsWith("=ROUND("));
            // The first value is computed from the formula, the second is the result the writer
            // stored beside it. A program that does not calculate, such as a previewer, shows the
            // stored one, so the two must agree.
            QCOMPARE(cell(9)["value"].toDouble(), sums.at(priced));
            QCOMPARE(cell(9)["cached"].toDouble(), sums.at(priced));
            ++priced;
        }
        // The bar code is compared as text. The fourth line's article is not in the catalogue, so
        // its bar code cell has to be empty.
        QCOMPARE(rows.at(header + 1).toArray().at(2).toObject()["value"].toString(), QStringLiteral("4607001234562"));
        QVERIFY(rows.at(header + 4).toArray().at(2).toObject()["value"].toString().isEmpty());

        // The totals under the table, by their labels in the column before the sums.
        QMap<QString, QJsonObject> byLabel;
        QString note;
        for (int r = header + 1 + lines.size(); r < rows.size(); ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            if (cells.size() > 9) {
                byLabel[cells.at(8).toObject()["value"].toString()] = cells.at(9).toObject();
            }
            if (text(r, 0).toString().startsWith(QStringLiteral("Позиций"))) {
                note = text(r, 0).toString();
            }
        }
        const QStringList labels = {"Итого без НДС:", "НДС 20 %:", "Итого с НДС:"};
        for (int i = 0; i < labels.size(); ++i) {
            const QJsonObject total = byLabel.value(labels.at(i));
            QVERIFY2(total["formula"].toString().startsWith("="), qPrintable(labels.at(i)));
            QCOMPARE(total["value"].toDouble(), totals.at(i));
            QCOMPARE(total["cached"].toDouble(), totals.at(i));
            QCOMPARE(total["format"].toString(), QStringLiteral("#,##0.00"));
        }
        // The line without a price is included: 4 × 0,115 + 2 × 0,345 + 4 × 1,1 + 0,2 = 5,75 kg.
        // The volume below is made the same way, 0,00072 + 0,00108 + 0,036 + 0,001 = 0,0388.
        QCOMPARE(byLabel.value("Общий вес, кг:")["value"].toDouble(), 5.75);
        QCOMPARE(byLabel.value("Общий объём, м³:")["value"].toDouble(), 0.0388);
        QCOMPARE(note, QStringLiteral("Позиций с ценой по запросу: 1 — они не вошли в итоги."));

        // Widths follow the content, the title's within a readable limit.
        const QJsonObject widths = book["widths"].toObject();
        // Ten columns, A to J, one for each title of the header. The 2,000-character name in D
        // must not stretch its column without limit.
        QCOMPARE(widths.size(), 10);
        QVERIFY(widths["D"].toDouble() >= 40 && widths["D"].toDouble() <= 61);
        QVERIFY(widths["C"].toDouble() >= 13);  // the 13-digit bar code
        QVERIFY(widths["A"].toDouble() < widths["D"].toDouble());
    }

    void pdf() {
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(5, false, "pdf"), outPath("КП.pdf"));
        QVERIFY2(result["ok"].toBool(), qPrintable(result["message"].toString()));
        const QString path = outPath("КП.pdf");
        QCOMPARE(filesIn(m_out.path()), QStringList{"КП.pdf"});
        const int pages = pdfPages(path);
        QVERIFY(pages >= 1);
        // simplified() turns every run of white space, line breaks and no-break spaces included,
        // into one space, so a label and its amount can be matched as a single phrase.
        const QString text = pdfText(path).simplified();
        for (const char *expected :
             {"Коммерческое предложение", "ООО «Электроснаб»", "Заказчик: ООО «Заказчик» и партнёры",
              "Цены каталога на 15.12.2026", "Наименование", "Цена со скидкой", "4607001234562", "цена по запросу",
              "Итого без НДС: 3 938,69", "НДС 20 %: 787,74", "Итого с НДС: 4 726,43", "Общий вес, кг: 5,75",
              "Общий объём, м³: 0,0388", "1 478,20", "2 451,00", "Позиций с ценой по запросу: 1", "Страница 1 из"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        // Every font is embedded, and it is Noto Sans.
        const QStringList fonts = run("pdffonts", {path}).split('\n').mid(2);
        // The first two lines of the pdffonts output, its headings and the dashes, were dropped
        // above. This check comes first because the loop would pass over an empty list without
        // testing anything.
        QVERIFY(!fonts.filter("NotoSans").isEmpty());
        for (const QString &font : fonts) {
            if (!font.trimmed().isEmpty()) {
                // The first field is the font's name. An embedded subset has a tag in front of its
                // name, hence contains() and not a comparison of the whole name.
                QVERIFY2(font.section(' ', 0, 0, QString::SectionSkipEmpty).contains("NotoSans"), qPrintable(font));
                QVERIFY2(font.contains(" yes "), qPrintable(font));
            }
        }
        // The pictures go to the artifacts directory and not to the output folder, so init() does
        // not delete them.
        const QString picture = QDir(TestInstallation::artifactsDirectory()).filePath("quote-page1");
        run("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", path, picture});
        // A landscape A4 page is 11,69 inches wide, about 935 pixels at 80 dpi; in portrait it
        // would be some 660 and fail here. With -singlefile the picture gets no page number in its
        // name, so the path is known.
        QVERIFY(QImage(picture + ".png").width() > 800);
        // The page of the 2,000-character title, for a look at a tall row.
        run("pdftoppm", {"-png", "-r", "80", "-f", "2", "-l", "2", "-singlefile", path,
                         QDir(TestInstallation::artifactsDirectory()).filePath("quote-page2")});
    }

    // Texts that look like formulas stay texts in the workbook: the buyer's spreadsheet never runs them.
    void formulaLikeTextsStayTexts() {
        // Two different ways into the sheet are tried: a product title from the specification and,
        // below, the customer's name from the form.
        writeBasket({{123456, 1, QStringLiteral("=HYPERLINK(\"http://example.com\",\"x\")"), 100, 0.1, 0.1}});
        QVariantMap values = form(0, false, "xlsx");
        values.insert("customer", QStringLiteral("=1+2"));
        QuoteMaker maker;
        QVERIFY(maker.make(values, outPath("f.xlsx"))["ok"].toBool());
        int found = 0;
        for (const QJsonValue &row : readWorkbook(outPath("f.xlsx"))["rows"].toArray()) {
            for (const QJsonValue &cell : row.toArray()) {
                const QString text = cell.toObject()["value"].toString();
                if (text.contains(QLatin1String("HYPERLINK")) || text.contains(QLatin1String("=1+2"))) {
                    // The formula has to be an explicit null in the JSON. If the script left the
                    // key out, the value would be undefined, for which isNull() is false.
                    QVERIFY2(cell.toObject()["formula"].isNull(), qPrintable(text));
                    ++found;
                }
            }
        }
        // Both texts must really be found, each in one cell; otherwise the loop could pass without
        // having checked anything.
        QCOMPARE(found, 2);
    }

    // Amounts wider than their cells are printed whole on one line, never wrapped away.
    void largeAmountsAreWhole() {
        // 987654321 kopecks are 9 876 543,21 roubles, and 12,345 pieces cost 121 925 925 927,45, a
        // number of twelve digits before the comma.
        writeBasket({{123456, 12345, QStringLiteral("Трансформатор"), 987654321, 1.0, 0.1}});
        QuoteMaker maker;
        QVERIFY(maker.make(form(0, false, "pdf"), outPath("big.pdf"))["ok"].toBool());
        const QString text = pdfText(outPath("big.pdf")).simplified();
        for (const char *amount :
             {"12 345", "9 876 543,21", "121 925 925 927,45", "Итого без НДС: 121 925 925 927,45"}) {
            QVERIFY2(text.contains(QString::fromUtf8(amount)), amount);
        }
    }

    // Many lines: every page repeats the table header and carries its number; the workbook holds
    // every line.
    void fiveThousandLines() {
        // With 5,000 generated lines, 52 have the long title and 100 have no price, so rows of
        // very different heights meet the page breaks.
        writeBasket(manyRows(5000));
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(0, true), outPath("big.xlsx"));
        QVERIFY2(result["ok"].toBool(), qPrintable(result["message"].toString()));
        // The default format is "both": the PDF takes its name from the chosen workbook.
        QCOMPARE(filesIn(m_out.path()), (QStringList{"big.pdf", "big.xlsx"}));
        const int pages = pdfPages(outPath("big.pdf"));
        QVERIFY2(pages > 50, qPrintable(QString::number(pages)));
        // The last page may hold the totals alone, without the table.
        for (int page : {2, pages / 2, pages - 1}) {
            const QString text = pdfText(outPath("big.pdf"), page);
            QVERIFY2(text.contains("Наименование"), qPrintable(QString::number(page)));
            QVERIFY(text.contains(QStringLiteral("Страница %1 из %2").arg(page).arg(pages)));
        }
        QVERIFY(pdfText(outPath("big.pdf"), pages).contains("Итого с НДС"));
        const QJsonObject book = readWorkbook(outPath("big.xlsx"));
        int lines = 0;
        // A row counts as a line when its article cell holds a number of at least 100000. The
        // header's article cell is a text and is not counted.
        for (const QJsonValue &row : book["rows"].toArray()) {
            const QJsonValue article = row.toArray().at(1).toObject()["value"];
            lines += article.isDouble() && article.toDouble() >= 100000 ? 1 : 0;
        }
        QCOMPARE(lines, 5000);
    }

    // No row is cut by a page break: each page's rows fit its body below the headers, the rows
    // run on from page to page, and the totals fit where they are put.
    void pageBreaks() {
        // The quote is filled by hand and laid out directly, without the stored specification or
        // any file, so that the page arithmetic can be compared with the layout's own
        // measurements.
        Quote quote;
        quote.customer = QStringLiteral("Заказчик");
        quote.date = QDate(2026, 12, 21);
        for (const Row &row : manyRows(400)) {
            QuoteLine line;
            line.article = row.article;
            line.title = row.title;
            line.quantity = row.quantity;
            // For a null price toLongLong() gives 0, so the flag and not the amount tells a price
            // on request.
            line.hasPrice = !row.price.isNull();
            line.priceKopecks = row.price.toLongLong();
            quote.lines.append(line);
        }
        // The writer is needed only as the device whose resolution and page size the text is
        // measured for; what it writes stays in memory.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Heights are in device pixels. Landscape A4 is 210 mm high, and less the margins of 12
        // and 10 mm it leaves 188 mm, about 2,220 pixels at 300 dpi, to divide between the rows
        // and the other blocks.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 10),
                                         QPageLayout::Millimeter));
        QFont regular(QuotePdf::fontFamily());
        regular.setPointSizeF(8.5);
        QFont bold = regular;
        bold.setBold(true);
        const QuotePdfLayout layout(quote, &writer, regular, bold);
        QVERIFY(layout.pages().size() > 5);
        // The row that the next page has to start with. Comparing it with firstRow rules out both
        // a skipped and a repeated row, and after the loop it must have reached all 400.
        int next = 0;
        for (const QuotePdfLayout::Page &page : layout.pages()) {
            QCOMPARE(page.firstRow, next);
            // Only what the page really shows is added up: the opening block where the page has
            // it, the table header where there are rows. A page that holds just the totals needs
            // no table header.
            double used = (page.headerBlock ? layout.headerBlockHeight() : 0) +
                          (page.rowCount > 0 ? layout.tableHeaderHeight() : 0);
            for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
                used += layout.rowHeight(row);
            }
            used += page.totals ? layout.totalsHeight() : 0;
            QVERIFY2(used <= layout.bodyHeight(), qPrintable(QString("%1 > %2").arg(used).arg(layout.bodyHeight())));
            next += page.rowCount;
        }
        QCOMPARE(next, 400);
        QVERIFY(layout.pages().last().totals);
        // The 2,000-character title is shown whole: the layout gives it all the lines it takes in
        // the font it is set in, and its row the height of those lines.
        const QFont titleFont = layout.titleFont(0);
        // Row 0 has the long title, as manyRows() gives it to every index divisible by 97.
        QVERIFY(layout.titleLines(0) > 10);
        // The lines are counted again for the width left to the text, which is the title column
        // less the padding on both sides. A count for the full column width would come out too
        // small and cut off the end of the title.
        QCOMPARE(layout.titleLines(0), QuotePdfLayout::lineCount(kLongTitle, titleFont, &writer,
                                                                 layout.columnWidth(3) - 2 * layout.cellPadding()));
        // The title is the tallest cell of its row, so the row is its lines times the line spacing
        // plus the padding above and below.
        QCOMPARE(layout.rowHeight(0),
                 layout.titleLines(0) * QFontMetricsF(titleFont, &writer).lineSpacing() + 2 * layout.cellPadding());
    }

    // The total in words with the Russian forms of roubles, kopecks, thousands and millions.
    void amountInWords_data() {
        QTest::addColumn<double>("roubles");
        QTest::addColumn<QString>("words");
        // Roubles are spelt out, even when there are none, while kopecks stay as two digits with
        // only their noun declined.
        QTest::newRow("zero") << 0.0 << "ноль рублей 00 копеек";
        QTest::newRow("one kopeck") << 0.01 << "ноль рублей 01 копейка";
        QTest::newRow("one") << 1.0 << "один рубль 00 копеек";
        QTest::newRow("two, two kopecks") << 2.02 << "два рубля 02 копейки";
        QTest::newRow("five") << 5.0 << "пять рублей 00 копеек";
        // Numbers from 11 to 14 take the plural form although they end in 1 to 4: "одиннадцать
        // рублей", "14 копеек", but "двадцать один рубль" in the next row.
        QTest::newRow("eleven to fourteen are many") << 11.14 << "одиннадцать рублей 14 копеек";
        QTest::newRow("twenty-one") << 21.21 << "двадцать один рубль 21 копейка";
        QTest::newRow("one hundred twelve") << 112.5 << "сто двенадцать рублей 50 копеек";
        // "Тысяча" is feminine and "рубль" masculine, so the same digit has two forms: 2002 is
        // "две тысячи два рубля".
        QTest::newRow("one thousand") << 1000.0 << "одна тысяча рублей 00 копеек";
        QTest::newRow("two thousand two") << 2002.0 << "две тысячи два рубля 00 копеек";
        QTest::newRow("five thousand") << 5000.0 << "пять тысяч рублей 00 копеек";
        QTest::newRow("eleven thousand") << 11000.0 << "одиннадцать тысяч рублей 00 копеек";
        QTest::newRow("twenty-one thousand") << 21001.0 << "двадцать одна тысяча один рубль 00 копеек";
        QTest::newRow("the issue's amount")
            << 136564.16 << "сто тридцать шесть тысяч пятьсот шестьдесят четыре рубля 16 копеек";
        QTest::newRow("one million") << 1000000.0 << "один миллион рублей 00 копеек";
        QTest::newRow("two million one") << 2000001.0 << "два миллиона один рубль 00 копеек";
        // A group of three zeros is left out entirely: 5 000 300 has no word for thousands.
        QTest::newRow("five million, thousands skipped") << 5000300.0 << "пять миллионов триста рублей 00 копеек";
        // In kopecks this is 123 456 789 099, more than a 32-bit integer can hold.
        QTest::newRow("billions") << 1234567890.99
                                  << "один миллиард двести тридцать четыре миллиона пятьсот шестьдесят семь тысяч "
                                     "восемьсот девяносто рублей 99 копеек";
        // The amount is rounded as a whole before it is split. 10,995 becomes 11,00, so the carry
        // reaches the roubles; rounding the kopecks alone would leave "десять".
        QTest::newRow("kopecks rounded, not cut") << 10.995 << "одиннадцать рублей 00 копеек";
    }

    void amountInWords() {
        QFETCH(double, roubles);
        QFETCH(QString, words);
        QCOMPARE(QuoteTexts::roublesInWords(roubles), words);
    }

    // Which discount a line gets: its own, else the customer's closest condition, else the general one.
    void discountChoice_data() {
        QTest::addColumn<int>("brand");
        QTest::addColumn<QList<qlonglong>>("categories");  // the line's group, then up the tree
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QVariant>("own");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("source");  // Quote::DiscountSource
        const int general = int(Quote::DiscountSource::General);
        const int customer = int(Quote::DiscountSource::Customer);
        const int own = int(Quote::DiscountSource::Own);
        // A category path starts with the line's own group and goes up the tree, so group 111 lies
        // in 11, which lies in 10.
        const QList<qlonglong> breaker{111, 11, 10};
        QTest::newRow("the brand's condition")
            << 1 << QList<qlonglong>{41, 40} << false << QVariant() << 5.0 << customer;
        // The line fits both the brand's 5 % and the 12 % of category 11, one step up. The
        // category wins, whichever condition comes first in the list.
        QTest::newRow("a category above beats the brand") << 1 << breaker << false << QVariant() << 12.0 << customer;
        // Category 112 has 20 % and its parent 11 has 12 %; the line's own group is nearer.
        QTest::newRow("a nearer category beats one above")
            << 3 << QList<qlonglong>{112, 11, 10} << false << QVariant() << 20.0 << customer;
        // Two conditions name category 20, one for any brand with 6 % and one for brand 3 with 7
        // %. At the same distance the one that also names the brand wins.
        QTest::newRow("brand and category beat the category alone")
            << 3 << QList<qlonglong>{211, 21, 20} << false << QVariant() << 7.0 << customer;
        // Brand 3 has a condition only together with category 20, which is not in this path, so
        // the general 2 % remains.
        QTest::newRow("no condition names it")
            << 3 << QList<qlonglong>{31, 30} << false << QVariant() << 2.0 << general;
        // An own discount of 0 is a valid value, different from having none: it switches off the
        // 12 % that the category would give.
        QTest::newRow("the line's own beats every condition") << 1 << breaker << false << QVariant(0.0) << 0.0 << own;
        QTest::newRow("a markup of its own") << 1 << breaker << false << QVariant(-3.5) << -3.5 << own;
        // A line outside the catalogue has neither brand nor categories, so the customer's
        // conditions pass it by.
        QTest::newRow("outside the catalogue: no condition")
            << 0 << QList<qlonglong>{} << true << QVariant() << 2.0 << general;
    }

    void discountChoice() {
        QFETCH(int, brand);
        QFETCH(QList<qlonglong>, categories);
        QFETCH(bool, outside);
        QFETCH(QVariant, own);
        QFETCH(double, percent);
        QFETCH(int, source);
        Quote quote;
        // The general 2 % is equal to none of the conditions' percentages, so a wrong choice
        // always shows in the result.
        quote.discountPercent = 2;
        // Each condition is brand, category, percent, and 0 stands for any brand or any category.
        quote.conditions = {{1, 0, 5}, {0, 11, 12}, {0, 112, 20}, {0, 20, 6}, {3, 20, 7}, {0, 0, 1}};
        quote.conditions.removeLast();  // a condition on everything would name every line
        QuoteLine line;
        line.brandId = brand;
        line.categoryPath = QVector<qlonglong>(categories.begin(), categories.end());
        line.outsideCatalogue = outside;
        line.hasOwnDiscount = own.isValid();
        // An invalid QVariant converts to 0, which has no effect because hasOwnDiscount is false
        // then.
        line.ownDiscount = own.toDouble();
        Quote::DiscountSource found = Quote::DiscountSource::General;
        QCOMPARE(quote.discountFor(line, &found), percent);
        QCOMPARE(int(found), source);
    }

    // The quote as a buyer's accounts department reads it: numbered, with the seller's requisites,
    // the customer's conditions and a line's own discount applied, the lines outside the catalogue
    // in the table and the totals, the total in words and the signature block; the workbook read
    // by openpyxl and recalculated by LibreOffice (also after the buyer changes a quantity), the
    // PDF read by pdftotext and its first page rendered.
    void buyersReading() {
        // The same articles, quantities and prices as in mainRows(), but with a short last title:
        // the quote has to fit one page, which a 2,000-character title would not allow.
        writeBasket({{123456, 4, QStringLiteral("Выключатель автоматический ВА-101 1P C16"), 38900, 0.115, 0.00018},
                     {123459, 2, QStringLiteral("Выключатель автоматический ВА-101 3P C16"), 129000, 0.345, 0.00054},
                     {890123, 4, QStringLiteral("Светильник светодиодный ДПО-36 Вт"), QVariant(), 1.1, 0.009},
                     {777001, 1, QStringLiteral("Кабельный ввод PG-16"), 999, 0.2, 0.001}});
        // Each free line is a name, a unit, a quantity and a price in kopecks, so 1500000 is 15
        // 000,00.
        QVERIFY(SpecificationStore().setFreeLines(
            0, {{QStringLiteral("Монтаж щита"), QStringLiteral("усл."), 1, 1500000},
                {QStringLiteral("Кабель ВВГнг-LS 3×2,5 (другой производитель)"), QStringLiteral("м"), 100, 8550},
                {QStringLiteral("Доставка"), QStringLiteral("рейс"), 1, 250000}}));
        CustomerStore customers;
        // The conditions give 5 % on brand 1 and 12 % on category 11. The returned id ties the
        // form to this record below, and the record's ИНН is then expected in both documents.
        const qint64 customer = customers.save({0,
                                                QStringLiteral("ООО «Заказчик» и партнёры"),
                                                QStringLiteral("7812345678"),
                                                QStringLiteral("Иванов, +7 921 000-00-00"),
                                                {{1, 0, QString(), 5}, {0, 11, QStringLiteral("Автоматические"), 12}}});
        QVERIFY2(customer > 0, qPrintable(customers.lastError()));
        const QString signature = outPath("signature.png");
        const QString stamp = outPath("stamp.png");
        // The two inks are far apart in colour, so pixelsNear() cannot take the stamp for the
        // signature.
        const QColor signatureInk(0x10, 0x20, 0xA0);
        const QColor stampInk(0x20, 0xA0, 0x40);
        for (const auto &picture : {qMakePair(signature, pictureFile(signatureInk, 300, 100)),
                                    qMakePair(stamp, pictureFile(stampInk, 200, 200))}) {
            // The file is closed when it goes out of scope at the end of each pass, so the picture
            // is complete on disk before the quote reads it.
            QFile file(picture.first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(picture.second);
        }
        DealerDetails dealer;
        dealer.setInn("7801234567");
        dealer.setKpp("780101001");
        dealer.setOgrn("1027800000001");
        dealer.setAccount("40702810000000000001");
        dealer.setBank(QStringLiteral("ПАО «Банк»"));
        dealer.setBik("044030001");
        dealer.setCorrespondentAccount("30101810000000000001");
        dealer.setSignerName(QStringLiteral("Петров П. П."));
        dealer.setSignerPosition(QStringLiteral("Директор"));
        dealer.setSignatureFile(signature);
        dealer.setStampFile(stamp);
        dealer.setNumberPrefix(QStringLiteral("КП-"));
        // With the prefix set above, the next quote is "КП-41".
        dealer.setNextNumber(41);

        QVariantMap values = form(2, false, "both");
        values.insert("customerId", customer);
        // Own discounts are text as typed, keyed by "a" and the article or by "f" and the index of
        // the free line from 0. "f0" with "0" takes the general 2 % off the installation work.
        values.insert("lineDiscounts", QVariantMap{{"a123459", "15"}, {"f0", "0"}});
        QuoteMaker maker;
        // The preview comes before the files and must show the same number, as looking at a quote
        // uses none up.
        const QVariantMap preview = maker.preview(values);
        QVERIFY2(preview["ok"].toBool(), qPrintable(preview["message"].toString()));
        QCOMPARE(preview["number"].toString(), QStringLiteral("КП-41"));
        const QVariantMap result = maker.make(values, outPath("КП-41.xlsx"));
        // The details are cleared as soon as the files exist and before the results are checked,
        // since a failing check leaves the test at once and would pass the requisites on to the
        // next one.
        clearDealerRequisites();
        QVERIFY2(result["ok"].toBool(), qPrintable(result["message"].toString()));
        QCOMPARE(result["number"].toString(), QStringLiteral("КП-41"));

        // Per line: discount %, discounted price, sum; the preview shows what the files hold.
        struct Expected {
            // One table row as the preview shows it, in texts formatted for the reader. An empty
            // sum stands for a price on request.
            QString article;
            QString discount;
            QString source;
            QString sum;
        };
        // Worked by hand: 389,00 less 12 % is 342,32, times 4 is 1 369,28; 1290,00 less 15 % is 1
        // 096,50, times 2 is 2 193,00; 9,99 less 2 % is 9,79; 85,50 less 2 % is 83,79, times 100
        // is 8 379,00. The first line gets the category's 12 % and not the brand's 5 %, and
        // 777001, unknown to the catalogue, gets the general discount.
        const QList<Expected> lines = {
            {"123456", "12", "customer", "1 369,28"},    {"123459", "15", "own", "2 193,00"},
            {"890123", "5", "customer", QString()},      {"777001", "2", "general", "9,79"},
            {"вне каталога", "0", "own", "15 000,00"},   {"вне каталога", "2", "general", "8 379,00"},
            {"вне каталога", "2", "general", "2 450,00"}};
        const QVariantList shown = preview["lines"].toList();
        QCOMPARE(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QVariantMap line = shown.at(i).toMap();
            QCOMPARE(line["article"].toString(), lines.at(i).article);
            QCOMPARE(line["discount"].toString(), lines.at(i).discount);
            QCOMPARE(line["discountSource"].toString(), lines.at(i).source);
            QCOMPARE(line["sum"].toString(), lines.at(i).sum);
        }
        // The six sums make 29 401,07; VAT on it is 5 880,21 and the total 35 281,28. The same
        // string is looked for in the preview, the workbook and the PDF.
        const QString words = QStringLiteral(
            "Итого: 35 281,28 руб. (тридцать пять тысяч двести восемьдесят один рубль 28 копеек), в т. ч. НДС 20 % "
            "5 880,21 руб.");
        QCOMPARE(preview["totals"].toMap()["words"].toString(), words);
        QCOMPARE(preview["totals"].toMap()["withoutVat"].toString(), QStringLiteral("29 401,07"));

        // The workbook, by openpyxl.
        const QJsonObject book = readWorkbook(outPath("КП-41.xlsx"));
        const QJsonArray rows = book["rows"].toArray();
        auto value = [&](int row, int column) { return rows.at(row).toArray().at(column).toObject().value("value"); };
        QStringList texts;
        int header = -1;
        for (int r = 0; r < rows.size(); ++r) {
            // The first column has the texts above and below the table, the fourth the product
            // names. Below, contains() compares whole cells, so each expected text has to be the
            // full contents of one of them.
            texts << value(r, 0).toString() << value(r, 3).toString();
            if (header < 0 && value(r, 0).toString() == QStringLiteral("№")) {
                header = r;
            }
        }
        const QString today = QDate::currentDate().toString("dd.MM.yyyy");
        for (const QString &expected :
             {"Коммерческое предложение № КП-41 от " + today,
              QStringLiteral("ИНН 7801234567, КПП 780101001, ОГРН 1027800000001"),
              QStringLiteral("Банковские реквизиты: р/с 40702810000000000001, ПАО «Банк», БИК 044030001, к/с "
                             "30101810000000000001"),
              QStringLiteral("Заказчик: ООО «Заказчик» и партнёры, ИНН 7812345678"), words,
              QStringLiteral("Директор ____________________ Петров П. П.")}) {
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        }
        QVERIFY(header > 0);
        // The third entry belongs to the line without a price. The openpyxl loop skips it, while
        // the LibreOffice loop compares it with the 0 that at() returns for a cell without a
        // number.
        const double sums[] = {1369.28, 2193.00, 0, 9.79, 15000.00, 8379.00, 2450.00};
        const double discounts[] = {12, 15, 5, 2, 0, 2, 2};
        for (int i = 0; i < lines.size(); ++i) {
            if (i == 2) {
                continue;  // price on request
            }
            QCOMPARE(value(header + 1 + i, 7).toDouble(), discounts[i]);
            QCOMPARE(value(header + 1 + i, 9).toDouble(), sums[i]);
        }
        // The signature and the stamp are pictures in the sheet.
        QCOMPARE(run("unzip", {"-Z1", outPath("КП-41.xlsx")}).split('\n').filter(QStringLiteral("xl/media/")).size(),
                 2);
        // The fifth table row is the first free line. The workbook leaves its article empty and
        // puts the mark in the bar code column, whereas the preview shows that mark as the
        // article.
        QCOMPARE(value(header + 5, 2).toString(), QStringLiteral("вне каталога"));
        QVERIFY(value(header + 5, 1).toString().isEmpty());
        QCOMPARE(value(header + 5, 3).toString(), QStringLiteral("Монтаж щита"));

        // LibreOffice recalculating on load: the same sums and totals; then a quantity changed by
        // the buyer, and the line and the totals follow.
        const int first = header + 2;  // the first line's spreadsheet row
        // The totals begin two rows below this one: without VAT, VAT, with VAT.
        const int last = first + lines.size() - 1;
        // Builds a cell name such as "J12" and reads its number; a cell that is missing or holds a
        // text gives 0.
        auto at = [](const QJsonObject &cells, char column, int row) {
            return cells.value(QString(QLatin1Char(column)) + QString::number(row)).toDouble();
        };
        const QJsonObject computed = recalculated(outPath("КП-41.xlsx"));
        QVERIFY2(!computed.isEmpty(), "LibreOffice did not read the workbook (scripts/install-deps --tests)");
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(at(computed, 'J', first + i), sums[i]);
        }
        QCOMPARE(at(computed, 'J', last + 2), 29401.07);
        QCOMPARE(at(computed, 'J', last + 3), 5880.21);
        QCOMPARE(at(computed, 'J', last + 4), 35281.28);
        // Column F is the quantity. Ten pieces at 342,32 are 3 423,20, so the total without VAT
        // rises from 29 401,07 by 2 053,92 to 31 454,99, and with 6 291,00 VAT it is 37 745,99.
        // This shows that the totals are live formulas and not stored numbers.
        const QJsonObject changed = recalculated(outPath("КП-41.xlsx"), {QStringLiteral("F%1=10").arg(first)});
        QCOMPARE(at(changed, 'J', first), 3423.20);
        QCOMPARE(at(changed, 'J', last + 2), 31454.99);
        QCOMPARE(at(changed, 'J', last + 4), 37745.99);

        // The PDF, by pdftotext, and its first page as a picture.
        const QString pdf = outPath("КП-41.pdf");
        const QString text = pdfText(pdf).simplified();
        for (const QString &expected :
             {"Коммерческое предложение № КП-41 от " + today,
              QStringLiteral("ИНН 7801234567, КПП 780101001, ОГРН 1027800000001"),
              QStringLiteral("БИК 044030001, к/с 30101810000000000001"), QStringLiteral("ИНН 7812345678"),
              QStringLiteral("вне каталога"), QStringLiteral("Монтаж щита"), QStringLiteral("15 000,00"),
              QStringLiteral("1 369,28"), QStringLiteral("Итого без НДС: 29 401,07"), words,
              QStringLiteral("Директор ____________________ Петров П. П."), QStringLiteral("М. П.")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        // Seven lines, the requisites, the totals and the signature block fit one A4 page (the
        // README's picture of the quote is this page).
        const QString picture = QDir(TestInstallation::artifactsDirectory()).filePath("quote-buyer-page1");
        QCOMPARE(pdfPages(pdf), 1);
        run("pdftoppm", {"-png", "-r", "110", "-f", "1", "-l", "1", "-singlefile", pdf, picture});
        const QImage page(picture + ".png");
        // At 110 dpi landscape A4 is about 1,286 pixels wide.
        QVERIFY(page.width() > 1000);
        // The limits are far below the area of the pictures: they tell a drawn picture from a few
        // stray pixels and do not fix its size.
        QVERIFY2(pixelsNear(page, stampInk) > 500, "the stamp is on the page");
        QVERIFY2(pixelsNear(page, signatureInk) > 200, "the signature is on the page");
    }

    // The number is the prefix and the next number, taken only when a file is written, and read
    // afresh from app.ini by the next start.
    void numbering() {
        {
            // The object lives in a block of its own, so the checks below see only what was saved.
            DealerDetails dealer;
            dealer.setNumberPrefix(QStringLiteral("НЭ/"));
            dealer.setNextNumber(7);
            dealer.setNextNumber(0);  // refused: numbers start at 1
            QCOMPARE(dealer.nextNumber(), 7);
        }
        QuoteMaker maker;
        QCOMPARE(maker.upcomingNumber(), QStringLiteral("НЭ/7"));
        // Three ways of not writing a quote follow: a preview, a form refused for its discount,
        // and a folder that cannot be created because a file has its name. None of them may use up
        // number 7.
        QVERIFY(maker.preview(form(0, false))["ok"].toBool());
        QVERIFY(!maker.make(form(150, false), outPath("refused.xlsx"))["ok"].toBool());
        QFile blocker(outPath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!maker.make(form(0, false), outPath("not-a-folder/КП.xlsx"))["ok"].toBool());
        QCOMPARE(DealerDetails().nextNumber(), 7);  // a preview or a failed save takes none
        // Two quotes from the same maker take 7 and 8, so the number is fetched for each quote and
        // not kept from when the maker was created.
        QCOMPARE(maker.make(form(0, false, "xlsx"), outPath("a.xlsx"))["number"].toString(), QStringLiteral("НЭ/7"));
        QCOMPARE(maker.make(form(0, false, "pdf"), outPath("b.pdf"))["number"].toString(), QStringLiteral("НЭ/8"));
        // The next start reads the file again.
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("dealer/nextNumber").toInt(), 9);
        QCOMPARE(DealerDetails().nextNumber(), 9);
        QVERIFY(pdfText(outPath("b.pdf")).contains(QStringLiteral("№ НЭ/8 от")));
        // The prefix is stored in app.ini, so it is emptied again for the tests that follow.
        DealerDetails().setNumberPrefix(QString());
    }

    // "Печать" paints the written quote for the printer the system's dialog gives; "Отправить по
    // почте" attaches its PDF to a new mail, or, without a mail program, shows it in its folder.
    void printAndMail() {
        // Takes the place of the system's desktop, so that printing and mailing are recorded as
        // requests and no dialog or mail program opens.
        DesktopCapture desktop;
        desktop.install();
        QuoteMaker maker;
        // A maker that has written no quote yet has nothing to print or mail, and it must refuse
        // without reaching the desktop at all.
        QVERIFY(!maker.print()["ok"].toBool());
        QVERIFY(!maker.mail()["ok"].toBool());
        QVERIFY(desktop.requests().isEmpty());
        const QString folder = QDir(dataDirectory()).filePath("Documents");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath("КП печать.xlsx");
        const QVariantMap made = maker.make(form(0, false, "both"), path);
        QVERIFY(made["ok"].toBool());
        // This title is used three times: as the name of the print job, inside the printed pages
        // and as the subject of the mail.
        const QString title = QStringLiteral("Коммерческое предложение № %1 от %2")
                                  .arg(made["number"].toString(), QDate::currentDate().toString("dd.MM.yyyy"));

        QVariantMap printed = maker.print();
        QVERIFY2(printed["ok"].toBool(), qPrintable(printed["message"].toString()));
        QCOMPARE(desktop.requests(), QStringList{"print " + title});
        QVERIFY(pdfText(desktop.printedFile()).simplified().contains(title));
        // Printing must break the pages as the saved PDF does.
        QCOMPARE(pdfPages(desktop.printedFile()), pdfPages(QDir(folder).filePath("КП печать.pdf")));

        QVariantMap mailed = maker.mail();
        QVERIFY(mailed["ok"].toBool());
        // The PDF is attached although the workbook's path was the one chosen.
        QCOMPARE(desktop.requests().last(), "mail " + QDir(folder).filePath("КП печать.pdf") + "\t" + title);
        QVERIFY(mailed["message"].toString().startsWith(QStringLiteral("Открыта почтовая программа")));
        QCOMPARE(desktop.count(), 0);

        // From here on the desktop turns the mail down. The call still succeeds, but by showing
        // the folder, and its message has to say so.
        desktop.setProperty("refuseMail", true);
        mailed = maker.mail();
        QVERIFY(mailed["ok"].toBool());
        QVERIFY2(mailed["message"].toString().contains(QStringLiteral("показан в папке")),
                 qPrintable(mailed["message"].toString()));
        QCOMPARE(desktop.lastUrl(), QString::fromUtf8(QUrl::fromLocalFile(folder).toEncoded()));

        // A file gone since it was written is neither mailed nor shown.
        QVERIFY(QFile::remove(QDir(folder).filePath("КП печать.pdf")));
        QVERIFY(!maker.mail()["ok"].toBool());
    }

    void refused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("discount over 100") << "discount" << QVariant(150) << "от −100 до 100";
        // The value is a text with a decimal comma: it must be understood as −100,5 and then
        // refused for its size, just outside the limit.
        QTest::newRow("markup over 100") << "discount" << QVariant("-100,5") << "от −100 до 100";
        QTest::newRow("discount not a number") << "discount" << QVariant("пять") << "от −100 до 100";
        // Spaces alone are no name.
        QTest::newRow("no customer") << "customer" << QVariant("   ") << "Укажите заказчика";
        // One character over the limit of 2,000.
        QTest::newRow("customer too long") << "customer" << QVariant(QString(2001, QChar(0x0416))) << "длиннее 2000";
        QTest::newRow("validity 0 days") << "validDays" << QVariant(0) << "от 1 до 365";
        // A number followed by a word is refused as a whole; its leading digits are not taken as
        // the answer.
        QTest::newRow("validity not a number") << "validDays" << QVariant("10 дней") << "от 1 до 365";
        QTest::newRow("unknown format") << "format" << QVariant("doc") << "Выберите формат";
    }

    void refused() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        QVariantMap values = form(0, false);
        values.insert(key, value);
        QuoteMaker maker;
        // check() and make() must agree: the form can show the message early, and saving refuses
        // for the same reason without writing a file.
        QVERIFY(maker.check(values).contains(message));
        const QVariantMap result = maker.make(values, outPath("x.xlsx"));
        QVERIFY(!result["ok"].toBool());
        QVERIFY(result["message"].toString().contains(message));
        QVERIFY(filesIn(m_out.path()).isEmpty());
    }

    void percentsAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("percent");
        QTest::newRow("comma") << "2,5" << 2.5;
        // The typographic minus, U+2212, is accepted like the hyphen on the keyboard.
        QTest::newRow("minus sign") << "−10" << -10.0;
        QTest::newRow("hyphen") << "-7.5" << -7.5;
        QTest::newRow("empty is none") << "" << 0.0;
    }

    void percentsAsTyped() {
        QFETCH(QString, typed);
        QFETCH(double, percent);
        // Starts from a value that no row expects, so the empty text passes only if the function
        // really writes 0.
        double parsed = 99;
        QVERIFY(QuoteMaker::parsePercent(typed, &parsed));
        QCOMPARE(parsed, percent);
    }

    // The specification's lines as the quote reads them, with the bar codes of the catalogue.
    void readsTheSpecification() {
        // Each line lacks something else: the first its volume, the second its price and weight,
        // and the third has a price of 0 and an article without a bar code in the catalogue.
        writeBasket({{123456, 2, QStringLiteral("Выключатель"), 38900, 0.115, QVariant()},
                     {890123, 1, QStringLiteral("Без цены"), QVariant(), QVariant(), 0.009},
                     {555, 3, QStringLiteral("Цена 0"), 0, 1.0, 0.5}});
        QuoteSource source;
        QVector<QuoteLine> lines;
        QVERIFY(source.readLines(lines));
        // Bar codes are not part of the stored lines; this second step looks them up in the
        // catalogue by article and leaves the others empty.
        QuoteSource::addBarcodes(lines);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).barcode, QStringLiteral("4607001234562"));
        QVERIFY(lines.at(0).hasPrice);
        QCOMPARE(lines.at(0).priceKopecks, 38900LL);
        QCOMPARE(lines.at(0).volume, 0.0);
        QCOMPARE(lines.at(1).barcode, QStringLiteral("4607008901238"));
        QVERIFY(!lines.at(1).hasPrice);
        QCOMPARE(lines.at(1).weight, 0.0);
        QVERIFY2(!lines.at(2).hasPrice, "a price of 0 is a price on request");
        QVERIFY(lines.at(2).barcode.isEmpty());
    }

    void emptySpecificationIsRefused() {
        writeBasket({});
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(0, false), outPath("x.xlsx"));
        QVERIFY(!result["ok"].toBool());
        QVERIFY(result["message"].toString().contains("Спецификация пуста"));
        QVERIFY(filesIn(m_out.path()).isEmpty());
    }

    // A folder that cannot be written (here: its parent is a file): a message, and an existing
    // quote of the same name elsewhere is untouched.
    void unwritableFolder() {
        // A plain file has the name the folder would need, so the folder can be neither opened nor
        // created, whatever rights the test runs with.
        QFile blocker(outPath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(0, false), outPath("not-a-folder/КП.xlsx"));
        QVERIFY(!result["ok"].toBool());
        QVERIFY2(result["message"].toString().startsWith("Не удалось сохранить «КП.xlsx» в папку"),
                 qPrintable(result["message"].toString()));
        // Nothing but the blocking file may be left, no temporary file included.
        QCOMPARE(filesIn(m_out.path()), QStringList{"not-a-folder"});
    }

    // Saving again over an existing quote replaces it whole, and leaves no temporary file.
    void replacesAnExistingFile() {
        // The old file is not a PDF, so the page count at the end can only come from the new one.
        QFile old(outPath("КП.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        QuoteMaker maker;
        // Names the files that saving would also replace besides the one the user picked. Choosing
        // КП.xlsx with "both" writes КП.pdf as well, and that one exists; the chosen file itself
        // is never in the list, as the next check shows.
        QCOMPARE(maker.otherExistingFiles(outPath("КП.xlsx"), "both"), QStringList{outPath("КП.pdf")});
        QVERIFY(maker.otherExistingFiles(outPath("КП.pdf"), "both").isEmpty());
        const QVariantMap result = maker.make(form(0, false), outPath("КП.xlsx"));
        QVERIFY(result["ok"].toBool());
        QCOMPARE(filesIn(m_out.path()), (QStringList{"КП.pdf", "КП.xlsx"}));
        QVERIFY(pdfPages(outPath("КП.pdf")) >= 1);
    }

    void logos_data() {
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<bool>("warned");
        QByteArray png;
        {
            QImage image(120, 40, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        QTest::newRow("a PNG logo") << png << false;
        QTest::newRow("missing file") << QByteArray() << true;
        // Begins like a PNG but holds no image, so the file can be opened and only decoding it
        // fails.
        QTest::newRow("not a picture") << QByteArray("\x89PNG broken", 11) << true;
    }

    void logos() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, warned);
        const QString logo = outPath("logo.png");
        if (!contents.isEmpty()) {
            QFile file(logo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        setDealer(logo);
        QuoteMaker maker;
        const QVariantMap result = maker.make(form(0, false, "pdf"), outPath("КП.pdf"));
        // Restored before the checks, since a failing one ends the test here and would leave the
        // logo set for later quotes.
        setDealer(QString());
        QVERIFY(result["ok"].toBool());
        QVERIFY(QFileInfo(outPath("КП.pdf")).size() > 1000);
        // An unreadable logo never stops the quote: the file is saved without it, and the warning
        // appears in exactly the rows that expect one.
        QCOMPARE(result["message"].toString().contains("Логотип «logo.png» не удалось прочитать"), warned);
        QVERIFY(result["message"].toString().startsWith("Коммерческое предложение сохранено: КП.pdf"));
    }

    void proposedNames_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "ООО «Ромашка»"
                               << "КП ООО «Ромашка» 21.12.2026";
        // Each refused character becomes one underscore: the slash and the colon one each, and the
        // quote mark, asterisk and question mark after C three in a row. Spaces stay.
        QTest::newRow("characters files refuse") << "A/B: \"C\"*?"
                                                 << "КП A_B_ _C___ 21.12.2026";
        // Without a customer there is a single space between "КП" and the date.
        QTest::newRow("no customer") << ""
                                     << "КП 21.12.2026";
        // Only the dot at the end of the customer's name goes; those inside it stay.
        QTest::newRow("trailing dots") << "ИП Иванов И.И."
                                       << "КП ИП Иванов И.И 21.12.2026";
        // The customer's part is cut to 80 characters, while the date after it is always kept
        // whole.
        QTest::newRow("long") << QString(200, QChar(0x042F)) << "КП " + QString(80, QChar(0x042F)) + " 21.12.2026";
    }

    void proposedNames() {
        QFETCH(QString, customer);
        QFETCH(QString, name);
        QCOMPARE(QuoteFiles::proposedBaseName(customer, QDate(2026, 12, 21)), name);
    }

    void targetFiles_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("workbook") << "/d/КП.xlsx"
                                  << "xlsx" << QStringList{"/d/КП.xlsx"};
        // The format decides the extension, not the name the user typed.
        QTest::newRow("pdf named .xlsx") << "/d/КП.xlsx"
                                         << "pdf" << QStringList{"/d/КП.pdf"};
        // With both formats the workbook comes first, whichever extension was chosen.
        QTest::newRow("both from .pdf") << "/d/КП.pdf"
                                        << "both" << QStringList{"/d/КП.xlsx", "/d/КП.pdf"};
        // The ".2026" at the end belongs to the date. Only .xlsx and .pdf count as extensions to
        // replace, so here the new one is added after the full name.
        QTest::newRow("dots in the name") << "/d/КП 21.12.2026"
                                          << "both" << QStringList{"/d/КП 21.12.2026.xlsx", "/d/КП 21.12.2026.pdf"};
    }

    void targetFiles() {
        QFETCH(QString, chosen);
        QFETCH(QString, format);
        QFETCH(QStringList, files);
        QuoteFiles::Format parsed;
        QVERIFY(QuoteMaker::parseFormat(format, &parsed));
        QCOMPARE(QuoteFiles::targetFiles(chosen, parsed), files);
    }

    // The dealer's details have a group of their own in app.ini; the program's keys stay as they are.
    void dealerDetailsInAppIni() {
        {
            // The block ends the object's life, which writes the value to the file before
            // DealerDetails opens it.
            QSettings ini(Settings::filePath(), QSettings::IniFormat);
            ini.setValue("vat", true);
        }
        {
            DealerDetails dealer;
            QSignalSpy changed(&dealer, &DealerDetails::changed);
            QVERIFY(changed.isValid());
            // The name is stored trimmed. Setting the same name without the spaces is then no
            // change and must not send the signal again.
            dealer.setCompany(QStringLiteral("  ИП Петров  "));
            QCOMPARE(changed.count(), 1);
            dealer.setCompany(QStringLiteral("ИП Петров"));
            QCOMPARE(changed.count(), 1);
            dealer.setLogoFile(outPath("none.png"));
            QCOMPARE(dealer.logoProblem(), QStringLiteral("Файл логотипа не найден"));
        }
        QSettings ini(Settings::filePath(), QSettings::IniFormat);
        QCOMPARE(ini.value("dealer/company").toString(), QStringLiteral("ИП Петров"));
        QCOMPARE(ini.value("vat").toBool(), true);
        // A key of the program itself has to survive the dealer's changes.
        QVERIFY(!ini.value("dbHash").toString().isEmpty());
        {
            Settings settings;  // the program's own settings object rewrites its keys only
        }
        QCOMPARE(QSettings(Settings::filePath(), QSettings::IniFormat).value("dealer/company").toString(),
                 QStringLiteral("ИП Петров"));
        QCOMPARE(DealerDetails().company(), QStringLiteral("ИП Петров"));
        // Puts back the company that the other tests expect in their quotes.
        setDealer(QString());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's output for
// it has to be included at the end, after the class.
NEVK_TEST_GUI_MAIN(TestQuote)
#include "tst_quote.moc"
