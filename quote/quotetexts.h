#pragma once

#include "quote/quote.h"

#include <QString>
#include <QStringList>

// The words and number formats the quote documents share, so the workbook and the PDF say the
// same things in the same way.
namespace QuoteTexts {

inline const QString kTitle = QStringLiteral("Коммерческое предложение");
inline const QString kPriceOnRequest = QStringLiteral("цена по запросу");

inline const QString kOutsideCatalogue = QStringLiteral("вне каталога");

// "Коммерческое предложение № <number> от <date>" (without the number while it has none).
QString title(const Quote &quote);
// The table's column titles, left to right.
QStringList columnTitles();
// The lines above the table: seller, customer, project, dates, the VAT note.
QStringList headerLines(const Quote &quote);
// The seller's requisites: ИНН, КПП, ОГРН and the bank; only what is filled in.
QStringList requisiteLines(const QuoteSeller &seller);
// The signer as the signature block names them: "<position> ____ <name>"; empty without either.
QString signatureLine(const QuoteSeller &seller);
// "Итого: 136 564,16 руб. (сто тридцать шесть тысяч … рубля 16 копеек), в т. ч. НДС 20 % 22 760,69 руб."
QString totalInWords(const Quote::Totals &totals);
// "сто тридцать шесть тысяч пятьсот шестьдесят четыре рубля 16 копеек".
QString roublesInWords(double roubles);
// The note under the totals about lines without a price; empty when every line has one.
QString priceOnRequestNote(int count);

// Russian number formats: a space between thousands and a decimal comma.
QString money(double roubles);
QString number(double value, int decimals);
QString percent(double value);  // 5, 2,5, -10 (no trailing zeros)
QString date(const QDate &date);

}  // namespace QuoteTexts

// The table's columns, left to right, as QuoteTexts::columnTitles() names them.
namespace QuoteColumns {
enum Column {
    kNumber,
    kArticle,
    kBarcode,
    kTitle,
    kMeasure,
    kQuantity,
    kPrice,
    kDiscount,
    kDiscounted,
    kSum,
    kColumns
};
}  // namespace QuoteColumns
