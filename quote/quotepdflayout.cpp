/*
 * Measures every block and row of a quote in device pixels, then deals the rows out to pages. The
 * constructor runs measure() before paginate(), because the second step works only from the
 * heights the first one stores. Counting lines and drawing them both go through layOut(), so text
 * drawn with the same font, width and device breaks where the measurement said it would.
 */
#include "quotepdflayout.h"

#include "quote/quote.h"
#include "quote/quotetexts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace QuoteColumns;

// Column widths in millimetres; the title takes what is left.
constexpr double kColumnMm[kColumns] = {8, 17, 26, 0, 14, 15, 22, 17, 28, 26};
constexpr double kLogoBandMm = 16;
constexpr double kFooterMm = 8;
// Bounds the height reserved for a single header line, so one very long field cannot push the
// block's height up without limit.
constexpr int kMaxHeaderLineWraps = 12;
constexpr double kSignatureBandMm = 20;

}  // namespace

QuotePdfLayout::QuotePdfLayout(const Quote &quote, QPaintDevice *device, const QFont &regular, const QFont &bold)
    : m_regular(regular), m_bold(bold) {
    measure(quote, device);
    paginate(quote.lines.size());
}

namespace {

// Lays `text` out in at most `maxLines` lines of `width`, one below the other from y 0 at the
// font's line spacing (the step the layout's heights are measured in). Text beyond the last
// line is left out.
int layOut(QTextLayout &layout, QPaintDevice *device, double width, int maxLines, Qt::Alignment alignment) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment);
    layout.setTextOption(option);
    // Metrics are taken for the target device, since the same font has a different pixel height on
    // a screen and in a PDF.
    const double step = QFontMetricsF(layout.font(), device).lineSpacing();
    layout.beginLayout();
    int lines = 0;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so the count may stay below `maxLines`.
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // Lines are placed by the font's step and not by their own heights, so n lines take n *
        // step, the figure the row heights are built from.
        line.setPosition(QPointF(0, lines * step));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

}  // namespace

bool QuotePdfLayout::hasSignatureBlock(const QuoteSeller &seller) {
    // signatureLine() is empty only when both the signer's name and position are missing, so
    // either one is enough for a block.
    return !QuoteTexts::signatureLine(seller).isEmpty() || !seller.signatureFile.isEmpty() ||
           !seller.stampFile.isEmpty();
}

double QuotePdfLayout::signatureBandHeight(QPaintDevice *device) {
    // There are 25.4 mm to an inch: at 1200 dpi the 20 mm band is about 945 pixels. measure() uses
    // the same scale for the totals' height.
    return kSignatureBandMm * device->logicalDpiX() / 25.4;
}

int QuotePdfLayout::lineCount(const QString &text, const QFont &font, QPaintDevice *device, double width) {
    // An empty cell still counts as one line, so a row or heading never collapses to its padding.
    if (text.isEmpty()) {
        return 1;
    }
    QTextLayout layout(text, font, device);
    // No limit is applied here; callers compare the full count with their own maximum.
    return std::max(layOut(layout, device, width, std::numeric_limits<int>::max(), Qt::AlignLeft), 1);
}

void QuotePdfLayout::drawWrapped(QPainter *painter, const QPointF &topLeft, double width, const QString &text,
                                 const QFont &font, int maxLines, Qt::Alignment alignment) {
    if (text.isEmpty()) {
        return;
    }
    QTextLayout layout(text, font, painter->device());
    layOut(layout, painter->device(), width, maxLines, alignment);
    layout.draw(painter, topLeft);
}

