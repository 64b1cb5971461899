/*
 * Turns the first sheet of a workbook into rows of text. read() follows the workbook part to the
 * relationships, from there to the shared strings and the sheet, and must load the strings before
 * the sheet, whose cells refer to them by index. Each part is loaded whole by readPart() under the
 * size bound and then parsed as a stream. Failures go through fail(), which records the reason and
 * drops the rows gathered so far.
 */
#include "xlsxsheetreader.h"

#include "platform/libraryfilename.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>
#include <zip.h>

namespace {

// The start of an OLE compound file: what Excel writes for a password-protected workbook.
// Columns beyond this are not read: no parts list needs them, and padding a row out to column XFD
// for every cell would take memory the cell bound does not account for.
constexpr int kMaxColumns = 256;

// Compared with the first eight bytes of the file before libzip is tried.
const QByteArray kOleMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");

struct ZipCloser {
    // Discarding closes the archive without writing anything back, which is enough for one opened
    // read-only.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

enum class PartResult { Read, Missing, Encrypted, TooLarge, Failed };

// Loads one part whole into `out`, whose content is meaningful only when the result is Read. The
// other results keep apart the cases that read() reports differently.
PartResult readPart(zip_t *archive, const QString &name, qint64 limit, QByteArray *out) {
    const QByteArray path = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, path.constData(), 0, &stat) != 0) {
        return PartResult::Missing;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return PartResult::Encrypted;
    }
    // The declared size allows a refusal before anything is unpacked.
    if ((stat.valid & ZIP_STAT_SIZE) && static_cast<qint64>(stat.size) > limit) {
        return PartResult::TooLarge;
    }
    zip_file_t *file = zip_fopen(archive, path.constData(), 0);
    if (!file) {
        return zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_NOPASSWD ? PartResult::Encrypted
                                                                             : PartResult::Failed;
    }
    out->clear();
    char buffer[65536];
    zip_int64_t got;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // The bytes really unpacked are counted too, since the declared size may be absent or
        // wrong. The check comes before the append, so `out` never grows past the limit.
        if (out->size() + got > limit) {
            zip_fclose(file);
            return PartResult::TooLarge;
        }
        out->append(buffer, static_cast<int>(got));
    }
    zip_fclose(file);
    // zip_fread() ends the loop with 0 at the end of the part and with a negative number on an
    // error.
    return got < 0 ? PartResult::Failed : PartResult::Read;
}

// A relationship target is relative to the folder of the part that names it, or absolute ("/xl/…").
QString resolveTarget(const QString &target) {
    if (target.startsWith('/')) {
        // Zip entry names have no leading slash: "/xl/a.xml" becomes "xl/a.xml".
        return target.mid(1);
    }
    QString path = QStringLiteral("xl/") + target;
    while (path.contains(QLatin1String("/../"))) {
        const int up = path.indexOf(QLatin1String("/../"));
        const int parent = path.lastIndexOf('/', up - 1);
        // Removes the folder before "/../" together with it. For "xl/../custom/s.xml", `up` is 2
        // and `parent` is -1, so six characters go from position 0 and "custom/s.xml" is left.
        path.remove(parent + 1, up + 4 - parent - 1);
    }
    return path;
}

// Integral numbers as integers ("4607001010944" rather than "4.607001010944E+12").
QString numberText(const QString &raw) {
    // Plain numbers keep the digits as stored; only an exponent or a trailing ".0" calls for a
    // conversion.
    if (!raw.contains('E') && !raw.contains('e') && !raw.endsWith(QLatin1String(".0"))) {
        return raw;
    }
    bool ok = false;
    const double value = raw.toDouble(&ok);
    // Below 1e15 a double holds every integer exactly and the cast to qint64 cannot overflow.
    // "12.0" gives "12", while "1.5E-3" is not integral and stays as it is.
    if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    return raw;
}

}  // namespace

// Reads the letters as a number in base 26 with A as 1: "AB12" gives 1, then 1 × 26 + 2 = 28, less
// one is 27. Lower case counts as well, and the first other character ends the letters.
int XlsxSheetReader::columnOf(const QString &reference) {
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        const char l = c.toUpper().toLatin1();
        if (l < 'A' || l > 'Z') {
            break;
        }
        column = column * 26 + (l - 'A' + 1);
        // A fourth letter makes the reference invalid, which also keeps `column` from overflowing.
        if (++letters > 3) {
            return -1;
        }
    }
    return letters == 0 ? -1 : column - 1;
}

