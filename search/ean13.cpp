/*
 * Checks scanned codes and turns stored ones into numbers.
 */
#include "ean13.h"

bool Ean13::isValid(const QString &text) {
    const QString code = text.trimmed();
    if (code.size() != 13) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
        const int digit = c.unicode() - '0';
        if (i < 12) {
            sum += (i % 2 == 0) ? digit : 3 * digit;
        } else {
            // For 2000000000015 the weighted sum is 2 + 3*1 = 5, so the check digit is 5. The
            // outer % 10 turns 10 into 0.
            return (10 - sum % 10) % 10 == digit;
        }
    }
    return false;
}

qint64 Ean13::number(const QString &text) {
    qint64 value = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Eighteen digits always fit in qint64; leading zeros count towards them.
            if (++digits > 18) {
                return 0;
            }
            value = value * 10 + (c.unicode() - '0');
        }
    }
    return value;
}
