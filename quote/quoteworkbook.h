#pragma once

#include "quote/quote.h"

#include <QByteArray>
#include <QString>

// The quote as an XLSX workbook (libxlsxwriter): one sheet "Коммерческое предложение" with the
// header block, the table with real numbers in Russian money formats and the discounted price
// and the sum as formulas (so the buyer can change a quantity), the totals as formulas over the
// table, and a page setup for A4 landscape, one page wide, the table header on every page.
class QuoteWorkbook {
public:
    static inline const QString kSheetName = QStringLiteral("Коммерческое предложение");

    // The workbook's bytes; false with `error` set when libxlsxwriter failed.
    static bool build(const Quote &quote, QByteArray *bytes, QString *error);
};