// Always returns false, so that callers can return its result directly. Clearing the rows means a
// failed read never leaves half a sheet in rows().
bool XlsxSheetReader::fail(Error error, const QString &detail) {
    m_error = error;
    m_detail = detail;
    m_rows.clear();
    return false;
}

// Only this sets the bound and its part; fail() leaves them alone, so read() resets them at its
// start.
bool XlsxSheetReader::tooLarge(Bound bound, const QString &part, const QString &detail) {
    m_bound = bound;
    m_boundPart = part;
    return fail(Error::TooLarge, detail);
}

// Clears the results of the previous call first, so one reader can be used for several files.
bool XlsxSheetReader::read(const QString &fileName, int maxRows) {
    m_rows.clear();
    m_error = Error::None;
    m_detail.clear();
    m_bound = Bound::None;
    m_boundPart.clear();
    m_rowLimitPassed = false;

    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        return fail(Error::NotAWorkbook, probe.errorString());
    }
    // An OLE container is not a zip, so without this test it would be reported as NotAWorkbook
    // rather than Encrypted.
    if (probe.peek(8) == kOleMagic) {
        return fail(Error::Encrypted, QStringLiteral("an OLE container (a protected or an old .xls workbook)"));
    }
    probe.close();

    int zipError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(libraryFileName(fileName).constData(), ZIP_RDONLY, &zipError));
    if (!archive) {
        return fail(Error::NotAWorkbook, QStringLiteral("not a zip archive (libzip error %1)").arg(zipError));
    }

    // Loads a part and turns a failure into the reader's error. A missing optional part counts as
    // success with `data` empty, which is why the callers test isEmpty() before parsing.
    auto part = [&](const QString &name, QByteArray *data, bool required) -> bool {
        switch (readPart(archive.get(), name, m_maxPartBytes, data)) {
            case PartResult::Read:
                return true;
            case PartResult::Missing:
                data->clear();
                return required ? fail(Error::NotAWorkbook, name + " is missing") : true;
            case PartResult::Encrypted:
                return fail(Error::Encrypted, name + " is encrypted");
            case PartResult::TooLarge:
                return tooLarge(Bound::PartSize, name, name + " is larger than the bound");
            case PartResult::Failed:
                break;
        }
        return fail(Error::Damaged, name + " could not be read");
    };

    // The first sheet of the workbook and the parts its relationships name.
    QByteArray data;
    if (!part(QStringLiteral("xl/workbook.xml"), &data, true)) {
        return false;
    }
    QString firstSheetId;
    {
        QXmlStreamReader xml(data);
        // Stops at the first sheet element that has an id; the rest of the part is not parsed.
        while (!xml.atEnd() && firstSheetId.isEmpty()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // name() leaves out the namespace prefix, so "r:id" matches whatever its
                    // prefix, and "sheetId" does not.
                    if (a.name() == QLatin1String("id")) {
                        firstSheetId = a.value().toString();
                    }
                }
            }
        }
        if (xml.hasError()) {
            return fail(Error::Damaged, QStringLiteral("xl/workbook.xml: ") + xml.errorString());
        }
    }
    // The usual locations, kept when the relationships are missing or do not name these parts.
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
    if (!part(QStringLiteral("xl/_rels/workbook.xml.rels"), &data, false)) {
        return false;
    }
    if (!data.isEmpty()) {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship")) {
                continue;
            }
            const auto attributes = xml.attributes();
            const QString type = attributes.value(QLatin1String("Type")).toString();
            const QString target = resolveTarget(attributes.value(QLatin1String("Target")).toString());
            if (!firstSheetId.isEmpty() && attributes.value(QLatin1String("Id")) == firstSheetId) {
                sheetPath = target;
            } else if (type.endsWith(QLatin1String("/sharedStrings"))) {
                stringsPath = target;
            }
        }
        if (xml.hasError()) {
            return fail(Error::Damaged, QStringLiteral("xl/_rels/workbook.xml.rels: ") + xml.errorString());
        }
    }

    QStringList strings;
    // Optional, because a workbook without shared strings need not have this part.
    if (!part(stringsPath, &data, false)) {
        return false;
    }
    if (!data.isEmpty()) {
        QXmlStreamReader xml(data);
        QString current;
        // Above zero inside a phonetic run, whose text is a reading aid and not part of the
        // string.
        int depthInPhonetic = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("si")) {
                    current.clear();
                } else if (xml.name() == QLatin1String("rPh")) {
                    ++depthInPhonetic;
                } else if (xml.name() == QLatin1String("t") && depthInPhonetic == 0) {
                    // Added rather than assigned, since a formatted string is split into several
                    // runs.
                    current += xml.readElementText();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("si")) {
                    // The strings are held in memory like the cells, so the same number bounds
                    // them.
                    if (strings.size() >= m_maxCells) {
                        return tooLarge(Bound::SharedStrings, stringsPath,
                                        QStringLiteral("more shared strings than cells allowed"));
                    }
                    // Empty strings are kept too: cells refer to strings by position, and skipping
                    // one would shift all that follow.
                    strings.append(current);
                } else if (xml.name() == QLatin1String("rPh")) {
                    --depthInPhonetic;
                }
            }
        }
        if (xml.hasError()) {
            return fail(Error::Damaged, stringsPath + ": " + xml.errorString());
        }
    }

    if (!part(sheetPath, &data, true)) {
        return false;
    }
    QXmlStreamReader xml(data);
    int cells = 0;
    int rowNumber = 0;
    SheetRow row;
    int column = -1;
    QString type;
    QString value;
    bool inCell = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const int number = xml.attributes().value(QLatin1String("r")).toInt();
                // The row number is optional in the file; a row without one follows the previous,
                // so after row 5 comes 6.
                rowNumber = number > 0 ? number : rowNumber + 1;
                row = SheetRow{rowNumber, {}};
                column = -1;
            } else if (name == QLatin1String("c")) {
                const auto attributes = xml.attributes();
                const int at = columnOf(attributes.value(QLatin1String("r")).toString());
                // A cell without a usable reference stands just right of the one before; `column`
                // starts at -1 so that the first lands in column 0.
                column = at >= 0 ? at : column + 1;
                type = attributes.value(QLatin1String("t")).toString();
                value.clear();
                inCell = true;
                // Counts every cell element, including empty ones and those past the column limit,
                // so the bound covers the work of parsing as well.
                if (++cells > m_maxCells) {
                    return tooLarge(Bound::Cells, sheetPath, QStringLiteral("more than %1 cells").arg(m_maxCells));
                }
            } else if (inCell && name == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (inCell && name == QLatin1String("t")) {
                value += xml.readElementText();  // the runs of an inline string
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("c") && inCell) {
                inCell = false;
                QString text;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    // An index that is no number or lies outside the list gives an empty text, and
                    // the cell is then left out.
                    text = ok && index >= 0 && index < strings.size() ? strings.at(index) : QString();
                } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                           type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    // Cells with no type, or one not named above, are taken as numbers.
                    text = numberText(value.trimmed());
                }
                // Empty texts are not stored, so a row with nothing but empty cells stays empty
                // and is not kept.
                if (!text.isEmpty() && column < kMaxColumns) {
                    // Fills the gap so that a cell's index is its column. With only A filled and D
                    // next, the size is 1 and the column 3: two empty cells are added, then the
                    // text.
                    while (row.cells.size() < column) {
                        row.cells.append(QString());
                    }
                    if (row.cells.size() == column) {
                        row.cells.append(text);
                    } else {
                        // Reached when a cell names a column already passed; the later text wins.
                        row.cells[column] = text;
                    }
                }
            } else if (name == QLatin1String("row")) {
                if (!row.cells.isEmpty()) {
                    // Tested only when a further non-empty row is found, so a sheet with exactly
                    // `maxRows` such rows does not set the flag. The rest of the sheet stays
                    // unparsed, and damage there goes unreported.
                    if (maxRows >= 0 && m_rows.size() >= maxRows) {
                        m_rowLimitPassed = true;
                        return true;
                    }
                    m_rows.append(row);
                }
            }
        }
    }
    // A parse error also ends the loop, so only this check tells a broken sheet from a finished
    // one.
    if (xml.hasError()) {
        return fail(Error::Damaged, sheetPath + ": " + xml.errorString());
    }
    return true;
}
