/*
 * Computes the EAN-13 check digit and appends it to the digits given.
 */
#include "ean13.h"

int ean13CheckDigit(const QString &twelveDigits) {
    int sum = 0;
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i) {
        const int digit = twelveDigits.at(i).digitValue();
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    // The outer remainder turns 10 into 0; for example, 460710200000 has the weighted sum 46 and
    // gets 4.
    return (10 - sum % 10) % 10;
}

QString ean13(const QString &twelveDigits) {
    return twelveDigits + QString::number(ean13CheckDigit(twelveDigits));
}
