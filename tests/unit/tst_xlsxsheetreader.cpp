// The workbook reader on workbooks written by openpyxl, by the program's own export and part by
// part (tests/fixtures/workbooks/make-workbooks.py), and on files that are not workbooks.
#include "basket/basketexport.h"
#include "basketfixture.h"
#include "testinstallation.h"
#include "workspace/xlsxsheetreader.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

// Test data columns store their values in QVariant, so both enums must be declared as metatypes,
// at global scope and before the first addColumn() or QFETCH that uses them.
Q_DECLARE_METATYPE(XlsxSheetReader::Error)
Q_DECLARE_METATYPE(XlsxSheetReader::Bound)

namespace {

// The system interpreter is preferred; a python3 found through the search path is the fallback.
// Whichever is used must be able to run the workbook script, or initTestCase() fails.
QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// The rows as "number: cell|cell|…" lines, which say at a glance what was read where.
QStringList described(const SheetRows &rows) {
    // The row number comes from the reader and not from the position in the list, so a skipped row
    // shows as a jump, as in 3 followed by 5. An empty cell shows as two adjacent bars.
    QStringList lines;
    for (const SheetRow &row : rows) {
        // The number is filled in first and the cells last, so a cell that contains a percent sign
        // and a digit is not taken for a placeholder.
        lines.append(QStringLiteral("%1: %2").arg(row.number).arg(row.cells.join('|')));
    }
    return lines;
}

}  // namespace

