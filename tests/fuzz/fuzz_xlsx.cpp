// The workbook reader of the import: any bytes saved as an .xlsx file are read or refused
// without a fault, within the bounds it was given: no more rows than asked for, no cell past the
// columns it reads, and a refusal that says which bound a workbook passed.
#include "fuzzsetup.h"
#include "workspace/xlsxsheetreader.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kMaxCells = 4000;
constexpr qint64 kMaxPartBytes = 1024 * 1024;
constexpr int kMaxRows = 100;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString file =
        FuzzSetup::writeFile("import.xlsx", QByteArray(reinterpret_cast<const char *>(data), int(size)));
    XlsxSheetReader reader(kMaxCells, kMaxPartBytes);
    const bool read = reader.read(file, kMaxRows);
    FUZZ_CHECK(read == (reader.error() == XlsxSheetReader::Error::None), reader.errorDetail());
    FUZZ_CHECK(
        (reader.error() == XlsxSheetReader::Error::TooLarge) == (reader.tooLarge() != XlsxSheetReader::Bound::None),
        reader.errorDetail());
    if (!read) {
        FUZZ_CHECK(reader.rows().isEmpty(), reader.errorDetail());
        return 0;
    }
    FUZZ_CHECK(reader.rows().size() <= kMaxRows, QString::number(reader.rows().size()));
    FUZZ_CHECK(!reader.rowLimitPassed() || reader.rows().size() == kMaxRows, QString::number(reader.rows().size()));
    int cells = 0;
    for (const SheetRow &row : reader.rows()) {
        FUZZ_CHECK(!row.cells.isEmpty() && row.cells.size() <= 256, QString::number(row.cells.size()));
        cells += row.cells.size();
    }
    FUZZ_CHECK(cells <= kMaxRows * 256, QString::number(cells));
    return 0;
}
