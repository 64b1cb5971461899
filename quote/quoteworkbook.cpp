/*
 * Lays a quote out on one worksheet and hands the finished XLSX back as bytes. build() points the
 * library at a temporary file, lets a Writer fill the sheet from top to bottom, closes the
 * workbook, which is when the file gets written, and reads it back. write() moves a row counter
 * down through heading, table, totals and signature, while fit() remembers the widest content of a
 * column for setColumns() to use at the end. Formula cells also carry a result computed by Quote,
 * so the arithmetic in both places has to agree.
 */
#include "quoteworkbook.h"

#include "quote/quotetexts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryFile>
#include <QVector>

#include <algorithm>
#include <xlsxwriter.h>

namespace {

using namespace QuoteColumns;

// Upper limits for the widths fit() collects, in characters. A 90-character title asks for 92 and
// gets 60; the rest wraps, because m_text has text wrap on.
constexpr double kMaxTitleWidth = 60;
constexpr double kMaxTextWidth = 40;

// "J" for kSum and so on; the table has fewer than 26 columns.
QString letter(int column) {
    return QString(QLatin1Char(char('A' + column)));
}

// Rows are counted from 0 in the code and from 1 in a formula, hence the + 1: cell(kSum, 10) is
// "J11".
QString cell(int column, int row) {
    return letter(column) + QString::number(row + 1);
}

// Keeps the quote by reference, so the quote must outlive it. The sheet and the formats belong to
// the workbook and are freed with it.
class Writer {
public:
    Writer(lxw_workbook *book, const Quote &quote) : m_book(book), m_quote(quote) {
        m_sheet = workbook_add_worksheet(book, QuoteWorkbook::kSheetName.toUtf8().constData());
        m_title = format([](lxw_format *f) {
            format_set_bold(f);
            format_set_font_size(f, 14);
        });
        m_bold = format([](lxw_format *f) { format_set_bold(f); });
        m_header = format([](lxw_format *f) {
            format_set_bold(f);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_text_wrap(f);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_bg_color(f, 0xE1E6EB);
        });
        m_text = format([](lxw_format *f) {
            format_set_border(f, LXW_BORDER_THIN);
            format_set_text_wrap(f);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        });
        m_integer = numberFormat("0");
        m_count = numberFormat("#,##0");
        m_money = numberFormat("#,##0.00");
        // "General" shows a discount as 5 or 2.5 without padding zeros, while the cell stays a
        // number the price formula can use.
        m_plain = numberFormat("General");
        m_totalLabel = format([](lxw_format *f) {
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_RIGHT);
        });
        m_totalMoney = format([](lxw_format *f) {
            format_set_bold(f);
            format_set_num_format(f, "#,##0.00");
        });
        m_weight = format([](lxw_format *f) { format_set_num_format(f, "#,##0.00"); });
        m_volume = format([](lxw_format *f) { format_set_num_format(f, "#,##0.0000"); });
    }

    // To be checked before write(): the constructor goes on creating formats even when adding the
    // sheet gave null.
    bool ok() const { return m_sheet != nullptr; }

    void write() {
        int row = 0;
        text(row++, 0, QuoteTexts::title(m_quote), m_title);
        for (const QString &line : QuoteTexts::headerLines(m_quote)) {
            text(row++, 0, line, nullptr);
        }
        // Leaves one blank row between the heading lines and the table.
        ++row;
        const int headerRow = row;
        const QStringList titles = QuoteTexts::columnTitles();
        for (int column = 0; column < kColumns; ++column) {
            text(headerRow, column, titles.at(column), m_header);
            fit(column, titles.at(column));
        }
        // With no lines in the quote, last ends up as first - 1, which writeTotals() takes as an
        // empty table.
        const int first = headerRow + 1;
        row = first;
        int number = 1;
        for (const QuoteLine &line : m_quote.lines) {
            writeLine(row++, number++, line);
        }
        const int last = row - 1;
        // row already stands one past the last line, so row + 1 leaves a blank row before the
        // totals.
        writeTotals(row + 1, first, last);

        // Has to come after the table and the totals, since both can still widen a column through
        // fit().
        setColumns();
        // Freezes everything above the first quote line, so the heading block stays in view
        // together with the column titles.
        worksheet_freeze_panes(m_sheet, lxw_row_t(first), 0);
        worksheet_repeat_rows(m_sheet, lxw_row_t(headerRow), lxw_row_t(headerRow));
        worksheet_set_paper(m_sheet, 9);  // A4
        worksheet_set_landscape(m_sheet);
        // One page wide; the 0 lets the height run to as many pages as the lines need.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        worksheet_set_margins(m_sheet, 0.4, 0.4, 0.6, 0.7);
        // In the footer code &C centres the text, &P is the page number and &N the number of
        // pages.
        worksheet_set_footer(m_sheet, "&CСтраница &P из &N");
    }

private:
    template <typename Setup>
    lxw_format *format(Setup setup) {
        lxw_format *f = workbook_add_format(m_book);
        setup(f);
        return f;
    }

