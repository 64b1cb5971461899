/*
 * Turns a file or pasted text into catalogue matches, or into a message for the user. Pasted text
 * is counted and parsed line by line; a file is sent by its first bytes and suffix either to the
 * workbook reader or to the delimited text reader. Both give rows that ImportTable makes into
 * lines, except that text without a delimiter is treated like pasted lines. Every path that gets
 * as far as having lines ends in matched(), where the catalogue is consulted. The size and row
 * bounds are checked as early as each source allows, and a refusal leaves at once with ok false.
 */
#include "specificationimport.h"

#include "cataloguelookup.h"
#include "delimitedtextreader.h"
#include "importtable.h"
#include "pastedlines.h"
#include "xlsxsheetreader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Digits are grouped the Russian way, so 5000 is shown with a gap after the 5.
QString count(qint64 n) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(n);
}

SpecificationImport::Result failure(const QString &message) {
    SpecificationImport::Result result;
    result.message = message;
    return result;
}

QString tooManyLines(int lines) {
    return QStringLiteral("Слишком много строк: %1. За один раз можно добавить не больше %2.")
        .arg(count(lines), count(SpecificationImport::kMaxLines));
}

// A sheet read no further than its first rows: how many it has is not known.
QString tooManyRows() {
    // With the present constants this says that there are more than 5020 rows and that 5000 are
    // allowed. The first number is where reading stopped, not the length of the sheet.
    return QStringLiteral("Слишком много строк: больше %1. За один раз можно добавить не больше %2.")
        .arg(count(SpecificationImport::kMaxLines + SpecificationImport::kExtraRows),
             count(SpecificationImport::kMaxLines));
}

// The reader says which bound was passed, and the message names that one; the default covers the
// cell count. The name and the numbers go in with a single arg call, so a "%2" inside a file name
// is not taken for a placeholder.
QString tooLargeWorkbook(const QString &name, const XlsxSheetReader &reader) {
    switch (reader.tooLarge()) {
        case XlsxSheetReader::Bound::PartSize:
            return QStringLiteral("Книга «%1» слишком большая: её часть «%2» без сжатия больше %3 МБ")
                .arg(name, reader.tooLargePart(), count(reader.maxPartBytes() / 1024 / 1024));
        case XlsxSheetReader::Bound::SharedStrings:
            return QStringLiteral("Книга «%1» слишком большая: в ней больше %2 разных текстов")
                .arg(name, count(reader.maxCells()));
        default:
            return QStringLiteral("Книга «%1» слишком большая: читается не больше %2 ячеек")
                .arg(name, count(reader.maxCells()));
    }
}

}  // namespace

SpecificationImport::Result SpecificationImport::matched(const ImportLines &lines, const QString &emptyMessage) const {
    if (lines.isEmpty()) {
        return failure(emptyMessage);
    }
    // Needed although the callers have bounds of their own: a table may have up to 5020 rows, so
    // 5010 article lines pass fromFile and are refused here.
    if (lines.size() > kMaxLines) {
        return failure(tooManyLines(lines.size()));
    }
    CatalogueLookup lookup(m_catalogueFile);
    Result result;
    // A failed match returns a new Result, so whatever was put into result.matches before the
    // failure is dropped. Only a complete match sets ok.
    if (!ImportMatcher::match(lines, lookup, &result.matches)) {
        qWarning().noquote() << "Import: the catalogue could not be read:" << lookup.error();
        return failure(QStringLiteral("Каталог не прочитан: товары не с чем сопоставить"));
    }
    result.ok = true;
    return result;
}

SpecificationImport::Result SpecificationImport::fromText(const QString &text) const {
    // Counting comes first so that a huge paste is refused with its real number of lines and
    // without being parsed.
    const int lines = PastedLines::countLines(text);
    if (lines > kMaxLines) {
        return failure(tooManyLines(lines));
    }
    return matched(PastedLines::parse(text, kMaxLines),
                   QStringLiteral("Нет ни одной строки с артикулом или штрихкодом"));
}

