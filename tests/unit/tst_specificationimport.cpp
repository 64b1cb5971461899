// Imports up to the preview, matched against the tiny catalogue: pasted lines, CSV and TSV in
// their usual encodings and delimiters, workbooks by openpyxl, and the bad input that must give
// a message and no lines.
#include "app/paths.h"
#include "basket/basketexport.h"
#include "basketfixture.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"
#include "testinstallation.h"
#include "workspace/delimitedtextreader.h"
#include "workspace/specifications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <zip.h>

namespace {

// Prefers the system interpreter by its absolute path, so that another python3 earlier in PATH is
// not picked. Where that path does not exist, the bare name leaves the search to QProcess.
QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Each preview line as "line: key state quantity" (with the article when found).
QStringList described(const QVariantMap &preview) {
    QStringList lines;
    for (const QVariant &v : preview.value(QStringLiteral("lines")).toList()) {
        const QVariantMap line = v.toMap();
        QString text = QStringLiteral("%1: %2 %3 %4")
                           .arg(line.value("number").toInt())
                           .arg(line.value("key").toString(), line.value("state").toString())
                           .arg(line.value("quantity").toLongLong());
        // The article is added only where it says more than the key: a line found by bar code
        // reads "1: 4607001234562 found 3 → 123456", one found by article just "1: 123456 found
        // 10".
        if (line.value("state") == QLatin1String("found") &&
            line.value("product_id").toString() != line.value("key").toString()) {
            text += " → " + line.value("product_id").toString();
        }
        lines.append(text);
    }
    return lines;
}

// The rows "Добавить" would put into the basket, as "article×quantity".
QStringList rowsToAdd(const QVariantMap &preview) {
    QStringList rows;
    for (const QVariant &v : preview.value(QStringLiteral("rows")).toList()) {
        rows.append(QStringLiteral("%1×%2")
                        .arg(v.toMap().value("product_id").toLongLong())
                        .arg(v.toMap().value("quantity").toLongLong()));
    }
    return rows;
}

// The tests expect this code to lead to article 123456 in the tiny catalogue;
// sharedBarcodeIsAmbiguous gives it to 123457 as well for a while.
const char *kBarcode123456 = "4607001234562";

// A workbook of a first sheet with this XML, as the reader needs it and no more.
bool writeWorkbook(const QString &path, const QByteArray &sheet) {
    int error = 0;
    // ZIP_TRUNCATE drops whatever an earlier file of this name held, so the archive has just the
    // two parts added below.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    // libzip reads a buffer source only when zip_close writes the archive, so the bytes must live
    // until then. This one is static, and `sheet` belongs to the caller for the whole call.
    static const QByteArray workbook = "<workbook><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>";
    const QList<QPair<const char *, const QByteArray *>> parts = {{"xl/workbook.xml", &workbook},
                                                                  {"xl/worksheets/sheet1.xml", &sheet}};
    for (const auto &part : parts) {
        // The last argument, 0, tells libzip not to free the buffer: the bytes stay the property
        // of their QByteArray.
        zip_source_t *source = zip_source_buffer(archive, part.second->constData(), part.second->size(), 0);
        // Once zip_file_add succeeds the archive owns the source, so it is freed by hand only on
        // the failure path. zip_discard then drops the archive without writing it.
        if (!source || zip_file_add(archive, part.first, source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // Compression and writing happen here, so a full disk or an unwritable path shows up in this
    // result and not in the additions above.
    return zip_close(archive) == 0;
}

// The sheet XML of `rows` rows of `cells` number cells each.
QByteArray sheetOf(int rows, int cells) {
    // One row is built once and repeated. A cell takes 20 bytes and the row tags 11, so
    // sheetOf(100, 4001) has rows of 80,031 bytes and comes to about 8 MB of XML.
    QByteArray row = "<row>";
    for (int c = 0; c < cells; ++c) {
        row += "<c><v>123456</v></c>";
    }
    row += "</row>";
    QByteArray xml = "<worksheet><sheetData>";
    xml.reserve(xml.size() + rows * row.size() + 32);
    for (int r = 0; r < rows; ++r) {
        xml += row;
    }
    return xml + "</sheetData></worksheet>";
}

// The resident memory's peak (kB) while `work` runs, over what was resident before; -1 where
// the system does not say.
template <typename Work>
qint64 peakGrowthKb(Work work) {
    // Reads one figure of the process's status: for a line such as "VmRSS:   5120 kB" it cuts off
    // the key, trims the padding and takes the first word, 5120. A missing file or key gives -1.
    const auto status = [](const char *key) {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly)) {
            return qint64(-1);
        }
        // Files under /proc report a size of 0, so a loop on atEnd() would stop at once; readAll()
        // reads until no more data comes.
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith(key)) {
                return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
            }
        }
        return qint64(-1);
    };
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs sets the peak, VmHWM, back to the present resident size. Without it
    // the peak of an earlier test would be charged to this one.
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        return -1;  // the peak cannot be reset
    }
    // QFile buffers the write, so closing is what surely hands it to the kernel. It has to happen
    // before `before` is read and `work` runs.
    reset.close();
    const qint64 before = status("VmRSS:");
    work();
    const qint64 peak = status("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

}  // namespace

