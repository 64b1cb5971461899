/*
 * Brings product texts and typed words to one spelling, so that comparing bytes is enough. Each
 * UTF-16 unit is classed as letter, digit or neither: letters are lowered, mapped to their Latin
 * look-alikes and written as UTF-8, digits are copied, and the rest only separates. Splitting into
 * words cuts the raw text first and folds each piece on its own, while digit runs are taken from
 * the unfolded text.
 */
#include "textfolding.h"

#include <algorithm>

namespace {

// The class of the last kept character decides whether a separator leaves a space; None also
// stands for the start of the text.
enum class CharClass { None, Letter, Digit };

// Cyrillic lower-case letters that look like Latin ones, and the Latin letter each is written as.
char16_t lookAlike(char16_t c) {
    // Knows lower case only and passes a capital through unchanged, so fold lowers first.
    switch (c) {
        case u'а':
            return u'a';
        case u'в':
            return u'b';
        case u'е':
            return u'e';
        case u'к':
            return u'k';
        case u'м':
            return u'm';
        case u'н':
            return u'h';
        case u'о':
            return u'o';
        case u'р':
            return u'p';
        case u'с':
            return u'c';
        case u'т':
            return u't';
        case u'х':
            return u'x';
        case u'у':
            return u'y';
        default:
            return c;
    }
}

// Three bytes are enough because fold skips surrogates. Cyrillic "п", U+043F, takes the second
// branch and gives D0 BF.
void appendUtf8(std::string &out, char16_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Latin and basic Cyrillic letters, most of every catalogue text, without the Unicode tables.
bool isPlainLetter(char16_t c) {
    // The range leaves out "Ё" and "ё" (U+0401 and U+0451), which fold handles through QChar.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0x0410 && c <= 0x044F);
}

// The lower case of such a letter (as QChar::toLower gives it), or 0 for any other character.
char16_t plainLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x0410 && c <= 0x042F) {
        return static_cast<char16_t>(c + 0x20);
    }
    if ((c >= u'a' && c <= u'z') || (c >= 0x0430 && c <= 0x044F)) {
        return c;
    }
    return 0;
}

bool isBreak(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control || c.unicode() == 0;
}

}  // namespace

std::string TextFolding::fold(const QString &text) {
    return fold(text, nullptr);
}

std::string TextFolding::fold(const QString &text, std::vector<int> *origins) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) + 8);
    CharClass last = CharClass::None;
    bool separated = false;
    for (int at = 0; at < text.size(); ++at) {
        const QChar ch = text.at(at);
        const char16_t u = ch.unicode();
        CharClass cls = CharClass::None;
        if (u >= u'0' && u <= u'9') {
            cls = CharClass::Digit;
        } else if (isPlainLetter(u) || (u >= 0x80 && ch.isLetter() && !ch.isSurrogate())) {
            cls = CharClass::Letter;
        }
        if (cls == CharClass::None) {
            // Separators are only remembered, so none is written at either end: a leading one
            // meets last as None, and a trailing one has no character after it.
            separated = true;
            continue;
        }
        // A separator between a letter and a digit disappears; between two letters or two digits
        // it stays, as one space.
        if (separated && last == cls) {
            out.push_back(' ');
        }
        separated = false;
        last = cls;
        if (cls == CharClass::Digit) {
            out.push_back(static_cast<char>(u));
        } else {
            char16_t lower = plainLower(u);
            if (lower == 0) {
                lower = ch.toLower().unicode();
            }
            // Must come before lookAlike, which then turns this Cyrillic "е" into the Latin one.
            if (lower == u'ё') {
                lower = u'е';
            }
            appendUtf8(out, lookAlike(lower));
        }
        // resize fills only the places it adds, so a two-byte letter records its index twice. The
        // vector must therefore come in empty.
        if (origins) {
            origins->resize(out.size(), at);
        }
    }
    return out;
}

// White space cuts before folding, so "3 p" gives "3" and "p" although fold alone would give "3p".
// "ВА47-29" folds to "ba47 29" and is cut in two.
QVector<std::string> TextFolding::words(const QString &text) {
    QVector<std::string> result;
    int start = 0;
    const int size = text.size();
    // The extra step at i == size closes the last piece.
    for (int i = 0; i <= size; ++i) {
        if (i < size && !isBreak(text.at(i))) {
            continue;
        }
        if (i > start) {
            const std::string folded = fold(text.mid(start, i - start));
            size_t from = 0;
            while (from < folded.size()) {
                size_t end = folded.find(' ', from);
                if (end == std::string::npos) {
                    end = folded.size();
                }
                if (end > from) {
                    result.append(folded.substr(from, end - from));
                }
                from = end + 1;
            }
        }
        start = i + 1;
    }
    return result;
}

// Runs stay as typed, leading zeros included, so "010" and "10" are two different runs.
QVector<QString> TextFolding::digitRuns(const QString &text) {
    QVector<QString> runs;
    int start = -1;
    const int size = text.size();
    for (int i = 0; i <= size; ++i) {
        const bool digit = i < size && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
        if (digit && start < 0) {
            start = i;
        } else if (!digit && start >= 0) {
            const QString run = text.mid(start, i - start);
            if (!runs.contains(run)) {
                runs.append(run);
            }
            start = -1;
        }
    }
    return runs;
}

// The empty word needs its own test, as all_of would accept it.
bool TextFolding::isDigits(const std::string &word) {
    return !word.empty() && std::all_of(word.cbegin(), word.cend(), [](char c) { return c >= '0' && c <= '9'; });
}
