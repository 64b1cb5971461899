#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// One product line of a quote, as the specification holds it plus its bar code from the catalogue.
struct QuoteLine {
    qlonglong article = 0;
    QString barcode;
    QString title;
    QString measure;
    qlonglong quantity = 0;
    bool hasPrice = false;
    qlonglong priceKopecks = 0;  // unit price without VAT, hundredths of a rouble
    double weight = 0;           // kg per unit; 0 when the catalogue gives none
    double volume = 0;           // cubic metres per unit; 0 when none
};

// The seller's own details, printed at the head of the quote.
struct QuoteSeller {
    QString company;
    QString address;
    QString phone;
    QString email;
    QString logoFile;  // PNG or JPEG; empty for none
};

// Everything a quote document shows, and the money arithmetic both the workbook and the PDF
// follow: the unit price (with VAT when the quote shows prices with VAT) is rounded to kopecks,
// the discount applies to it and is rounded again, a line's sum is quantity × discounted price
// rounded to kopecks, and the table total is the sum of the priced lines. Lines without a price
// are listed but stay out of every total. The VAT is 20 %: with VAT-inclusive prices it is the
// part 20/120 of the total, otherwise 20 % on top of it.
struct Quote {
    static constexpr double kVatRate = 20.0;

    QuoteSeller seller;
    QString makerName;
    QString customer;
    QString project;
    QDate date;
    int validDays = 10;
    double discountPercent = 0;  // positive: a discount, negative: a markup
    bool pricesWithVat = false;
    QString catalogueDate;
    QVector<QuoteLine> lines;

    QDate validUntil() const { return date.addDays(validDays); }

    // Money in roubles, rounded to kopecks.
    double unitPrice(const QuoteLine &line) const;
    double discountedPrice(const QuoteLine &line) const;
    double lineSum(const QuoteLine &line) const;

    struct Totals {
        double table = 0;  // the sum of the priced lines, as the table shows them
        double withoutVat = 0;
        double vat = 0;
        double withVat = 0;
        double weight = 0;  // kg, every line
        double volume = 0;  // cubic metres, every line
        int priceOnRequest = 0;
    };
    Totals totals() const;

    static double roundToKopecks(double roubles);
};
