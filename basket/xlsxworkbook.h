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

    void writeNumber(int row, int column, double value);
    void writeText(int row, int column, const QString &text);
    void setColumnWidth(int column, double width);

    // Writes the file; false when it could not be written (errorText() says why).
    bool save();
    QString errorText() const { return m_error; }

private:
    QString m_path;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QString m_error;
};
