/*
 * Draws a quote on a paged device, either a PDF held in memory or a printer. build() sets up a PDF
 * writer over a byte buffer and calls paint(), which printing uses as well; paint() loads the
 * fonts and hands over to Painter. QuotePdfLayout supplies the page split, column positions and
 * row heights, and Painter draws each page downwards, passing y from block to block. It does not
 * check that a block fits its page, so fonts and line counts used in drawing must stay in step
 * with the layout.
 */
#include "quotepdf.h"

#include "quote/quotepdflayout.h"
#include "quote/quotetexts.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

namespace {

// The base size for the whole document; the heading is derived from it, 8.5 × 1.8 = 15.3 points.
constexpr double kFontPoints = 8.5;
const QColor kHeaderFill(0xE1, 0xE6, 0xEB);
const QColor kRule(0x88, 0x88, 0x88);

using namespace QuoteColumns;

// Lives for one pass over one device: the constructor starts painting and paint() ends it, so an
// instance cannot be used twice.
class Painter {
public:
    Painter(QPagedPaintDevice *writer, const Quote &quote, QStringList *warnings)
        : m_writer(writer), m_quote(quote), m_painter(writer) {
        // fontFamily() also registers the resources under ":/quote", which loadLogos() needs
        // further down.
        m_regular = QFont(QuotePdf::fontFamily());
        m_regular.setPointSizeF(kFontPoints);
        m_bold = m_regular;
        m_bold.setBold(true);
        // Device units per millimetre: at 300 dpi 300 / 25.4 ≈ 11.8, so a 14 mm band is about 165
        // units. Lengths given in millimetres are multiplied by it, which keeps their size on a
        // printer of another resolution.
        m_mm = writer->logicalDpiX() / 25.4;
        loadLogos(warnings);
    }

    bool isActive() const { return m_painter.isActive(); }

    void paint() {
        // The layout measures with the same device and fonts that the drawing uses; other metrics
        // would shift the line breaks and with them the page split.
        const QuotePdfLayout layout(m_quote, m_writer, m_regular, m_bold);
        const auto &pages = layout.pages();
        for (int index = 0; index < pages.size(); ++index) {
            // The device already stands on its first page when painting starts, so a new page is
            // requested only from the second on.
            if (index > 0) {
                m_writer->newPage();
            }
            const QuotePdfLayout::Page &page = pages.at(index);
            double y = 0;
            if (page.headerBlock) {
                y = paintHeaderBlock(layout);
            }
            // The column titles are repeated on each page that has rows; a page with only the
            // totals goes without them.
            if (page.rowCount > 0) {
                y = paintTableHeader(layout, y);
                for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
                    y = paintRow(layout, row, y);
                }
            }
            if (page.totals) {
                paintTotals(layout, y);
            }
            paintFooter(layout, index + 1, pages.size());
        }
        // Ending the painter completes the document, so build() finds the finished bytes in its
        // buffer.
        m_painter.end();
    }

private:
    void loadLogos(QStringList *warnings) {
        m_maker.load(QStringLiteral(":/quote/maker-logo.svg"));
        m_dealer = picture(m_quote.seller.logoFile, QStringLiteral("Логотип"), warnings);
        m_signature = picture(m_quote.seller.signatureFile, QStringLiteral("Подпись"), warnings);
        m_stamp = picture(m_quote.seller.stampFile, QStringLiteral("Печать"), warnings);
    }

