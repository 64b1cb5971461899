/*
 * Counts typing errors between two words, giving up as soon as a limit is certain to be passed.
 * Callers first turn UTF-8 into code points, so that a Cyrillic letter counts as one letter and
 * not as two bytes.
 */
#include "editdistance.h"

#include <QChar>

#include <algorithm>
#include <vector>

int EditDistance::within(const std::u32string &a, const std::u32string &b, int limit) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // Each letter of difference in length costs at least one insertion or deletion.
    if (std::abs(n - m) > limit) {
        return limit + 1;
    }
    // Three rows of the dynamic programme: two back are needed for a transposition.
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (int j = 0; j <= m; ++j) {
        previous[j] = j;
    }
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int rowBest = current[0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // For "ab" and "ba" this gives before[0] + 1 = 1, where two substitutions would cost
            // 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                value = std::min(value, before[j - 2] + 1);
            }
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        // Later rows cannot come back under the limit. A transposition that skips this row costs
        // no less than the substitution already counted in it.
        if (rowBest > limit) {
            return limit + 1;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // The last swap left the final row in previous; for an empty a it is still the first row, so
    // the result is m.
    return std::min(previous[m], limit + 1);
}

std::u32string EditDistance::codePoints(const std::string &utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        int extra = 0;
        if (c >= 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            extra = 1;
        }
        ++i;
        // The bytes D0 B0 give 0x10, then 0x10 << 6 | 0x30 = 0x430. Text cut off inside a
        // character ends the loop early.
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        out.push_back(code);
    }
    return out;
}

bool EditDistance::isLetters(const std::u32string &word) {
    return !word.empty() && std::all_of(word.cbegin(), word.cend(), [](char32_t c) {
        return c <= 0xFFFF ? QChar(static_cast<ushort>(c)).isLetter() : QChar::isLetter(c);
    });
}
