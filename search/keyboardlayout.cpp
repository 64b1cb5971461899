/*
 * Maps each character to the one on the same key of the other layout, through two parallel tables.
 * The result has the same length as the input, and characters found in neither table stay.
 */
#include "keyboardlayout.h"

namespace {

// The keys of the two layouts in the same order: lower case, then upper case.
const char16_t kLatin[] = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~";
const char16_t kCyrillic[] = u"йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
// Leaves out the terminating zero, so indexIn() cannot match it.
constexpr int kKeys = sizeof(kLatin) / sizeof(kLatin[0]) - 1;
static_assert(sizeof(kLatin) == sizeof(kCyrillic), "the two layouts have the same keys");

int indexIn(const char16_t *keys, char16_t c) {
    for (int i = 0; i < kKeys; ++i) {
        if (keys[i] == c) {
            return i;
        }
    }
    return -1;
}

bool isLatinLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isCyrillicLetter(QChar c) {
    return c.script() == QChar::Script_Cyrillic && c.isLetter();
}

}  // namespace

QString KeyboardLayout::otherLayout(const QString &text) {
    bool hasCyrillic = false;
    for (const QChar c : text) {
        if (isCyrillicLetter(c)) {
            hasCyrillic = true;
            break;
        }
    }
    QString result = text;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isLatinLetter(c)) {
            // Every Latin letter is in the table, so the index is not -1 here.
            result[i] = QChar(kCyrillic[indexIn(kLatin, c.unicode())]);
            continue;
        }
        const int cyrillicKey = indexIn(kCyrillic, c.unicode());
        if (cyrillicKey >= 0) {
            result[i] = QChar(kLatin[cyrillicKey]);
            continue;
        }
        const int latinKey = indexIn(kLatin, c.unicode());
        // Only punctuation keys get this far. Next to Cyrillic letters they are taken as real
        // punctuation.
        if (latinKey < 0 || hasCyrillic) {
            continue;
        }
        // "rf,tkm" (кабель) and ",fkrjy" (балкон), but not the comma of "ghbdtn, vbh".
        const bool beforeLetter = i + 1 < text.size() && isLatinLetter(text.at(i + 1));
        // Neighbours are read from `text`, as `result` is already partly converted. The last key
        // of "yj;" becomes a letter: "нож".
        const bool endsWord = i + 1 == text.size() && i > 0 && isLatinLetter(text.at(i - 1));
        if (beforeLetter || endsWord) {
            result[i] = QChar(kCyrillic[latinKey]);
        }
    }
    return result;
}
