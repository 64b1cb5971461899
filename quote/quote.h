#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// One line of a quote: a catalogue product as the specification holds it, with its bar code, brand
// and category from the catalogue, or a line of the dealer's own (work, delivery, another maker's
// goods) that the catalogue does not hold.
struct QuoteLine {
    qlonglong article = 0;  // 0 for a line outside the catalogue
    QString barcode;
    QString title;
    QString measure;
    qlonglong quantity = 0;
    bool hasPrice = false;
    qlonglong priceKopecks = 0;  // unit price without VAT, hundredths of a rouble
    double weight = 0;           // kg per unit; 0 when the catalogue gives none
    double volume = 0;           // cubic metres per unit; 0 when none
    bool outsideCatalogue = false;
    int brandId = 0;                  // the brand of the product's group; 0 when unknown
    QVector<qlonglong> categoryPath;  // the product's group, then each category above it
    bool hasOwnDiscount = false;      // a discount given to this line alone
    double ownDiscount = 0;
};

// A dealer's discount for one customer on a brand and/or a category (0: any).
struct DiscountCondition {
    int brandId = 0;
    qlonglong categoryId = 0;
    double percent = 0;

    // How closely the condition names the line; -1 when it does not apply. A category nearer to
    // the product beats one further up, and naming the brand beats not naming it.
    int match(const QuoteLine &line) const;
};

// The seller's own details, printed at the head and in the signature block of the quote.
struct QuoteSeller {
    QString company;
    QString address;
    QString phone;
    QString email;
    QString logoFile;  // PNG or JPEG; empty for none
    QString inn;
    QString kpp;
    QString ogrn;
    QString account;  // р/с
    QString bank;
    QString bik;
    QString correspondentAccount;  // к/с
    QString signerName;
    QString signerPosition;
    QString signatureFile;  // PNG or JPEG; empty for none
    QString stampFile;      // PNG or JPEG; empty for none
};

// Everything a quote document shows, and the money arithmetic both the workbook and the PDF
// follow: the unit price (with VAT when the quote shows prices with VAT) is rounded to kopecks,
// the line's discount applies to it and is rounded again, a line's sum is quantity × discounted
// price rounded to kopecks, and the table total is the sum of the priced lines. Lines without a
// price are listed but stay out of every total. The VAT is 20 %: with VAT-inclusive prices it is
// the part 20/120 of the total, otherwise 20 % on top of it.
//
// A line's discount is its own when it has one, else the customer's condition that names it
// most closely, else the quote's general discount.
struct Quote {
    static constexpr double kVatRate = 20.0;

    QuoteSeller seller;
    QString number;  // "<prefix><n>"; empty until the quote is written
    QString makerName;
    QString customer;
    QString customerInn;
    QString project;
    QDate date;
    int validDays = 10;
    double discountPercent = 0;  // positive: a discount, negative: a markup
    QVector<DiscountCondition> conditions;
    bool pricesWithVat = false;
    QString catalogueDate;
    QVector<QuoteLine> lines;

    QDate validUntil() const { return date.addDays(validDays); }

    enum class DiscountSource { General, Customer, Own };
    double discountFor(const QuoteLine &line, DiscountSource *source = nullptr) const;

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
