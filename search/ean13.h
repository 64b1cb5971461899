#pragma once

#include <QString>

// EAN-13 bar codes as scanners type them: thirteen digits, the last one a check digit.
class Ean13 {
public:
    // Whether the text, without surrounding white space, is thirteen digits with a valid check
    // digit.
    static bool isValid(const QString &text);
    // The digits of a stored bar code as a number, or 0 when it holds no digits or too many
    // for one.
    static qint64 number(const QString &text);
};
