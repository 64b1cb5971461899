#pragma once

#include <QString>

// The Russian (ЙЦУКЕН) and the English (QWERTY) keyboard layouts, key by key: turns a text typed
// with the wrong layout switched on into the text the same keys give in the other one
// ("frnjvfn" → "автомат", "ьфкл" → "mark").
class KeyboardLayout {
public:
    // Latin letters become Cyrillic and Cyrillic letters Latin. The punctuation keys that carry
    // Russian letters ("[", ";", ",", …) count as letters when the text has no Cyrillic letters
    // and they stand before a Latin letter, or after one at the end of the text. Everything else stays as it is.
    static QString otherLayout(const QString &text);
};
