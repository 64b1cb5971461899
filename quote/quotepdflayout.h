#pragma once

#include <QFont>
#include <QVector>

class QPaintDevice;
class QPainter;
class QPointF;
struct Quote;
struct QuoteSeller;

// Where the quote's table rows fall on the PDF's pages: each row whole on one page (never cut by
// a page break), the table header on top of every page's rows, the header block on the first
// page, and the totals kept together after the last row. Lengths are in the device's pixels.
class QuotePdfLayout {
public:
    struct Page {
        int firstRow = 0;  // index into the quote's lines
        int rowCount = 0;
        bool headerBlock = false;  // the seller, customer and dates (first page)
        bool totals = false;       // the totals block follows the rows
    };

    QuotePdfLayout(const Quote &quote, QPaintDevice *device, const QFont &regular, const QFont &bold);

    // The printable page: width and height without the margins.
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }
    // The height given to the rows and the blocks on one page (the footer's band left out).
    double bodyHeight() const { return m_bodyHeight; }

    double headerBlockHeight() const { return m_headerBlockHeight; }
    double tableHeaderHeight() const { return m_tableHeaderHeight; }
    double totalsHeight() const { return m_totalsHeight; }
    double rowHeight(int row) const { return m_rowHeights.at(row); }
    // The lines of a title shown in its row, and the font they are set in: the regular one, or a
    // smaller one for a title that would not fit on a page; only a title too long even for that
    // loses its last lines.
    int titleLines(int row) const { return m_titleLines.at(row); }
    QFont titleFont(int row) const { return m_titleFonts.at(row); }

    // Column edges: x of column i is columnX(i), its width columnWidth(i).
    double columnX(int column) const { return m_columnX.at(column); }
    double columnWidth(int column) const { return m_columnWidth.at(column); }
    double cellPadding() const { return m_padding; }
    double lineHeight() const { return m_lineHeight; }

    const QVector<Page> &pages() const { return m_pages; }

    // Whether the quote ends with the signer's block (a signer, a signature or a stamp is given),
    // and the height of its pictures' band.
    static bool hasSignatureBlock(const QuoteSeller &seller);
    static double signatureBandHeight(QPaintDevice *device);

    // Lays a cell text out in `width` at word boundaries (anywhere in words too long for a line).
    static int lineCount(const QString &text, const QFont &font, QPaintDevice *device, double width);
    // Draws a text laid out as lineCount() lays it, at most `maxLines` lines from `topLeft`.
    static void drawWrapped(QPainter *painter, const QPointF &topLeft, double width, const QString &text,
                            const QFont &font, int maxLines, Qt::Alignment alignment = Qt::AlignLeft);

private:
    void measure(const Quote &quote, QPaintDevice *device);
    void paginate(int rows);

    QFont m_regular;
    QFont m_bold;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_bodyHeight = 0;
    double m_padding = 0;
    double m_lineHeight = 0;
    double m_headerBlockHeight = 0;
    double m_tableHeaderHeight = 0;
    double m_totalsHeight = 0;
    QVector<double> m_columnX;
    QVector<double> m_columnWidth;
    QVector<double> m_rowHeights;
    QVector<int> m_titleLines;
    QVector<QFont> m_titleFonts;
    QVector<Page> m_pages;
};