void QuotePdfLayout::measure(const Quote &quote, QPaintDevice *device) {
    const double mm = device->logicalDpiX() / 25.4;
    m_pageWidth = device->width();
    m_pageHeight = device->height();
    // The footer's strip is taken off first, so pagination never gives it to rows or totals.
    m_bodyHeight = m_pageHeight - kFooterMm * mm;
    m_padding = 0.8 * mm;
    m_lineHeight = QFontMetricsF(m_regular, device).lineSpacing();

    double fixed = 0;
    // The title's entry is 0 and adds nothing to the sum. The others come to 173 mm, so a page 277
    // mm wide would leave 104 mm for the title, which gets at least 40 mm in any case.
    for (double width : kColumnMm) {
        fixed += width * mm;
    }
    double x = 0;
    for (int column = 0; column < kColumns; ++column) {
        const double width = column == kTitle ? std::max(m_pageWidth - fixed, 40 * mm) : kColumnMm[column] * mm;
        m_columnX.append(x);
        m_columnWidth.append(width);
        x += width;
    }

    // The header block: the logos' band, the title, the lines (each wrapped to the page width).
    QFont title = m_bold;
    title.setPointSizeF(m_bold.pointSizeF() * 1.8);
    m_headerBlockHeight =
        kLogoBandMm * mm +
        lineCount(QuoteTexts::title(quote), title, device, m_pageWidth) * QFontMetricsF(title, device).lineSpacing() +
        m_lineHeight;
    for (const QString &line : QuoteTexts::headerLines(quote)) {
        m_headerBlockHeight +=
            std::min(lineCount(line, m_regular, device, m_pageWidth), kMaxHeaderLineWraps) * m_lineHeight;
    }
    // One blank line separates the header block from the table.
    m_headerBlockHeight += m_lineHeight;

    int headerLines = 1;
    const QStringList titles = QuoteTexts::columnTitles();
    for (int column = 0; column < kColumns; ++column) {
        headerLines =
            std::max(headerLines, lineCount(titles.at(column), m_bold, device, m_columnWidth[column] - 2 * m_padding));
    }
    m_tableHeaderHeight = headerLines * m_lineHeight + 2 * m_padding;

    const Quote::Totals totals = quote.totals();
    // Without positions priced on request the note is empty and adds no height below.
    const QString note = QuoteTexts::priceOnRequestNote(totals.priceOnRequest);
    // The signature block stands on the left beside the five totals, the words and the note below both.
    m_totalsHeight =
        m_lineHeight * 0.5 +
        std::max(m_lineHeight * 5, hasSignatureBlock(quote.seller) ? kSignatureBandMm * mm + m_lineHeight : 0.0);
    // The sum in words can wrap on a long amount, so its real line count is reserved after a gap
    // of half a line.
    m_totalsHeight +=
        m_lineHeight * 0.5 + lineCount(QuoteTexts::totalInWords(totals), m_bold, device, m_pageWidth) * m_lineHeight;
    if (!note.isEmpty()) {
        m_totalsHeight += lineCount(note, m_bold, device, m_pageWidth) * m_lineHeight + m_lineHeight;
    }

    // A row never takes more than an empty page has room for: a title too long for it is set in
    // a smaller size, and only one too long even at the smallest is cut short.
    const double room = m_bodyHeight - m_tableHeaderHeight - 2 * m_padding;
    // At least one line is kept even when the room is smaller than a line, so no row ends up with
    // a limit of zero.
    const int maxLines = std::max(1, int(std::floor(room / m_lineHeight)));
    const double titleWidth = m_columnWidth[kTitle] - 2 * m_padding;
    m_rowHeights.reserve(quote.lines.size());
    m_titleLines.reserve(quote.lines.size());
    m_titleFonts.reserve(quote.lines.size());
    for (const QuoteLine &line : quote.lines) {
        QFont titleFont = m_regular;
        int titleLines = lineCount(line.title, titleFont, device, titleWidth);
        double titleHeight = titleLines * m_lineHeight;
        // Tries 0.9, 0.8, 0.7 and 0.6 of the regular size and stops at the first that fits: 10 pt
        // goes to 9, 8, 7, then 6. Ending at 0.55, between two steps, keeps rounding in the
        // subtraction from changing the number of tries.
        for (double scale = 0.9; titleHeight > room && scale > 0.55; scale -= 0.1) {
            titleFont.setPointSizeF(m_regular.pointSizeF() * scale);
            titleLines = lineCount(line.title, titleFont, device, titleWidth);
            titleHeight = titleLines * QFontMetricsF(titleFont, device).lineSpacing();
        }
        // Still too tall at the last size: only whole lines are kept. With room for 1000 pixels
        // and a step of 60, that is 16 lines and 960 pixels.
        if (titleHeight > room) {
            const double step = QFontMetricsF(titleFont, device).lineSpacing();
            titleLines = std::max(1, int(std::floor(room / step)));
            titleHeight = titleLines * step;
        }
        int lines = 1;
        lines = std::max(lines, lineCount(line.outsideCatalogue ? QuoteTexts::kOutsideCatalogue : line.barcode,
                                          m_regular, device, m_columnWidth[kBarcode] - 2 * m_padding));
        lines = std::max(lines, lineCount(line.measure, m_regular, device, m_columnWidth[kMeasure] - 2 * m_padding));
        if (!line.hasPrice) {
            lines = std::max(lines, lineCount(QuoteTexts::kPriceOnRequest, m_regular, device,
                                              m_columnWidth[kPrice] - 2 * m_padding));
        }
        // The title was already limited to `room`, in its own font's steps; this limits the other
        // cells in regular lines.
        lines = std::min(lines, maxLines);
        // The three lists grow together, one entry for each quote line, so the same row index
        // works in all of them.
        m_titleLines.append(titleLines);
        m_titleFonts.append(titleFont);
        m_rowHeights.append(std::max(lines * m_lineHeight, titleHeight) + 2 * m_padding);
    }
}

void QuotePdfLayout::paginate(int rows) {
    Page page;
    page.headerBlock = true;
    // `room` is what remains for rows on the current page. With rows of 100, 250 free on the first
    // page and 400 on later ones, rows 0 and 1 go on the first page and rows 2 to 5 on the second.
    double room = m_bodyHeight - m_headerBlockHeight - m_tableHeaderHeight;
    for (int row = 0; row < rows; ++row) {
        // A full page moves on; so does a first page whose header block leaves no room.
        if (m_rowHeights[row] > room && (page.rowCount > 0 || page.headerBlock)) {
            m_pages.append(page);
            // The new page has neither rows nor a header block, so the test above cannot fire
            // again before a row is placed. Even a row taller than the page is therefore put down,
            // and the loop moves on.
            page = Page();
            page.firstRow = row;
            room = m_bodyHeight - m_tableHeaderHeight;
        }
        ++page.rowCount;
        room -= m_rowHeights[row];
    }
    // The totals are not split: if they do not fit, they get a page without rows, whose `firstRow`
    // is one past the last index.
    if (m_totalsHeight > room) {
        m_pages.append(page);
        page = Page();
        page.firstRow = rows;
    }
    // The last page alone carries the totals. A quote without lines still gets a page.
    page.totals = true;
    m_pages.append(page);
}
