// The text readers of the import: any bytes read as a CSV or TSV file, and any text pasted as
// lines, give rows and lines within their bounds without a fault: no more rows or lines kept than
// asked for (the rest counted), no field or line kept longer than its bound, and the table found
// in the rows, if any, from them alone.
#include "fuzzsetup.h"
#include "workspace/delimitedtextreader.h"
#include "workspace/importtable.h"
#include "workspace/pastedlines.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kMaxRows = 50;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    DelimitedTextReader reader;
    reader.read(bytes, kMaxRows);
    FUZZ_CHECK(reader.rows().size() <= kMaxRows, QString::number(reader.rows().size()));
    FUZZ_CHECK(reader.rowCount() >= reader.rows().size(), QString::number(reader.rowCount()));
    FUZZ_CHECK(reader.rows().size() == std::min(kMaxRows, reader.rowCount()), QString::number(reader.rowCount()));
    int previous = 0;
    for (const SheetRow &row : reader.rows()) {
        FUZZ_CHECK(row.number > previous, QString::number(row.number));
        previous = row.number;
        for (const QString &cell : row.cells) {
            FUZZ_CHECK(cell.size() <= DelimitedTextReader::kMaxFieldLength, QString::number(cell.size()));
        }
    }
    ImportTable table;
    if (table.read(reader.rows()) == ImportTable::Result::Lines) {
        FUZZ_CHECK(table.lines().size() <= reader.rows().size(), QString::number(table.lines().size()));
    }

    const QString text = DelimitedTextReader::decode(bytes);
    const ImportLines lines = PastedLines::parse(text, kMaxRows);
    FUZZ_CHECK(lines.size() <= kMaxRows, QString::number(lines.size()));
    FUZZ_CHECK(lines.size() == std::min(kMaxRows, PastedLines::countLines(text)),
               QString::number(PastedLines::countLines(text)));
    for (const ImportLine &line : lines) {
        FUZZ_CHECK(line.source.size() <= PastedLines::kMaxLineLength + 1, QString::number(line.source.size()));
        FUZZ_CHECK(!line.error.isEmpty() || (line.quantity >= 1 && line.quantity <= ImportText::kMaxQuantity),
                   line.source);
    }
    return 0;
}
