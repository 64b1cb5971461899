#include "xlsxworkbook.h"

#include "platform/libraryfilename.h"

#include <QDir>

#include <xlsxwriter.h>

XlsxWorkbook::XlsxWorkbook(const QString &path) : m_path(path) {
    m_workbook = workbook_new(libraryFileName(path).constData());
    if (m_workbook) {
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    }
    if (!m_sheet) {
        m_error = QStringLiteral("the workbook could not be created");
    }
}

XlsxWorkbook::~XlsxWorkbook() {
    if (m_workbook) {
        lxw_workbook_free(m_workbook);  // never saved: free it without writing a file
    }
}

void XlsxWorkbook::writeNumber(int row, int column, double value) {
    if (m_sheet) {
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
    }
}

void XlsxWorkbook::writeText(int row, int column, const QString &text) {
    if (m_sheet) {
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
    }
}

void XlsxWorkbook::setColumnWidth(int column, double width) {
    if (m_sheet) {
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }
}

bool XlsxWorkbook::save() {
    if (!m_workbook) {
        return false;
    }
    const lxw_error result = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (result != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