    lxw_format *numberFormat(const char *code) {
        return format([code](lxw_format *f) {
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            format_set_num_format(f, code);
        });
    }

    // An empty value with a format still gives a bordered blank cell; with a null format nothing
    // is written.
    void text(int row, int column, const QString &value, lxw_format *f) {
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), f);
    }

    void number(int row, int column, double value, lxw_format *f) {
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, f);
    }

    // Stores the result next to the expression, so a viewer that does not recalculate still shows
    // a figure.
    void formula(int row, int column, const QString &expression, double result, lxw_format *f) {
        worksheet_write_formula_num(m_sheet, lxw_row_t(row), lxw_col_t(column), expression.toUtf8().constData(), f,
                                    result);
    }

    // Widens a column to its content, in Excel's character widths.
    void fit(int column, const QString &content) {
        // Adds 2 characters of room: the 15 characters of "цена по запросу" ask for a width of 17.
        // Widths only grow, starting from the column title.
        m_widths[column] = std::max(m_widths[column], double(content.size()) + 2);
    }

    void writeLine(int row, int number, const QuoteLine &line) {
        // this-> is needed because the parameter number hides the method of the same name.
        this->number(row, kNumber, number, m_integer);
        fit(kNumber, QString::number(number));
        if (line.outsideCatalogue) {
            text(row, kArticle, QString(), m_text);
            text(row, kBarcode, QuoteTexts::kOutsideCatalogue, m_text);
            fit(kBarcode, QuoteTexts::kOutsideCatalogue);
        } else {
            this->number(row, kArticle, double(line.article), m_integer);
            fit(kArticle, QString::number(line.article));
            // The barcode goes in as text, so leading zeros and long digit strings survive.
            text(row, kBarcode, line.barcode, m_text);
            fit(kBarcode, line.barcode);
        }
        text(row, kTitle, line.title, m_text);
        fit(kTitle, line.title);
        text(row, kMeasure, line.measure, m_text);
        fit(kMeasure, line.measure);
        this->number(row, kQuantity, double(line.quantity), m_count);
        // Measured as formatted text, because the thousands separators take up width too.
        fit(kQuantity, QuoteTexts::number(double(line.quantity), 0));
        if (!line.hasPrice) {
            text(row, kPrice, QuoteTexts::kPriceOnRequest, m_text);
            fit(kPrice, QuoteTexts::kPriceOnRequest);
            // The remaining cells are written empty to keep their borders. SUM skips the blank sum
            // cell, so such a line adds nothing to the totals.
            text(row, kDiscount, QString(), m_text);
            text(row, kDiscounted, QString(), m_text);
            text(row, kSum, QString(), m_text);
            return;
        }
        const double price = m_quote.unitPrice(line);
        this->number(row, kPrice, price, m_money);
        fit(kPrice, QuoteTexts::money(price));
        this->number(row, kDiscount, m_quote.discountFor(line), m_plain);
        const double discounted = m_quote.discountedPrice(line);
        // Rounds the unit price before it is multiplied: 99.99 with a 5 % discount is 94.9905,
        // kept as 94.99, and three of them make 284.97.
        formula(row, kDiscounted,
                QStringLiteral("=ROUND(%1*(1-%2/100),2)").arg(cell(kPrice, row), cell(kDiscount, row)), discounted,
                m_money);
        fit(kDiscounted, QuoteTexts::money(discounted));
        const double sum = m_quote.lineSum(line);
        // Refers to the quantity and discounted price cells, so a changed quantity carries through
        // to the sum and on to the totals.
        formula(row, kSum, QStringLiteral("=ROUND(%1*%2,2)").arg(cell(kQuantity, row), cell(kDiscounted, row)), sum,
                m_money);
        fit(kSum, QuoteTexts::money(sum));
    }

    // Fills fixed offsets from row: three money totals, weight, volume, a blank row, then the
    // amount in words. The note, if there is one, pushes the signature down by one row.
    void writeTotals(int row, int first, int last) {
        const Quote::Totals totals = m_quote.totals();
        // With an empty table a range from first to last would run backwards into the header row,
        // so 0 takes its place.
        const QString table =
            last >= first ? QStringLiteral("SUM(%1:%2)").arg(cell(kSum, first), cell(kSum, last)) : QStringLiteral("0");
        const int withoutRow = row;
        const int vatRow = row + 1;
        const int withRow = row + 2;
        QString without, vat, with;
        // The sum of the table is the amount with VAT here, and the tax is taken out of it. For
        // 100.00 the VAT is 100*20/120 = 16.67, and the rest, 83.33, comes by subtraction, so the
        // three rows add up to the kopeck.
        if (m_quote.pricesWithVat) {
            with = QStringLiteral("=ROUND(%1,2)").arg(table);
            vat = QStringLiteral("=ROUND(%1*20/120,2)").arg(cell(kSum, withRow));
            without = QStringLiteral("=ROUND(%1-%2,2)").arg(cell(kSum, withRow), cell(kSum, vatRow));
        } else {
            // Here the table sum is the amount without VAT and the tax goes on top: 100.00 gives
            // 20.00 and 120.00.
            without = QStringLiteral("=ROUND(%1,2)").arg(table);
            vat = QStringLiteral("=ROUND(%1*20/100,2)").arg(cell(kSum, withoutRow));
            with = QStringLiteral("=ROUND(%1+%2,2)").arg(cell(kSum, withoutRow), cell(kSum, vatRow));
        }
        total(withoutRow, QStringLiteral("Итого без НДС:"));
        formula(withoutRow, kSum, without, totals.withoutVat, m_totalMoney);
        total(vatRow, QStringLiteral("НДС 20 %:"));
        formula(vatRow, kSum, vat, totals.vat, m_totalMoney);
        total(withRow, QStringLiteral("Итого с НДС:"));
        formula(withRow, kSum, with, totals.withVat, m_totalMoney);
        // The total with VAT can be wider than the sum in any single line, so it is measured as
        // well.
        fit(kSum, QuoteTexts::money(totals.withVat));
        total(row + 3, QStringLiteral("Общий вес, кг:"));
        number(row + 3, kSum, totals.weight, m_weight);
        total(row + 4, QStringLiteral("Общий объём, м³:"));
        number(row + 4, kSum, totals.volume, m_volume);
        text(row + 6, 0, QuoteTexts::totalInWords(totals), m_bold);
        int next = row + 7;
        const QString note = QuoteTexts::priceOnRequestNote(totals.priceOnRequest);
        if (!note.isEmpty()) {
            text(next++, 0, note, m_bold);
        }
        writeSignature(next + 1);
    }

    // The signer's line, with the signature and the stamp pictures over it where there are any.
    void writeSignature(int row) {
        const QuoteSeller &seller = m_quote.seller;
        const QString line = QuoteTexts::signatureLine(seller);
        const bool pictures = !seller.signatureFile.isEmpty() || !seller.stampFile.isEmpty();
        if (line.isEmpty() && !pictures) {
            return;
        }
        // With pictures the signer's line moves three rows down, leaving room above it for the
        // signature, which is anchored at row.
        const int textRow = pictures ? row + 3 : row;
        text(textRow, kTitle, line, nullptr);
        picture(row, kTitle, seller.signatureFile, 35);
        picture(row, kMeasure, seller.stampFile, 100);
        if (!seller.stampFile.isEmpty()) {
            text(textRow + 1, kMeasure, QStringLiteral("М. П."), nullptr);
        }
    }

    // A picture at a cell, scaled to `heightPixels`; a file that is not a PNG or JPEG is left out
    // (the PDF's warning says so).
    void picture(int row, int column, const QString &file, double heightPixels) {
        if (file.isEmpty()) {
            return;
        }
        // Read by the toolkit, so that any file name works, and handed over as bytes kept until
        // the workbook is closed.
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            return;
        }
        // The list shares ownership of the bytes for as long as the Writer lives; appending the
        // second picture does not move the data of the first.
        m_pictures.append(in.readAll());
        const QByteArray &bytes = m_pictures.last();
        const QImage image = QImage::fromData(bytes);
        // Also guards the division by the image height below.
        if (image.isNull() || image.height() <= 0) {
            return;
        }
        lxw_image_options options = {};
        // One factor for both directions keeps the proportions: a picture 700 pixels high with a
        // target of 35 gets 0.05.
        options.x_scale = options.y_scale = heightPixels / image.height();
        // The picture stays where it is and keeps its size when the reader resizes or inserts
        // cells.
        options.object_position = LXW_OBJECT_DONT_MOVE_DONT_SIZE;
        worksheet_insert_image_buffer_opt(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                          reinterpret_cast<const unsigned char *>(bytes.constData()),
                                          size_t(bytes.size()), &options);
    }

    void total(int row, const QString &label) { text(row, kDiscounted, label, m_totalLabel); }

    // Every column has at least the width of its title plus 2 by now, since write() fitted the
    // titles first.
    void setColumns() {
        for (int column = 0; column < kColumns; ++column) {
            const double limit = column == kTitle ? kMaxTitleWidth : kMaxTextWidth;
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), std::min(m_widths[column], limit),
                                 nullptr);
        }
    }

    lxw_workbook *m_book;
    const Quote &m_quote;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_title, *m_bold, *m_header, *m_text, *m_integer, *m_count, *m_money, *m_plain;
    lxw_format *m_totalLabel, *m_totalMoney, *m_weight, *m_volume;
    double m_widths[kColumns] = {};
    QList<QByteArray> m_pictures;
};

}  // namespace

