#pragma once

#include <QString>

// EAN-13 bar codes: the check digit of the first twelve digits, and a full code from them.
int ean13CheckDigit(const QString &twelveDigits);
QString ean13(const QString &twelveDigits);
