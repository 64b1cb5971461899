// bench-quote: the quote figures of the benchmark table.
//
//   bench-quote LINES OUTDIR
//
// Makes a quote of LINES specification lines in memory and writes it as a workbook and as a PDF
// into OUTDIR (each the median of five runs, the write to disk included); then the same with a
// customer's discount conditions, a discount of its own on every third line, lines outside the
// catalogue among them, the number, the requisites and the signature block. Output, one line:
// "workbook-ms pdf-ms dealer-workbook-ms dealer-pdf-ms".
#include "quote/quote.h"
#include "quote/quotefiles.h"
#include "quote/quotepdf.h"
#include "quote/quoteworkbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

Quote makeQuote(int lines) {
    Quote quote;
    quote.seller = {QStringLiteral("ООО «Электроснаб»"), QStringLiteral("Санкт-Петербург, ул. Садовая, 1"),
                    QStringLiteral("+7 (812) 000-00-00"), QStringLiteral("sales@example.ru"), QString()};
    quote.makerName = QStringLiteral("Невская электротехническая компания");
    quote.customer = QStringLiteral("ООО «Заказчик»");
    quote.project = QStringLiteral("ЖК «Северный»");
    quote.date = QDate(2026, 12, 21);
    quote.discountPercent = 5;
    quote.pricesWithVat = true;
    quote.catalogueDate = QStringLiteral("15.12.2026");
    for (int i = 0; i < lines; ++i) {
        QuoteLine line;
        line.article = 100000 + i;
        line.barcode = QStringLiteral("46070%1").arg(1000000 + i, 8, 10, QLatin1Char('0'));
        line.title = QStringLiteral("Выключатель автоматический ВА-101 %1P C%2, отключающая способность 4,5 кА")
                         .arg(1 + i % 4)
                         .arg(6 + i % 58);
        line.measure = QStringLiteral("шт");
        line.quantity = 1 + i % 12;
        line.hasPrice = i % 40 != 0;
        line.priceKopecks = 1000 + qlonglong(i) * 137;
        line.weight = 0.115;
        line.volume = 0.00018;
        quote.lines.append(line);
    }
    return quote;
}

// The dealer's quote: twelve conditions on brands and categories, own discounts, free lines.
Quote dealerQuote(Quote quote) {
    quote.number = QStringLiteral("КП-1024");
    quote.seller.inn = QStringLiteral("7801234567");
    quote.seller.kpp = QStringLiteral("780101001");
    quote.seller.ogrn = QStringLiteral("1027800000001");
    quote.seller.account = QStringLiteral("40702810000000000001");
    quote.seller.bank = QStringLiteral("ПАО «Банк»");
    quote.seller.bik = QStringLiteral("044030001");
    quote.seller.correspondentAccount = QStringLiteral("30101810000000000001");
    quote.seller.signerName = QStringLiteral("Петров П. П.");
    quote.seller.signerPosition = QStringLiteral("Директор");
    for (int i = 0; i < 12; ++i) {
        quote.conditions.append({i % 3 == 0 ? 1 : (i % 3 == 1 ? 3 : 0), i % 2 == 0 ? 10 + i : 0, 2.0 + i});
    }
    for (int i = 0; i < quote.lines.size(); ++i) {
        QuoteLine &line = quote.lines[i];
        line.brandId = i % 4 == 0 ? 3 : 1;
        line.categoryPath = {1000 + i % 50, 10 + i % 12, 5};
        line.hasOwnDiscount = i % 3 == 0;
        line.ownDiscount = 1 + i % 9;
        if (i % 25 == 0) {
            line.outsideCatalogue = true;
            line.article = 0;
            line.title = QStringLiteral("Монтаж и пусконаладка, этап %1").arg(i / 25 + 1);
            line.measure = QStringLiteral("усл.");
            line.hasPrice = true;
        }
    }
    return quote;
}

double medianMs(const std::function<void()> &work) {
    QVector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(2);
}

}  // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-quote LINES OUTDIR\n");
        return 2;
    }
    const Quote quote = makeQuote(QString::fromLocal8Bit(argv[1]).toInt());
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QuotePdf::fontFamily();  // the font is loaded once per run of the program, not per quote
    bool ok = true;
    QByteArray pdf;
    const double workbookMs = medianMs([&] {
        QByteArray bytes;
        QString error;
        ok = ok && QuoteWorkbook::build(quote, &bytes, &error) &&
             QuoteFiles::writeAtomically(out.filePath("quote.xlsx"), bytes, &error);
    });
    const double pdfMs = medianMs([&] {
        QString error;
        QStringList warnings;
        pdf.clear();
        ok = ok && QuotePdf::build(quote, &pdf, &error, &warnings) &&
             QuoteFiles::writeAtomically(out.filePath("quote.pdf"), pdf, &error);
    });
    const Quote dealer = dealerQuote(quote);
    const double dealerWorkbookMs = medianMs([&] {
        QByteArray bytes;
        QString error;
        ok = ok && QuoteWorkbook::build(dealer, &bytes, &error) &&
             QuoteFiles::writeAtomically(out.filePath("dealer-quote.xlsx"), bytes, &error);
    });
    const double dealerPdfMs = medianMs([&] {
        QByteArray bytes;
        QString error;
        QStringList warnings;
        ok = ok && QuotePdf::build(dealer, &bytes, &error, &warnings) &&
             QuoteFiles::writeAtomically(out.filePath("dealer-quote.pdf"), bytes, &error);
    });
    if (!ok) {
        std::fprintf(stderr, "bench-quote: a document could not be made\n");
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f\n", workbookMs, pdfMs, dealerWorkbookMs, dealerPdfMs);
    return 0;
}
