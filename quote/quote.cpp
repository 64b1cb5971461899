/*
 * Works out a quote's money from its plain data, with nothing cached. totals() calls lineSum(),
 * which calls discountedPrice(), which joins unitPrice() with the percent from discountFor(); each
 * step takes the rounded result of the one before. A change to roundToKopecks() therefore reaches
 * every amount.
 */
#include "quote.h"

#include <cmath>

double Quote::roundToKopecks(double roubles) {
    // Half away from zero, as the spreadsheet's ROUND does; the small nudge keeps 2.675 (stored
    // as 2.67499...) rounding up like the decimal number it stands for.
    const double scaled = roubles * 100.0;
    const double rounded = std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / 100.0;
    // -0.001 rounds to negative zero, which compares equal to 0 and is returned as plain 0.0, so
    // no stray minus sign can be shown.
    return rounded == 0 ? 0.0 : rounded;
}

int DiscountCondition::match(const QuoteLine &line) const {
    // The conditions are the maker's brands and categories; the dealer's own lines are outside them.
    if (line.outsideCatalogue || (brandId != 0 && brandId != line.brandId)) {
        return -1;
    }
    int score = brandId != 0 ? 1 : 0;
    if (categoryId != 0) {
        const int depth = line.categoryPath.indexOf(categoryId);
        if (depth < 0) {
            return -1;
        }
        // Doubling leaves room for the brand point without letting it outrank a nearer category: a
        // category alone at depth 0 scores 2000, brand plus category at depth 1 scores 1999.
        score += 2 * (1000 - depth);
    }
    return score;
}

double Quote::discountFor(const QuoteLine &line, DiscountSource *source) const {
    if (line.hasOwnDiscount) {
        if (source) {
            *source = DiscountSource::Own;
        }
        return line.ownDiscount;
    }
    // Equal to match()'s refusal, so a refused condition never wins, while one naming neither
    // brand nor category (score 0) still beats the general discount.
    int best = -1;
    double percent = discountPercent;
    for (const DiscountCondition &condition : conditions) {
        const int score = condition.match(line);
        if (score > best) {  // the first of equally close conditions holds
            best = score;
            percent = condition.percent;
        }
    }
    if (source) {
        *source = best >= 0 ? DiscountSource::Customer : DiscountSource::General;
    }
    return percent;
}

double Quote::unitPrice(const QuoteLine &line) const {
    const double factor = pricesWithVat ? 1.0 + kVatRate / 100.0 : 1.0;
    return roundToKopecks(double(line.priceKopecks) / 100.0 * factor);
}

double Quote::discountedPrice(const QuoteLine &line) const {
    // A markup of 10 % is held as -10 and gives the factor 1.1.
    return roundToKopecks(unitPrice(line) * (1.0 - discountFor(line) / 100.0));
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
        // Taken by subtraction so that both parts add up to the table: 100.00 gives 16.67 VAT and
        // 83.33 without it.
        totals.withoutVat = roundToKopecks(totals.withVat - totals.vat);
    } else {
        totals.withoutVat = totals.table;
        totals.vat = roundToKopecks(totals.table * kVatRate / 100.0);
        totals.withVat = roundToKopecks(totals.withoutVat + totals.vat);
    }
    return totals;
}