// Sets bytes only on success and error only on failure; both pointers must be valid.
bool QuoteWorkbook::build(const Quote &quote, QByteArray *bytes, QString *error) {
    // libxlsxwriter writes to a named file only: a private temporary one, read back at once.
    QTemporaryFile temporary(QStringLiteral("%1/nevk-quote-XXXXXX.xlsx").arg(QDir::tempPath()));
    if (!temporary.open()) {
        *error = temporary.errorString();
        return false;
    }
    // Closing keeps the name and the file, which the library then opens by itself; the file is
    // removed when temporary goes out of scope.
    temporary.close();
    lxw_workbook *book = workbook_new(temporary.fileName().toUtf8().constData());
    if (!book) {
        *error = QStringLiteral("the workbook could not be created");
        return false;
    }
    lxw_doc_properties properties = {};
    const QByteArray title = QuoteTexts::kTitle.toUtf8();
    // title and author are named variables because properties holds bare pointers into them until
    // workbook_set_properties() has run.
    const QByteArray author = quote.seller.company.toUtf8();
    properties.title = const_cast<char *>(title.constData());
    properties.author = const_cast<char *>(author.constData());
    workbook_set_properties(book, &properties);
    Writer writer(book, quote);
    if (!writer.ok()) {
        // Frees the workbook without writing it, as workbook_close() is not reached on this path.
        lxw_workbook_free(book);
        *error = QStringLiteral("the sheet could not be added");
        return false;
    }
    writer.write();
    // Writes the file and frees the workbook even when it fails, so no path after this may touch
    // or free book. The writer, with its picture bytes, is still alive here.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    QFile written(temporary.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        *error = written.errorString();
        return false;
    }
    *bytes = written.readAll();
    return true;
}