// The tests share the installed catalogue and the files in m_dir, both prepared by initTestCase.
// Each import gets a fresh Specifications, so no status or preview carries over from one data row
// to the next. A test that changes the catalogue has to put it back.
class TestSpecificationImport : public QObject {
    Q_OBJECT

private:
    // Holds the generated workbooks and the files the tests write; it is deleted together with the
    // test object.
    QTemporaryDir m_dir;

    // Returns the full path, or an empty string if the file cannot be opened. Opening for writing
    // truncates, so data rows can reuse one name; the file is flushed and closed as `file` goes
    // out of scope, before the caller reads it.
    QString write(const QString &name, const QByteArray &bytes) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) {
            return QString();
        }
        file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them all if it fails, so the tests can
    // rely on the catalogue and the workbooks without checking for them.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(databasesDirectory());
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("0database15.12.2026")));
        QProcess maker;
        maker.start(python(),
                    {QStringLiteral(NEVK_SOURCE_DIR "/tests/fixtures/workbooks/make-workbooks.py"), m_dir.path()});
        // The exit code means something only once the process has ended, so the wait comes first.
        // A failing script shows its error output as the test's message.
        QVERIFY(maker.waitForFinished(60000));
        QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());

        // A workbook of the program's own export, from a basket of two rows.
        QString error;
        QVERIFY2(BasketFixture::write({{123456, 3, QStringLiteral("Выключатель"), QStringLiteral("шт"), 38900},
                                       {2345, 12, QStringLiteral("Контакт"), QStringLiteral("шт"), 24000}},
                                      &error),
                 qPrintable(error));
        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        // The exporter chooses its own file name, so the result is copied to the fixed name that
        // workbooks_data refers to.
        QVERIFY(QFile::copy(exporter.currentBasket(), m_dir.filePath(QStringLiteral("own-export.xlsx"))));
    }

    void pastedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("article and quantity, separated every usual way")
            << "123456 10\n123457;2\n123458\t3\n123459, 4\n  \n123460"
            << QStringList{"1: 123456 found 10", "2: 123457 found 2", "3: 123458 found 3", "4: 123459 found 4",
                           "6: 123460 found 1"};
        QTest::newRow("bar codes, with x, × and шт")
            << QString::fromLatin1(kBarcode123456) + " x 3\n4607000023457 × 2\n4607004567896 5 шт"
            << QStringList{"1: 4607001234562 found 3 → 123456", "2: 4607000023457 found 2 → 2345",
                           "3: 4607004567896 found 5 → 456789"};
        // A key that is not a number, such as ВА-101, is looked up like the others and comes out
        // as not found, not as invalid.
        QTest::newRow("unknown articles and bar codes")
            << "111111 1\n4600000000000 2\nВА-101 3"
            << QStringList{"1: 111111 notFound 1", "2: 4600000000000 notFound 2", "3: ВА-101 notFound 3"};
        // Invalid lines keep their key and show quantity 0. 100000 is a whole number and is
        // refused too, so there is also an upper bound; a second number after the quantity spoils
        // the line as well.
        QTest::newRow("quantities that are not whole numbers of at least 1")
            << "123456 2,5\n123456 0\n123456 -3\n123456 много\n123456 100000\n123456 1 2"
            << QStringList{"1: 123456 invalid 0", "2: 123456 invalid 0", "3: 123456 invalid 0",
                           "4: 123456 invalid 0", "5: 123456 invalid 0", "6: 123456 invalid 0"};
        QTest::newRow("a whole number written with a decimal part")
            << "123456 10,0\n2345 3.00" << QStringList{"1: 123456 found 10", "2: 2345 found 3"};
    }
    void pastedLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Specifications specifications;
        const QVariantMap preview = specifications.importText(text);
        // `ok` says that the text could be read, not that anything was found: it is true even for
        // the data rows whose lines are all unknown or invalid. Checking it first shows the
        // message if the import is refused.
        QVERIFY2(preview.value("ok").toBool(), qPrintable(preview.value("message").toString()));
        QCOMPARE(described(preview), expected);
    }

    // The same article on several lines (by article and by bar code) is added up into one row;
    // not found, ambiguous and invalid lines are listed for copying.
    void previewSummary() {
        Specifications specifications;
        const QVariantMap preview = specifications.importText(
            QStringLiteral("123456 2\n999 1\n%1 x 3\n456789\n123456 2,5").arg(kBarcode123456));
        QCOMPARE(rowsToAdd(preview), (QStringList{"123456×5", "456789×1"}));
        QCOMPARE(preview.value("found").toInt(), 3);
        QCOMPARE(preview.value("notFound").toInt(), 1);
        QCOMPARE(preview.value("invalid").toInt(), 1);
        // The lines come back as they were pasted, in their order, the unknown one and the invalid
        // one together.
        QCOMPARE(preview.value("notFoundText").toString(), QStringLiteral("999 1\n123456 2,5"));
        const QVariantMap first = preview.value("rows").toList().first().toMap();
        // The pasted text has neither title nor price, so both must have been taken from the
        // catalogue.
        QCOMPARE(first.value("title").toString(), QStringLiteral("Выключатель автоматический ВА-101 1P C16"));
        QCOMPARE(first.value("price_value").toLongLong(), 38900);
    }

    // Two products with one bar code: the line is ambiguous and names both.
    void sharedBarcodeIsAmbiguous() {
        const QString file = OfflineStorage::currentCatalogueFile();
        {
            // The connection and the query live in this inner block so that both are gone before
            // removeDatabase, which otherwise warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery(db).exec(
                QStringLiteral("UPDATE product SET barcode = '%1' WHERE product_id = 123457").arg(kBarcode123456));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edit"));
        Specifications specifications;
        const QVariantMap preview = specifications.importText(QString::fromLatin1(kBarcode123456) + " 2\n123456 1");
        // The quantity is still read on an ambiguous line. The second line uses the article, which
        // remains unique, and so is found as usual.
        QCOMPARE(described(preview), (QStringList{"1: 4607001234562 ambiguous 2", "2: 123456 found 1"}));
        QVERIFY(preview.value("lines").toList().first().toMap().value("detail").toString().contains("123456, 123457"));
        // Installs the unedited catalogue again, because the tests after this one look up products
        // in the same installation.
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("0database15.12.2026")));
    }

    void delimitedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QString table = QStringLiteral(
            "Артикул;Наименование;Кол-во\r\n123456;\"Выключатель; 1P\";4\r\n"
            "111111;\"Кабель \"\"ВВГ\"\"\";2\r\n");
        QTest::newRow("semicolons, UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF") + table.toUtf8() << QStringList{"2: 123456 found 4", "3: 111111 notFound 2"};
        QTest::newRow("semicolons, Windows-1251") << QTextCodec::codecForName("Windows-1251")->fromUnicode(table)
                                                  << QStringList{"2: 123456 found 4", "3: 111111 notFound 2"};
        QTest::newRow("commas, a quoted field over two lines")
            << QStringLiteral("Qty,Article,Title\n3,123456,\"two\nlines\"\n1,2345,x\n").toUtf8()
            << QStringList{"2: 123456 found 3", "4: 2345 found 1"};
        // utf16() gives code units in the host's byte order, which agrees with the mark FF FE on
        // little-endian machines. It carries no length, so the size is taken from the same
        // literal, two bytes a character; the two literals must be changed together.
        QTest::newRow("tabs, UTF-16 as Excel saves Unicode text")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char *>(QStringLiteral("Код\tКоличество\n456789\t7\n").utf16()),
                              2 * QStringLiteral("Код\tКоличество\n456789\t7\n").size())
            << QStringList{"2: 456789 found 7"};
        // With no heading the first line is already data and is numbered 1. An empty quantity
        // field counts as 1, like a missing one in pasted text.
        QTest::newRow("no header: article;quantity lines")
            << QByteArray("123456;2\n2345;\n") << QStringList{"1: 123456 found 2", "2: 2345 found 1"};
        QTest::newRow("one field a line: read like pasted lines")
            << QByteArray("123456 x 2\n2345\n") << QStringList{"1: 123456 found 2", "2: 2345 found 1"};
    }
    void delimitedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        Specifications specifications;
        const QVariantMap preview = specifications.importFile(write(QStringLiteral("list.csv"), bytes));
        QVERIFY2(preview.value("ok").toBool(), qPrintable(preview.value("message").toString()));
        QCOMPARE(described(preview), expected);
    }

    void delimiterDetection_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        // There are two semicolons on every line, but commas only on the middle one, also two. A
        // count on that line alone would be a tie.
        QTest::newRow("semicolon beside decimal commas") << "a;b;c\n1,5;2,5;3\n4;5;6"
                                                         << ";";
        QTest::newRow("tab") << "a\tb, c\n1\t2"
                             << "\t";
        // The semicolon stands inside quotes and must not count; outside them each line has one
        // comma.
        QTest::newRow("comma, quoted commas ignored") << "a,\"b;c\"\n1,2"
                                                      << ",";
        QTest::newRow("pipe") << "a|b\n1|2"
                              << "|";
        QTest::newRow("none") << "123456 10\n2345 1"
                              << "";
    }
    void delimiterDetection() {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        const QChar found = DelimitedTextReader::detectDelimiter(text);
        // A null QChar means that no delimiter was found. Turned straight into a QString it would
        // be one NUL character and not equal the empty string expected, so it is mapped by hand.
        QCOMPARE(found.isNull() ? QString() : QString(found), delimiter);
    }

    void workbooks_data() {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QStringList>("expected");
        // Numbers are rows of the sheet, so the step from 3 to 5 is expected: row 4 gives no line.
        QTest::newRow("openpyxl: article, bar code as a number, text article")
            << "openpyxl.xlsx" << QStringList{"2: 123456 found 10", "3: 4607001234567 invalid 0", "5: A-17 notFound 3"};
        QTest::newRow("the program's own export")
            << "own-export.xlsx" << QStringList{"2: 123456 found 3", "3: 2345 found 12"};
        // The heading is not in the first row here, so the data starts at row 4. The totals row
        // must give no line at all, not even an invalid one.
        QTest::newRow("a parts list: title rows, «Код», «Количество, шт», a totals row")
            << "parts-list.xlsx" << QStringList{"4: 456789 found 4", "5: 567890 found 2"};
    }
    void workbooks() {
        QFETCH(QString, workbook);
        QFETCH(QStringList, expected);
        Specifications specifications;
        const QVariantMap preview = specifications.importFile(m_dir.filePath(workbook));
        QVERIFY2(preview.value("ok").toBool(), qPrintable(preview.value("message").toString()));
        QCOMPARE(described(preview), expected);
    }

    // A value starting with @ is the content of a CSV file to be written; any other is the name of
    // a file in m_dir.
    void badInput_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no article column") << "no-article.xlsx"
                                           << "нет столбца «Артикул»";
        QTest::newRow("text named .xlsx") << "text.xlsx"
                                          << "не является книгой Excel";
        QTest::newRow("password-protected") << "protected.xlsx"
                                            << "защищена паролем";
        QTest::newRow("damaged") << "damaged.xlsx"
                                 << "повреждена";
        QTest::newRow("missing") << "nothing-here.xlsx"
                                 << "не найден";
        QTest::newRow("CSV without an article column") << "@Наименование;Кол-во\nРозетка;2\n"
                                                       << "нет столбца «Артикул»";
        QTest::newRow("CSV without a quantity column") << "@Артикул;Наименование\n123456;Розетка\n"
                                                       << "нет столбца «Кол-во»";
        // Conversion from a C string stops at the NUL, so only the bytes 1 and 2 arrive in the
        // test. badInput appends a real NUL wherever it sees the byte 1.
        QTest::newRow("binary") << "@\x01\x02\x00\x03"
                                << "не похож на таблицу";
    }
    void badInput() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString path = file.startsWith('@')
                                 ? write(QStringLiteral("bad.csv"),
                                         file.mid(1).toUtf8() + QByteArray(file.contains("\x01") ? 1 : 0, '\0'))
                                 : m_dir.filePath(file);
        Specifications specifications;
        const QVariantMap preview = specifications.importFile(path);
        QVERIFY(!preview.value("ok").toBool());
        QVERIFY2(preview.value("message").toString().contains(message),
                 qPrintable(preview.value("message").toString()));
        // The object's status must repeat the preview's message, and a refused import must leave
        // no partial lines or rows behind.
        QCOMPARE(specifications.status(), preview.value("message").toString());
        QVERIFY(preview.value("lines").toList().isEmpty());
        QVERIFY(preview.value("rows").toList().isEmpty());
    }

    // Files at or past the bounds: the message names the bound passed, and reading stops there,
    // so that memory stays within a few times the file's size.
    void oversizedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // 3,932,160 lines of 8 bytes are exactly 30 MB. The message gives the full count, so lines
        // past the limit are still counted. The digits are grouped with no-break spaces, which the
        // comparison needs exactly.
        QTest::newRow("CSV of 30 MB of short lines")
            << "csv-lines"
            << QStringLiteral(
                   "Слишком много строк: 3\u00a0932\u00a0160. За один раз можно добавить не "
                   "больше 5\u00a0000.");
        QTest::newRow("CSV of one 30 MB field")
            << "csv-field" << QStringLiteral("нет ни одной строки с артикулом или штрихкодом");
        // Unlike the CSV, a workbook is not counted to its end: the message says "more than 5,020"
        // for 6,000 rows.
        QTest::newRow("workbook of 6,000 rows")
            << "xlsx-rows"
            << QStringLiteral(
                   "Слишком много строк: больше 5\u00a0020. За один раз можно добавить не "
                   "больше 5\u00a0000.");
        // 100 rows of 4,001 cells make 400,100, just past the limit of 400,000, while the number
        // of rows stays far below its own limit.
        QTest::newRow("workbook of 400,100 cells in 100 rows")
            << "xlsx-cells" << QStringLiteral("слишком большая: читается не больше 400\u00a0000 ячеек");
        QTest::newRow("workbook whose sheet unpacks past 64 MB")
            << "xlsx-part"
            << QStringLiteral("слишком большая: её часть «xl/worksheets/sheet1.xml» без сжатия больше 64 МБ");
    }
    void oversizedFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString path;
        if (kind == "csv-lines") {
            path = write("lines.csv", QByteArray("1234567\n").repeated(3932160));
        } else if (kind == "csv-field") {
            path = write("field.csv", QByteArray(30 << 20, 'a') + "\n");
        } else {
            path = m_dir.filePath(kind + ".xlsx");
            // The last kind is a valid sheet of one cell followed by 65 MB of spaces. These
            // compress to very little, so only the unpacked size can give it away.
            const QByteArray sheet = kind == "xlsx-rows"    ? sheetOf(6000, 2)
                                     : kind == "xlsx-cells" ? sheetOf(100, 4001)
                                                            : sheetOf(1, 1) + QByteArray(65 << 20, ' ');
            QVERIFY(writeWorkbook(path, sheet));
        }
        QVERIFY(!path.isEmpty());
        const qint64 fileKb = QFileInfo(path).size() / 1024;
        Specifications specifications;
        QVariantMap preview;
        // The file is written before this, so the figure covers the import and not the making of
        // the test data.
        const qint64 growthKb = peakGrowthKb([&] { preview = specifications.importFile(path); });
        QVERIFY(!preview.value("ok").toBool());
        QVERIFY2(preview.value("message").toString().contains(message),
                 qPrintable(preview.value("message").toString()));
        QVERIFY(preview.value("lines").toList().isEmpty());
        // The bound applies to CSV only: a compressed workbook is tiny beside its content, so a
        // multiple of its file size would say nothing. For 30 MB of CSV, 30,720 kB, it allows
        // 184,320 kB.
        if (growthKb >= 0 && kind.startsWith("csv")) {
            QVERIFY2(growthKb <= 6 * fileKb,
                     qPrintable(QStringLiteral("%1 kB for a file of %2 kB").arg(growthKb).arg(fileKb)));
        }
    }

    // A pasted line of 30 MB is one wrong line, shown by its start.
    void longPastedLine() {
        Specifications specifications;
        QVariantMap preview;
        // 15 << 20 characters at two bytes each in a QString make the 30 MB; the limit below
        // allows four times that.
        const QString text = "123456 " + QString(15 << 20, '7');
        const qint64 growthKb = peakGrowthKb([&] { preview = specifications.importText(text); });
        const QVariantList lines = preview.value("lines").toList();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().toMap().value("detail").toString(), QStringLiteral("слишком длинная строка"));
        QVERIFY(lines.first().toMap().value("source").toString().size() <= 201);
        if (growthKb >= 0) {
            QVERIFY2(growthKb <= 4 * 30 * 1024, qPrintable(QStringLiteral("%1 kB").arg(growthKb)));
        }
    }

    void tooManyLines() {
        QString text;
        // The articles 100000 to 109999 are all different, so the limit is seen to apply to lines.
        // The newline at the end must not count as another line, since the message has to say
        // exactly 10,000.
        for (int i = 0; i < 10000; ++i) {
            text += QStringLiteral("%1 1\n").arg(100000 + i);
        }
        Specifications specifications;
        const QVariantMap preview = specifications.importText(text);
        QVERIFY(!preview.value("ok").toBool());
        QCOMPARE(preview.value("message").toString(),
                 QStringLiteral("Слишком много строк: 10\u00a0000. За один раз можно добавить не больше 5\u00a0000."));
        QVERIFY(preview.value("lines").toList().isEmpty());
    }
};

NEVK_TEST_MAIN(TestSpecificationImport)
#include "tst_specificationimport.moc"
