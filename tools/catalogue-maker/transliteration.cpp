/*
 * Turns Cyrillic text into Latin letters with one whole-string replacement per table row and
 * letter case. The URL segment is built on top of that: the Latin spelling is lower-cased and each
 * run of other characters shrinks to one hyphen.
 */
#include "transliteration.h"

#include <QStringList>

QString transliterate(const QString &cyrillic) {
    // Longer spellings come first so that "щ" is not taken for "ш" + something.
    static const char *const kPairs[][2] = {
        {"щ", "shh"}, {"ш", "sh"}, {"ч", "ch"}, {"ц", "cz"}, {"ю", "yu"}, {"я", "ya"}, {"ё", "yo"},
        {"ж", "zh"},  {"ъ", "``"}, {"ы", "y'"}, {"э", "e`"}, {"а", "a"},  {"б", "b"},  {"в", "v"},
        {"г", "g"},   {"д", "d"},  {"е", "e"},  {"з", "z"},  {"и", "i"},  {"й", "j"},  {"к", "k"},
        {"л", "l"},   {"м", "m"},  {"н", "n"},  {"о", "o"},  {"п", "p"},  {"р", "r"},  {"с", "s"},
        {"т", "t"},   {"у", "u"},  {"ф", "f"},  {"х", "x"},  {"ь", "`"},
    };
    QString text = cyrillic;
    for (const auto &pair : kPairs) {
        const QString from = QString::fromUtf8(pair[0]);
        const QString to = QString::fromLatin1(pair[1]);
        text.replace(from, to);
        text.replace(from.toUpper(), to.toUpper());
    }
    return text;
}

QString slug(const QString &title) {
    const QString latin = transliterate(title).toLower();
    QString out;
    // The marks written for ъ, ь, ы and э are not letters, so they separate too: "объект" becomes
    // "ob``ekt" and then "ob-ekt".
    for (const QChar c : latin) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (!out.isEmpty() && !out.endsWith('-')) {
            out += '-';
        }
    }
    // Trailing punctuation leaves a hyphen behind; a title without usable characters gives an
    // empty string.
    while (out.endsWith('-')) {
        out.chop(1);
    }
    return out;
}
