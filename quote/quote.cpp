/*
 * Computes the money of a quote as a chain: unitPrice feeds discountedPrice, that feeds lineSum,
 * and totals adds the line sums. Each step starts from the rounded result of the one before, so
 * moving or dropping a rounding can shift a total by kopecks.
 */
#include "quote.h"

#include <cmath>

double Quote::roundToKopecks(double roubles) {
    // Half away from zero, as the spreadsheet's ROUND does; the small nudge keeps 2.675 (stored
    // as 2.67499...) rounding up like the decimal number it stands for.
    const double scaled = roubles * 100.0;
    const double rounded = std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / 100.0;
    // Turns a negative zero, such as -0.001 rounded, into plain zero, so no minus sign can be
    // shown.
    return rounded == 0 ? 0.0 : rounded;
}

double Quote::unitPrice(const QuoteLine &line) const {
    const double factor = pricesWithVat ? 1.0 + kVatRate / 100.0 : 1.0;
    // With VAT, 99999 kopecks become 999.99 × 1.2 = 1199.988, rounded to 1199.99.
    return roundToKopecks(double(line.priceKopecks) / 100.0 * factor);
}

double Quote::discountedPrice(const QuoteLine &line) const {
    return roundToKopecks(unitPrice(line) * (1.0 - discountPercent / 100.0));
}

double Quote::lineSum(const QuoteLine &line) const {
    return roundToKopecks(double(line.quantity) * discountedPrice(line));
}

Quote::Totals Quote::totals() const {
    Totals totals;
    double table = 0;
    for (const QuoteLine &line : lines) {
        totals.weight += double(line.quantity) * line.weight;
        totals.volume += double(line.quantity) * line.volume;
        if (line.hasPrice) {
            table += lineSum(line);
        } else {
            ++totals.priceOnRequest;
        }
    }
    totals.table = roundToKopecks(table);
    if (pricesWithVat) {
        totals.withVat = totals.table;
        totals.vat = roundToKopecks(totals.table * kVatRate / (100.0 + kVatRate));
        // Subtracted, not computed from the rate, so both parts add up to the total: 3419.97
        // contains 569.995 of VAT, rounded to 570.00, which leaves 2849.97.
        totals.withoutVat = roundToKopecks(totals.withVat - totals.vat);
    } else {
        totals.withoutVat = totals.table;
        totals.vat = roundToKopecks(totals.table * kVatRate / 100.0);
        totals.withVat = roundToKopecks(totals.withoutVat + totals.vat);
    }
    return totals;
}
