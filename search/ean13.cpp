/*
 * Checks and repairs the last digit of bar codes, and reads stored codes as plain numbers.
 * isValid() and corrected() share checkDigit(), whose -1 must be ruled out before the thirteenth
 * character is read.
 */
#include "ean13.h"

namespace {

// The check digit thirteen digits should end with, or -1 when the text is not thirteen digits.
int checkDigit(const QString &code) {
    if (code.size() != 13) {
        return -1;
    }
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        if (i < 12) {
            const int digit = c.unicode() - '0';
            sum += (i % 2 == 0) ? digit : 3 * digit;
        }
    }
    // For 2000000000015 the sum is 2 + 3 * 1 = 5, so the digit is 5. The outer % 10 turns 10 into
    // 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

}  // namespace

bool Ean13::isValid(const QString &text) {
    const QString code = text.trimmed();
    const int check = checkDigit(code);
    return check >= 0 && code.at(12).unicode() - '0' == check;
}

QString Ean13::corrected(const QString &text) {
    const QString code = text.trimmed();
    const int check = checkDigit(code);
    if (check < 0 || code.at(12).unicode() - '0' == check) {
        return QString();
    }
    return code.left(12) + QChar('0' + check);
}

qint64 Ean13::number(const QString &text) {
    qint64 value = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Any eighteen digits fit a qint64, nineteen may not; leading zeros count too.
            if (++digits > 18) {
                return -1;
            }
            value = value * 10 + (c.unicode() - '0');
        }
    }
    return digits > 0 ? value : -1;
}
