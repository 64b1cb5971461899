#pragma once

#include "sheetrow.h"

#include <QString>

// Reads the cells of the first sheet of an XLSX workbook: shared strings, inline strings, formula
// results and numbers, as text. The workbook is a zip of XML parts, read with libzip and
// QXmlStreamReader. It reads at most maxCells() cells and parts of at most maxPartBytes(), so a
// huge or hostile file is refused instead of exhausting memory.
class XlsxSheetReader {
public:
    enum class Error {
        None,
        NotAWorkbook,  // not a zip, or no workbook inside
        Encrypted,     // a password-protected workbook (an OLE container) or encrypted zip entries
        TooLarge,      // more cells or bigger parts than the bounds allow (tooLarge() says which)
        Damaged,       // a part that does not parse
    };
    // Which bound a workbook that is too large passed.
    enum class Bound { None, Cells, SharedStrings, PartSize };

    explicit XlsxSheetReader(int maxCells = 400000, qint64 maxPartBytes = 64 * 1024 * 1024)
        : m_maxCells(maxCells), m_maxPartBytes(maxPartBytes) {}

    // The rows that have at least one cell, at most `maxRows` of them (negative: all; the sheet is
    // read no further once one more row has been found, see rowLimitPassed()); false when the
    // workbook could not be read (error()).
    bool read(const QString &file, int maxRows = -1);

    const SheetRows &rows() const { return m_rows; }
    Error error() const { return m_error; }
    // What went wrong, for the log.
    QString errorDetail() const { return m_detail; }
    int maxCells() const { return m_maxCells; }
    // With Error::TooLarge: the bound passed, and the part that passed it.
    Bound tooLarge() const { return m_bound; }
    QString tooLargePart() const { return m_boundPart; }
    // Whether the sheet has more rows than read() was asked to keep.
    bool rowLimitPassed() const { return m_rowLimitPassed; }
    qint64 maxPartBytes() const { return m_maxPartBytes; }

    // The 0-based column of a cell reference ("A1" → 0, "AB12" → 27); -1 when it has no letters.
    static int columnOf(const QString &reference);

private:
    bool fail(Error error, const QString &detail);
    bool tooLarge(Bound bound, const QString &part, const QString &detail);

    int m_maxCells;
    qint64 m_maxPartBytes;
    SheetRows m_rows;
    Error m_error = Error::None;
    QString m_detail;
    Bound m_bound = Bound::None;
    QString m_boundPart;
    bool m_rowLimitPassed = false;
};
