#pragma once

#include "quote/quote.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The quote as a PDF (QPdfWriter and QPainter): A4 landscape, the maker's and the seller's logos
// over the header block, the table with its header on every page and no row cut by a page
// break, the totals, page numbers, and Noto Sans embedded so that Cyrillic prints everywhere.
class QuotePdf {
public:
    // The PDF's bytes; false with `error` set when it could not be made. A logo that cannot be
    // read leaves the document without it and adds a line to `warnings`.
    static bool build(const Quote &quote, QByteArray *bytes, QString *error, QStringList *warnings);

    // A4 landscape with the document's margins.
    static QPageLayout pageLayout();
    // Paints the quote's pages onto a device set up for them (the PDF writer, or a printer).
    static bool paint(const Quote &quote, QPagedPaintDevice *device, QStringList *warnings);

    // The family of the embedded Noto Sans, loaded from the program's resources on first use.
    static QString fontFamily();
};
