/*
 * Builds the sheet through libxlsxwriter's C handles and owns the workbook handle until save or
 * the destructor releases it. A null sheet handle, after a failed creation or after save, turns
 * the write and width calls into no-ops, so a caller can fill the sheet without checks and learn
 * of a creation failure from save. Filling must come before save, which works once.
 */
#include "xlsxworkbook.h"

#include "platform/libraryfilename.h"

#include <QDebug>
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

QString XlsxWorkbook::cellText(const QString &text, const QString &cell) {
    // The library takes C strings: a NUL would end the text there.
    QString kept = text;
    kept.remove(QChar(0));
    if (kept.size() > kMaxCellText) {
        int length = kMaxCellText;
        // A surrogate pair at indexes 32766 and 32767 would be split by a cut at 32767, so the cut
        // moves to 32766.
        if (kept.at(length - 1).isHighSurrogate()) {
            --length;  // never half a character
        }
        qWarning().noquote() << QStringLiteral(
                                    "Workbook: the text of cell %1 has %2 characters, more than a cell holds;"
                                    " written cut to %3")
                                    .arg(cell)
                                    .arg(kept.size())
                                    .arg(length);
        kept.truncate(length);
    }
    return kept;
}

void XlsxWorkbook::writeText(int row, int column, const QString &text) {
    if (!m_sheet) {
        return;
    }
    const QString cell = cellName(row, column);
    const lxw_error result = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                                    cellText(text, cell).toUtf8().constData(), nullptr);
    if (result != LXW_NO_ERROR) {
        qWarning().noquote() << "Workbook: cell" << cell << "left empty:" << lxw_strerror(result);
    }
}

QString XlsxWorkbook::cellName(int row, int column) {
    QString letters;
    // Letters have no zero digit, hence n - 1 at each step: column 27 starts with n = 28, giving
    // B, then n = 1 gives A, so "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar('A' + (n - 1) % 26));
    }
    return letters + QString::number(row + 1);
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
    // workbook_close frees the workbook even when it fails, so the handle is cleared at once;
    // otherwise the destructor would free it again.
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (result != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
