#include "editdistance.h"

#include <QChar>

#include <algorithm>
#include <vector>

namespace {

// The last row of the table of edits between `typed` and the first `columns` code points of
// `word`, or null as soon as every entry of a row exceeds the limit. Three rows are kept: two
// back are needed for a transposition.
const std::vector<int> *lastRow(const std::u32string &typed, const std::u32string &word, int columns, int limit) {
    thread_local std::vector<int> before, previous, current;
    const int n = static_cast<int>(typed.size());
    before.assign(columns + 1, 0);
    previous.resize(columns + 1);
    current.resize(columns + 1);
    for (int j = 0; j <= columns; ++j) {
        previous[j] = j;
    }
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int rowBest = current[0];
        for (int j = 1; j <= columns; ++j) {
            const int cost = typed[i - 1] == word[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && typed[i - 1] == word[j - 2] && typed[i - 2] == word[j - 1]) {
                value = std::min(value, before[j - 2] + 1);
            }
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        if (rowBest > limit) {
            return nullptr;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return &previous;
}

}  // namespace

int EditDistance::within(const std::u32string &a, const std::u32string &b, int limit) {
    const int m = static_cast<int>(b.size());
    if (std::abs(static_cast<int>(a.size()) - m) > limit) {
        return limit + 1;
    }
    const std::vector<int> *row = lastRow(a, b, m, limit);
    return row ? std::min((*row)[m], limit + 1) : limit + 1;
}

int EditDistance::prefixWithin(const std::u32string &typed, const std::u32string &word, int limit) {
    const int n = static_cast<int>(typed.size());
    // Beginnings of the word longer than the typed letters and the limit need not be looked at.
    const int m = std::min(static_cast<int>(word.size()), n + limit);
    if (m < n - limit) {
        return limit + 1;
    }
    const std::vector<int> *row = lastRow(typed, word, m, limit);
    if (!row) {
        return limit + 1;
    }
    int best = limit + 1;
    for (int j = std::max(0, n - limit); j <= m; ++j) {
        best = std::min(best, (*row)[j]);
    }
    return best;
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