// The workbooks are made once in initTestCase() and shared by the tests, so a test that alters one
// must work on a copy, as refusesEncryptedEntries() does.
class TestXlsxSheetReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Builds the path without checking that the file exists, which the "no such file" row of
    // refusesBadFiles() makes use of.
    QString file(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QProcess maker;
        maker.start(python(),
                    {QStringLiteral(NEVK_SOURCE_DIR "/tests/fixtures/workbooks/make-workbooks.py"), m_dir.path()});
        // Also false when the interpreter cannot be started, so the exit code below is read only
        // from a run that finished.
        QVERIFY(maker.waitForFinished(60000));
        QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());
    }

    void readsCells_data() {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QStringList>("expected");
        // The third column is empty in the first three rows but keeps its place, and row 4 is left
        // out while row 5 keeps its number. The 13-digit number must come back in full, not in
        // exponent form.
        QTest::newRow("openpyxl: numbers, a gap column, an empty row, the first sheet only")
            << "openpyxl.xlsx"
            << QStringList{"1: Артикул|Наименование||Кол-во", "2: 123456|Выключатель «ВА-101»||10",
                           "3: 4607001234567|Штрихкод числом||2.5", "5: A-17|Текст; с запятой, и \"кавычками\"|x|3"};
        QTest::newRow("inline and rich text, cells without references, exponent, boolean, formula")
            << "inline.xlsx"
            << QStringList{"1: Артикул|Наименование|Кол-во", "2: 123456|Выключатель ВА-101|4", "5: 123456|TRUE| 7 "};
        QTest::newRow("the first sheet named by the workbook, not sheet1.xml")
            << "second-file-first.xlsx" << QStringList{"1: первый лист"};
    }
    void readsCells() {
        QFETCH(QString, workbook);
        QFETCH(QStringList, expected);
        XlsxSheetReader reader;
        QVERIFY2(reader.read(file(workbook)), qPrintable(reader.errorDetail()));
        QCOMPARE(described(reader.rows()), expected);
    }

    // The program's own export (shared strings, numbers with decimals) reads back cell for cell.
    void readsOwnExport() {
        QString error;
        QVERIFY2(
            BasketFixture::write({{123456, 3, QStringLiteral("Выключатель \"ВА-101\"; 1P"), QStringLiteral("шт"), 999},
                                  {2345, 12, QStringLiteral("Контакт"), QStringLiteral("м"), QVariant()}},
                                 &error),
            qPrintable(error));
        BasketExport exporter;
        QCOMPARE(exporter.exportBasket(), BasketExport::Result::Saved);
        XlsxSheetReader reader;
        QVERIFY2(reader.read(exporter.currentBasket()), qPrintable(reader.errorDetail()));
        // The price 999 is in hundredths, so 9.99 × 3 = 29.97. With tax the sum is 29.97 × 1.2 =
        // 35.964, shown as 35.96; multiplying the rounded 11.99 by 3 would give 35.97. The second
        // item has no price, and its four amounts read as 0.
        QCOMPARE(described(reader.rows()),
                 (QStringList{"1: Артикул|Количество|Наименование|Ед. изм|Цена|Стоимость|Цена с НДС|Стоимость с НДС",
                              "2: 123456|3|Выключатель \"ВА-101\"; 1P|шт|9.99|29.97|11.99|35.96",
                              "3: 2345|12|Контакт|м|0|0|0|0"}));
    }

    void refusesBadFiles_data() {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<XlsxSheetReader::Error>("error");
        QTest::newRow("text") << "text.xlsx" << XlsxSheetReader::Error::NotAWorkbook;
        QTest::newRow("a zip without a workbook") << "no-workbook.xlsx" << XlsxSheetReader::Error::NotAWorkbook;
        QTest::newRow("password-protected (OLE)") << "protected.xlsx" << XlsxSheetReader::Error::Encrypted;
        QTest::newRow("XML that breaks off") << "damaged.xlsx" << XlsxSheetReader::Error::Damaged;
        QTest::newRow("no such file") << "missing.xlsx" << XlsxSheetReader::Error::NotAWorkbook;
    }
    void refusesBadFiles() {
        QFETCH(QString, workbook);
        QFETCH(XlsxSheetReader::Error, error);
        XlsxSheetReader reader;
        QVERIFY(!reader.read(file(workbook)));
        QCOMPARE(reader.error(), error);
        // A failed read leaves no rows behind, not even for the workbook whose XML breaks off, so
        // a caller cannot mistake a partial sheet for a whole one.
        QVERIFY(reader.rows().isEmpty());
        QVERIFY(!reader.errorDetail().isEmpty());
    }

    // Zip encryption of the parts themselves.
    void refusesEncryptedEntries() {
        const QString path = file(QStringLiteral("encrypted-entries.xlsx"));
        // Works on a copy so that the shared workbook stays readable. A failed copy is caught
        // below, because zip_open() without the create flag needs an existing file.
        QFile::copy(file(QStringLiteral("inline.xlsx")), path);
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
        QVERIFY(archive);
        const zip_int64_t index = zip_name_locate(archive, "xl/workbook.xml", 0);
        QVERIFY(index >= 0);
        if (zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0) {
            // QSKIP returns from the test, so the archive is released first; zip_discard() does
            // this without writing to the file.
            zip_discard(archive);
            QSKIP("this libzip cannot encrypt");
        }
        // libzip applies the encryption when the archive is closed, so this has to succeed before
        // the reader opens the file.
        QCOMPARE(zip_close(archive), 0);
        XlsxSheetReader reader;
        QVERIFY(!reader.read(path));
        QCOMPARE(reader.error(), XlsxSheetReader::Error::Encrypted);
    }

    void boundsWhatItReads_data() {
        QTest::addColumn<int>("maxCells");
        QTest::addColumn<qint64>("maxPartBytes");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<bool>("read");
        QTest::addColumn<XlsxSheetReader::Bound>("bound");  // the bound passed when not read
        QTest::addColumn<bool>("rowLimitPassed");
        using Bound = XlsxSheetReader::Bound;
        // The filled cells of the workbook number 3 + 3 + 3 + 4 = 13; the gap column and the
        // missing row do not count. Allowing exactly 13 succeeds, and 12 in the next row fails.
        QTest::newRow("all 13 cells allowed") << 13 << qint64(1 << 20) << -1 << true << Bound::None << false;
        QTest::newRow("one cell too many") << 12 << qint64(1 << 20) << -1 << false << Bound::Cells << false;
        QTest::newRow("a part larger than allowed") << 1000 << qint64(200) << -1 << false << Bound::PartSize << false;
        QTest::newRow("every row kept") << 13 << qint64(1 << 20) << 100 << true << Bound::None << false;
        // Unlike the other two bounds, the row limit is not an error: the read succeeds with the
        // first two of four rows and reports the cut through rowLimitPassed(). A limit of 100 is
        // not reached, and -1 sets none.
        QTest::newRow("the first two rows kept") << 13 << qint64(1 << 20) << 2 << true << Bound::None << true;
    }
    void boundsWhatItReads() {
        QFETCH(int, maxCells);
        QFETCH(qint64, maxPartBytes);
        QFETCH(int, maxRows);
        QFETCH(bool, read);
        QFETCH(XlsxSheetReader::Bound, bound);
        QFETCH(bool, rowLimitPassed);
        XlsxSheetReader reader(maxCells, maxPartBytes);
        QCOMPARE(reader.read(file(QStringLiteral("openpyxl.xlsx")), maxRows), read);
        QCOMPARE(reader.tooLarge(), bound);
        QCOMPARE(reader.rowLimitPassed(), rowLimitPassed);
        if (!read) {
            QCOMPARE(reader.error(), XlsxSheetReader::Error::TooLarge);
            // The reader must also name the part that went past the bound, whichever of the two
            // bounds it was.
            QCOMPARE(reader.tooLargePart().isEmpty(), false);
        } else if (rowLimitPassed) {
            QCOMPARE(reader.rows().size(), maxRows);
        }
    }

    // Columns count from 0 and the letters are digits in base 26 with A as 1: AA is 26 + 1 - 1 =
    // 26, and XFD is 24 × 676 + 6 × 26 + 4 - 1 = 16383. A reference without letters, or with four
    // of them, gives -1.
    void columnOfReference_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("column");
        QTest::newRow("A1") << "A1" << 0;
        QTest::newRow("Z9") << "Z9" << 25;
        QTest::newRow("AA10") << "AA10" << 26;
        QTest::newRow("AB12") << "AB12" << 27;
        QTest::newRow("XFD1") << "XFD1" << 16383;
        QTest::newRow("no letters") << "12" << -1;
        QTest::newRow("four letters") << "ABCD1" << -1;
    }
    void columnOfReference() {
        QFETCH(QString, reference);
        QFETCH(int, column);
        QCOMPARE(XlsxSheetReader::columnOf(reference), column);
    }
};

NEVK_TEST_MAIN(TestXlsxSheetReader)
#include "tst_xlsxsheetreader.moc"
