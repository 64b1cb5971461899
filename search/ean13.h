#pragma once

#include <QString>

// EAN-13 bar codes as scanners type them: thirteen digits, the last one a check digit.
class Ean13 {
public:
    // Whether the text, without surrounding white space, is thirteen digits with a valid check
    // digit.
    static bool isValid(const QString &text);
    // The digits of a stored bar code as a number, or -1 when it holds no digits or too many
    // for one ("0000000000000" is a code, 0; an empty field is none).
    static qint64 number(const QString &text);
    // Thirteen digits (white space around them allowed) with the check digit they should end
    // with, when it is another one; else empty.
    static QString corrected(const QString &text);
};