SpecificationImport::Result SpecificationImport::fromFile(const QString &path) const {
    const QFileInfo info(path);
    const QString name = info.fileName();
    qDebug().noquote() << "Import from" << path;
    // False for a folder as well as for a path that does not exist; both get the same message.
    if (!info.isFile()) {
        return failure(QStringLiteral("Файл «%1» не найден").arg(name));
    }
    // Checked before the file is opened, because readAll below takes the whole of it into memory.
    // A file of exactly 32 MB still passes.
    if (info.size() > kMaxFileBytes) {
        return failure(QStringLiteral("Файл «%1» слишком большой: читаются файлы до %2 МБ")
                           .arg(name, count(kMaxFileBytes / 1024 / 1024)));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("Файл «%1» не открывается: %2").arg(name, file.errorString()));
    }
    // peek leaves the position at the start, so readAll later still returns these bytes. A file
    // shorter than eight bytes gives a shorter head, which cannot equal the signature below.
    const QByteArray head = file.peek(8);
    const QString suffix = info.suffix().toLower();
    const bool zip = head.startsWith("PK");
    const bool ole = head == QByteArray::fromHex("d0cf11e0a1b11ae1");

    ImportTable table;
    // Content or suffix is enough: a workbook named .csv is still read as a workbook, and plain
    // text named .xlsx gets the workbook messages instead of being read as CSV.
    if (zip || ole || suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")) {
        file.close();
        XlsxSheetReader reader;
        if (!reader.read(path, kMaxLines + kExtraRows)) {
            qWarning().noquote() << "Import: workbook" << path << "not read:" << reader.errorDetail();
            switch (reader.error()) {
                case XlsxSheetReader::Error::Encrypted:
                    return failure(QStringLiteral("Книга «%1» защищена паролем или сохранена в старом формате XLS: "
                                                  "сохраните её в Excel как XLSX без пароля")
                                       .arg(name));
                case XlsxSheetReader::Error::TooLarge:
                    return failure(tooLargeWorkbook(name, reader));
                case XlsxSheetReader::Error::Damaged:
                    return failure(QStringLiteral("Книга «%1» повреждена и не прочитана").arg(name));
                default:
                    return failure(QStringLiteral("Файл «%1» не является книгой Excel (XLSX)").arg(name));
            }
        }
        // The read succeeded but stopped at the limit. The import is refused as a whole rather
        // than made from the first rows only.
        if (reader.rowLimitPassed()) {
            return failure(tooManyRows());
        }
        // A workbook must have its header; the guess at a table without one is made for text files
        // only.
        switch (table.read(reader.rows())) {
            case ImportTable::Result::NoArticleColumn:
                return failure(QStringLiteral("На первом листе книги «%1» нет столбца «Артикул» (или «Код», «Article»)")
                                   .arg(name));
            case ImportTable::Result::NoQuantityColumn:
                return failure(
                    QStringLiteral("На первом листе книги «%1» нет столбца «Кол-во» (или «Количество», «Qty»)")
                        .arg(name));
            case ImportTable::Result::Lines:
                break;
        }
        return matched(table.lines(), QStringLiteral("В книге «%1» нет ни одной строки с артикулом").arg(name));
    }

    const QByteArray bytes = file.readAll();
    file.close();
    // UTF-16 text holds a zero byte in each Latin letter and digit, so a file that starts with a
    // UTF-16 byte order mark is let through. In other files a zero byte means binary data.
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")) {
        return failure(QStringLiteral("Файл «%1» не похож на таблицу CSV или текст").arg(name));
    }
    DelimitedTextReader reader;
    // One row more than is accepted, 5021 against 5020, so that a file over the limit can be told
    // from one that just reaches it.
    reader.read(bytes, kMaxLines + kExtraRows + 1);
    qDebug().noquote() << "Import:" << reader.encoding() << "text, delimiter"
                       << (reader.delimiter().isNull()
                               ? QStringLiteral("none")
                               : QStringLiteral("U+%1").arg(reader.delimiter().unicode(), 4, 16, QLatin1Char('0')));
    if (reader.rowCount() > kMaxLines + kExtraRows) {
        return failure(tooManyLines(reader.rowCount()));
    }
    if (reader.delimiter().isNull()) {
        // One field a line: the same as pasted lines ("123456 10"), when any line starts with a number.
        ImportLines lines;
        for (const SheetRow &row : reader.rows()) {
            // value(0) is empty for a row without cells, and such rows are skipped. The number is
            // the one in the file, so skipped rows do not shift the numbers the user sees.
            const QString source = row.cells.value(0).trimmed();
            if (!source.isEmpty()) {
                lines.append(PastedLines::parseLine(source, row.number));
            }
        }
        // One line whose key starts with a digit is enough; the others go on to matching and are
        // reported one by one. For a file of blank lines any_of runs over nothing and gives false,
        // so it is refused here too.
        const bool anyNumber = std::any_of(lines.cbegin(), lines.cend(), [](const ImportLine &line) {
            return !line.key.isEmpty() && line.key.at(0).isDigit();
        });
        if (!anyNumber) {
            return failure(QStringLiteral("В файле «%1» нет ни одной строки с артикулом или штрихкодом").arg(name));
        }
        return matched(lines, QStringLiteral("Нет ни одной строки с артикулом или штрихкодом"));
    }
    switch (table.read(reader.rows())) {
        case ImportTable::Result::Lines:
            break;
        case ImportTable::Result::NoQuantityColumn:
            return failure(QStringLiteral("В файле «%1» нет столбца «Кол-во» (или «Количество», «Qty»)").arg(name));
        case ImportTable::Result::NoArticleColumn:
            // Only a table without an article column may be taken as headerless. One that has an
            // article column but no quantity column is refused above, since its header was
            // recognised.
            if (!ImportTable::looksHeaderless(reader.rows())) {
                return failure(QStringLiteral("В файле «%1» нет столбца «Артикул» (или «Код», «Article»)").arg(name));
            }
            table.readHeaderless(reader.rows());
            break;
    }
    return matched(table.lines(), QStringLiteral("В файле «%1» нет ни одной строки с артикулом").arg(name));
}