    // A picture of the seller's; one that cannot be read is left out, and a warning says so.
    static QImage picture(const QString &file, const QString &what, QStringList *warnings) {
        // No file named means that the seller has no such picture, which is no reason for a
        // warning.
        if (file.isEmpty()) {
            return QImage();
        }
        QImageReader reader(file);
        // Applies the orientation stored in the image, so that a photographed signature or stamp
        // is not drawn sideways.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            qWarning().noquote() << "Quote:" << what << file << "could not be read:" << reader.errorString();
            warnings->append(QStringLiteral("%1 «%2» не удалось прочитать, предложение сделано без него")
                                 .arg(what, QFileInfo(file).fileName()));
        }
        return image;
    }

    double paintHeaderBlock(const QuotePdfLayout &layout) {
        const double band = 14 * m_mm;
        if (m_maker.isValid()) {
            const QSizeF size = m_maker.defaultSize();
            // The logo takes the height of the band: a drawing of 300 by 100 becomes 42 mm wide at
            // 14 mm. A height of 0 would divide by zero, so the width then equals the band. The
            // width is limited to a third of the page.
            const double width = size.height() > 0 ? band * size.width() / size.height() : band;
            m_maker.render(&m_painter, QRectF(0, 0, std::min(width, layout.pageWidth() / 3), band));
        }
        if (!m_dealer.isNull()) {
            // Scaled to fit a box a third of the page wide and as high as the band, then moved to
            // the right edge: a 400 by 200 image becomes 28 by 14 mm.
            QSizeF size = m_dealer.size();
            size.scale(layout.pageWidth() / 3, band, Qt::KeepAspectRatio);
            m_painter.drawImage(QRectF(layout.pageWidth() - size.width(), 0, size.width(), size.height()), m_dealer);
        }
        // Starts 2 mm below the 14 mm band, whether or not a logo was drawn.
        double y = 16 * m_mm;
        QFont title = m_bold;
        title.setPointSizeF(kFontPoints * 1.8);
        m_painter.setFont(title);
        const QFontMetricsF titleMetrics(title, m_writer);
        const QString heading = QuoteTexts::title(m_quote);
        const int headingLines = QuotePdfLayout::lineCount(heading, title, m_writer, layout.pageWidth());
        QuotePdfLayout::drawWrapped(&m_painter, QPointF(0, y), layout.pageWidth(), heading, title, headingLines);
        y += headingLines * titleMetrics.lineSpacing() + layout.lineHeight();
        for (const QString &line : QuoteTexts::headerLines(m_quote)) {
            // Each header entry gets at most 12 lines, so a very long customer or project text
            // cannot push the table off the page.
            const int lines = std::min(QuotePdfLayout::lineCount(line, m_regular, m_writer, layout.pageWidth()), 12);
            QuotePdfLayout::drawWrapped(&m_painter, QPointF(0, y), layout.pageWidth(), line, m_regular, lines);
            y += lines * layout.lineHeight();
        }
        return y + layout.lineHeight();
    }

    void cellBox(const QuotePdfLayout &layout, int column, double y, double height, bool fill) {
        const QRectF box(layout.columnX(column), y, layout.columnWidth(column), height);
        if (fill) {
            m_painter.fillRect(box, kHeaderFill);
        }
        // The fill goes first, or it would cover the inner half of the border. The pen returns to
        // black afterwards because text is drawn with the current pen.
        m_painter.setPen(QPen(kRule, 0.2 * m_mm));
        m_painter.drawRect(box);
        m_painter.setPen(Qt::black);
    }

    double paintTableHeader(const QuotePdfLayout &layout, double y) {
        const double height = layout.tableHeaderHeight();
        const QStringList titles = QuoteTexts::columnTitles();
        for (int column = 0; column < kColumns; ++column) {
            // Each title is centred and limited to four lines; the height of the row comes from
            // the layout.
            cellBox(layout, column, y, height, true);
            const double pad = layout.cellPadding();
            QuotePdfLayout::drawWrapped(&m_painter, QPointF(layout.columnX(column) + pad, y + pad),
                                        layout.columnWidth(column) - 2 * pad, titles.at(column), m_bold, 4,
                                        Qt::AlignHCenter);
        }
        return y + height;
    }

    void cellText(const QuotePdfLayout &layout, int column, double y, const QString &text, int maxLines,
                  Qt::Alignment alignment) {
        const double pad = layout.cellPadding();
        QuotePdfLayout::drawWrapped(&m_painter, QPointF(layout.columnX(column) + pad, y + pad),
                                    layout.columnWidth(column) - 2 * pad, text, m_regular, maxLines, alignment);
    }

    // A number on one line, never wrapped or cut: a number wider than its cell is set smaller.
    void numberText(const QuotePdfLayout &layout, int column, double y, const QString &text) {
        const double pad = layout.cellPadding();
        const double width = layout.columnWidth(column) - 2 * pad;
        QFont font = m_regular;
        const double advance = QFontMetricsF(font, m_writer).horizontalAdvance(text);
        // A number too wide is shrunk in proportion, with 2 % to spare for rounding: at 8.5
        // points, 120 units wide in a cell of 100, it is set in 8.5 × 100 / 120 × 0.98 ≈ 6.9
        // points.
        if (advance > width) {
            font.setPointSizeF(font.pointSizeF() * width / advance * 0.98);
        }
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_writer);
        // The right edge uses the metrics of the shrunken font, but the baseline uses the regular
        // one, so a smaller number stays level with its neighbours in the row.
        m_painter.drawText(QPointF(layout.columnX(column) + pad + width - metrics.horizontalAdvance(text),
                                   y + pad + QFontMetricsF(m_regular, m_writer).ascent()),
                           text);
    }

    double paintRow(const QuotePdfLayout &layout, int row, double y) {
        const QuoteLine &line = m_quote.lines.at(row);
        const double height = layout.rowHeight(row);
        for (int column = 0; column < kColumns; ++column) {
            cellBox(layout, column, y, height, false);
        }
        // Recovers the number of text lines from the row height. Adding 0.5 rounds to the nearest
        // whole: a height of 46 with padding 3 and line height 20 gives 2, even if the division
        // comes out as 1.9999.
        const int lines = int((height - 2 * layout.cellPadding()) / layout.lineHeight() + 0.5);
        // Numbering follows the index in the whole quote, so it runs on across pages and agrees
        // with the preview.
        numberText(layout, kNumber, y, QString::number(row + 1));
        // A line outside the catalogue has its article cell left empty, and the barcode cell says
        // what it is.
        if (line.outsideCatalogue) {
            cellText(layout, kBarcode, y, QuoteTexts::kOutsideCatalogue, lines, Qt::AlignLeft);
        } else {
            numberText(layout, kArticle, y, QString::number(line.article));
            cellText(layout, kBarcode, y, line.barcode, lines, Qt::AlignLeft);
        }
        const double pad = layout.cellPadding();
        // The title has its own font and line count for each row, taken from the layout that set
        // the row's height.
        QuotePdfLayout::drawWrapped(&m_painter, QPointF(layout.columnX(kTitle) + pad, y + pad),
                                    layout.columnWidth(kTitle) - 2 * pad, line.title, layout.titleFont(row),
                                    layout.titleLines(row));
        cellText(layout, kMeasure, y, line.measure, lines, Qt::AlignLeft);
        numberText(layout, kQuantity, y, QuoteTexts::number(double(line.quantity), 0));
        // Without a price the discount, discounted price and sum cells stay empty, with their
        // borders already drawn.
        if (line.hasPrice) {
            numberText(layout, kPrice, y, QuoteTexts::money(m_quote.unitPrice(line)));
            numberText(layout, kDiscount, y, QuoteTexts::percent(m_quote.discountFor(line)));
            numberText(layout, kDiscounted, y, QuoteTexts::money(m_quote.discountedPrice(line)));
            numberText(layout, kSum, y, QuoteTexts::money(m_quote.lineSum(line)));
        } else {
            cellText(layout, kPrice, y, QuoteTexts::kPriceOnRequest, lines, Qt::AlignLeft);
        }
        return y + height;
    }

    void paintTotals(const QuotePdfLayout &layout, double y) {
        const Quote::Totals totals = m_quote.totals();
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("Итого без НДС:"), QuoteTexts::money(totals.withoutVat)},
            {QStringLiteral("НДС 20 %:"), QuoteTexts::money(totals.vat)},
            {QStringLiteral("Итого с НДС:"), QuoteTexts::money(totals.withVat)},
            {QStringLiteral("Общий вес, кг:"), QuoteTexts::number(totals.weight, 2)},
            {QStringLiteral("Общий объём, м³:"), QuoteTexts::number(totals.volume, 4)},
        };
        y += layout.lineHeight() * 0.5;
        // Values right-aligned in the sums' column; labels end before the widest value.
        const QFontMetricsF metrics(m_bold, m_writer);
        const double pad = layout.cellPadding();
        const double valueRight = layout.columnX(kSum) + layout.columnWidth(kSum) - pad;
        double widest = 0;
        for (const auto &row : rows) {
            widest = std::max(widest, metrics.horizontalAdvance(row.second));
        }
        // Labels normally end at the sums' column and move left only for a wide value. With the
        // column at 1000, 100 wide and padding 5, values end at 1095: a widest value of 80 leaves
        // the labels at 995, one of 150 moves them to 935.
        const double labelRight = std::min(layout.columnX(kSum) - pad, valueRight - widest - 2 * pad);
        const double top = y;
        m_painter.setFont(m_bold);
        for (const auto &row : rows) {
            const double baseline = y + metrics.ascent();
            m_painter.drawText(QPointF(labelRight - metrics.horizontalAdvance(row.first), baseline), row.first);
            m_painter.drawText(QPointF(valueRight - metrics.horizontalAdvance(row.second), baseline), row.second);
            y += layout.lineHeight();
        }
        // The signature starts level with the first total, to the left of the amounts. The text
        // below then has to clear whichever block reaches further down.
        if (QuotePdfLayout::hasSignatureBlock(m_quote.seller)) {
            paintSignature(top);
            y = std::max(y, top + QuotePdfLayout::signatureBandHeight(m_writer) + layout.lineHeight());
        }
        y += layout.lineHeight() * 0.5;
        const QString words = QuoteTexts::totalInWords(totals);
        const int wordLines = QuotePdfLayout::lineCount(words, m_bold, m_writer, layout.pageWidth());
        // paintSignature() leaves the regular font set, so the bold one is chosen again.
        m_painter.setFont(m_bold);
        QuotePdfLayout::drawWrapped(&m_painter, QPointF(0, y), layout.pageWidth(), words, m_bold, wordLines);
        y += wordLines * layout.lineHeight();
        const QString note = QuoteTexts::priceOnRequestNote(totals.priceOnRequest);
        // The note is empty when there is nothing to say, and then takes up no space.
        if (!note.isEmpty()) {
            y += layout.lineHeight() * 0.5;
            const int noteLines = QuotePdfLayout::lineCount(note, m_bold, m_writer, layout.pageWidth());
            QuotePdfLayout::drawWrapped(&m_painter, QPointF(0, y), layout.pageWidth(), note, m_bold, noteLines);
        }
    }

    // The signer's line under a band holding the signature over the line and the stamp beside it.
    void paintSignature(double y) {
        const double band = QuotePdfLayout::signatureBandHeight(m_writer);
        const double lineY = y + band;
        const QString line = QuoteTexts::signatureLine(m_quote.seller);
        m_painter.setFont(m_regular);
        const QFontMetricsF metrics(m_regular, m_writer);
        const double left = 0;
        if (!line.isEmpty()) {
            m_painter.drawText(QPointF(left, lineY + metrics.ascent()), line);
        }
        // The signature fits in 60 mm by 60 % of the band and starts after the signer's position.
        // Its lower edge falls half an ascent below the band whatever its height, so it overlaps
        // the text line as a handwritten one would.
        if (!m_signature.isNull()) {
            QSizeF size = m_signature.size();
            size.scale(60 * m_mm, band * 0.6, Qt::KeepAspectRatio);
            const double x = left + metrics.horizontalAdvance(m_quote.seller.signerPosition + QLatin1Char(' '));
            m_painter.drawImage(QRectF(x, lineY - size.height() + metrics.ascent() * 0.5, size.width(), size.height()),
                                m_signature);
        }
        // The stamp fits a square as high as the band, 10 mm to the right of the signer's line.
        // The mark "М. П." is drawn under it, and only when there is a stamp.
        if (!m_stamp.isNull()) {
            QSizeF size = m_stamp.size();
            size.scale(band, band, Qt::KeepAspectRatio);
            const double x = left + metrics.horizontalAdvance(line) + 10 * m_mm;
            m_painter.drawImage(QRectF(x, y, size.width(), size.height()), m_stamp);
            m_painter.drawText(QPointF(x, lineY + metrics.ascent()), QStringLiteral("М. П."));
        }
    }

    void paintFooter(const QuotePdfLayout &layout, int page, int pages) {
        m_painter.setFont(m_regular);
        // The strip between the layout's body and the page end belongs to the page number, so no
        // other block may reach into it.
        const QRectF band(0, layout.bodyHeight(), layout.pageWidth(), layout.pageHeight() - layout.bodyHeight());
        m_painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
    }

    QPagedPaintDevice *m_writer;
    // A reference, not a copy: the quote must outlive the Painter, as it does within
    // QuotePdf::paint().
    const Quote &m_quote;
    QPainter m_painter;
    QFont m_regular;
    QFont m_bold;
    double m_mm = 1;
    QSvgRenderer m_maker;
    // These three stay null when the seller names no file or it cannot be read, so each use tests
    // isNull() first.
    QImage m_dealer;
    QImage m_signature;
    QImage m_stamp;
};

}  // namespace

