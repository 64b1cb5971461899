#pragma once

#include <QString>
#include <QVector>

#include <string>
#include <vector>

// The form in which product texts and search words are compared: lower case, "ё" as "е", the
// Cyrillic letters that look like Latin ones written as those Latin letters, and no punctuation or
// space between a letter and a digit ("3P", "3 Р" and "3-р" all become "3p"). Other runs of
// punctuation and spaces become one space. The result is UTF-8, so a folded word is found in a
// folded text by a plain byte search.
class TextFolding {
public:
    static std::string fold(const QString &text);
    // The same, with the index in `text` of the character each byte of the result comes from
    // (a space the folding writes comes from the character after it).
    static std::string fold(const QString &text, std::vector<int> *origins);

    // The words of a typed text, folded: the text is cut at white space and control characters,
    // each piece folded and cut again where the folding left a space.
    static QVector<std::string> words(const QString &text);

    // The runs of decimal digits of the text, in order, duplicates dropped.
    static QVector<QString> digitRuns(const QString &text);

    // Whether the word consists of decimal digits only.
    static bool isDigits(const std::string &word);
};
