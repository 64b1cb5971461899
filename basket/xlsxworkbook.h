#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

// A one-sheet XLSX workbook written with libxlsxwriter: numbers and texts in cells with the
// default format, column widths in Excel's character-width unit, and a save that reports
// whether the file was really written. Rows and columns count from 0.
class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const QString &path);
    ~XlsxWorkbook();

    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // The most characters a cell holds.
    static constexpr int kMaxCellText = 32767;

    void writeNumber(int row, int column, double value);
    // Writes the text without NUL characters, cut to kMaxCellText (logged).
    void writeText(int row, int column, const QString &text);
    void setColumnWidth(int column, double width);

    // Writes the file; false when it could not be written (errorText() says why).
    bool save();
    QString errorText() const { return m_error; }

    // The text as a cell can hold it; `cell` names the cell in the log.
    static QString cellText(const QString &text, const QString &cell);
    // "C2" for row 1, column 2.
    static QString cellName(int row, int column);

private:
    QString m_path;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QString m_error;
};