QString QuotePdf::fontFamily() {
    // The static runs the loading once, on the first call, so the fonts are not registered again
    // for each quote.
    static const QString family = [] {
        Q_INIT_RESOURCE(quote);
        QString name;
        // Both files are loaded for the regular and bold faces, but the first family found gives
        // the name. A font that fails is logged, and if neither loads the fixed name below is left
        // for Qt to match.
        for (const char *file : {":/quote/NotoSans-Regular.ttf", ":/quote/NotoSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id < 0 || families.isEmpty()) {
                qWarning() << "Quote: the font" << file << "could not be loaded";
            } else if (name.isEmpty()) {
                name = families.first();
            }
        }
        return name.isEmpty() ? QStringLiteral("Noto Sans") : name;
    }();
    return family;
}

QPageLayout QuotePdf::pageLayout() {
    // Margins are left, top, right, bottom: on A4 landscape this leaves 297 − 24 = 273 mm by 210 −
    // 22 = 188 mm to draw on. Printing uses the same layout, so its pages match the PDF.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 10),
                       QPageLayout::Millimeter);
}

bool QuotePdf::paint(const Quote &quote, QPagedPaintDevice *device, QStringList *warnings) {
    // Registers the fonts and pictures before painting starts on the device.
    fontFamily();
    Painter painter(device, quote, warnings);
    // The painter is inactive when the device could not be opened for painting; nothing has been
    // drawn by then, though warnings about pictures may already be in the list.
    if (!painter.isActive()) {
        return false;
    }
    painter.paint();
    return true;
}

bool QuotePdf::build(const Quote &quote, QByteArray *bytes, QString *error, QStringList *warnings) {
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Resolution and page layout must be set before paint(), which derives its millimetre scale
    // and page split from them.
    writer.setResolution(300);
    writer.setTitle(QuoteTexts::title(quote));
    writer.setCreator(quote.seller.company.isEmpty() ? QStringLiteral("nevk-app") : quote.seller.company);
    writer.setPageLayout(pageLayout());
    if (!paint(quote, &writer, warnings)) {
        *error = QStringLiteral("the PDF could not be started");
        return false;
    }
    buffer.close();
    // Catches a run in which painting started but no data reached the buffer, so that an empty
    // file is not saved as a quote.
    if (bytes->isEmpty()) {
        *error = QStringLiteral("the PDF is empty");
        return false;
    }
    return true;
}
