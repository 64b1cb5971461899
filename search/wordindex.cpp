/*
 * Keeps the distinct words of the products in one string, each ended by a line break, and finds
 * those that hold a typed word or lie a few edits from it. addProduct numbers the words through a
 * hash table and notes pairs of word and product; finish turns the pairs into posting lists and
 * builds the sorted table of shortened forms; lookup then only reads. Products must be added in
 * ascending order, and finish must follow the last one. The byte search covers every word, while
 * edits reach only words of four or more letters.
 */
#include "wordindex.h"

#include "editdistance.h"
#include "substring.h"

#include <algorithm>
#include <string.h>
#include <string_view>

namespace {

// The forms of the word with up to `depth` letters left out, the word itself among them.
void forms(const std::u32string &word, int depth, std::vector<std::u32string> &out) {
    out.push_back(word);
    if (depth <= 0) {
        return;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        std::u32string shorter = word;
        shorter.erase(i, 1);
        out.push_back(shorter);
        if (depth >= 2) {
            // Starting at i takes each pair of letters once: seven letters give 1 + 7 + 21 = 29
            // forms. Repeated letters may still give equal forms, which the callers drop later.
            for (size_t j = i; j < shorter.size(); ++j) {
                std::u32string shortest = shorter;
                shortest.erase(j, 1);
                out.push_back(std::move(shortest));
            }
        }
    }
}

// Words of four to six letters are stored with one letter left out, longer ones with up to two,
// shorter ones not at all.
int neighbourhoodDepth(size_t letters) {
    return letters >= 7 ? 2 : letters >= 4 ? 1 : 0;
}

}  // namespace

quint64 WordIndex::hashOf(const char *bytes, size_t size) {
    quint64 hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    }
    return hash;
}

// The size starts at 4096 and doubles, so it stays a power of two and the mask can replace a
// division. The stored words are distinct, so placing them again needs no comparison.
void WordIndex::growSlots() {
    std::vector<quint32> slots(m_slots.empty() ? 4096 : m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (quint32 w = 0; w + 1 < m_wordStarts.size(); ++w) {
        const quint32 start = m_wordStarts[w];
        size_t slot = hashOf(m_words.data() + start, m_wordStarts[w + 1] - start - 1) & mask;
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        // Slots hold the word's number plus one, because 0 marks a free slot.
        slots[slot] = w + 1;
    }
    m_slots.swap(slots);
}

quint32 WordIndex::idOf(const char *bytes, size_t size) {
    if (m_wordStarts.empty()) {
        m_wordStarts.push_back(0);
    }
    const size_t words = m_wordStarts.size() - 1;
    // At most half the slots are ever taken, so probing always meets a free one. With 2048 words
    // in 4096 slots the next call grows the table, and it must do so before the slot is computed.
    if ((words + 1) * 2 > m_slots.size()) {
        growSlots();
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = hashOf(bytes, size) & mask;
    while (const quint32 taken = m_slots[slot]) {
        const quint32 start = m_wordStarts[taken - 1];
        if (m_wordStarts[taken] - start - 1 == size && memcmp(m_words.data() + start, bytes, size) == 0) {
            return taken - 1;
        }
        slot = (slot + 1) & mask;
    }
    m_words.append(bytes, size);
    m_words += '\n';
    // The start of the next word is pushed at once, so word w always ends one byte before
    // m_wordStarts[w + 1], the last word included.
    m_wordStarts.push_back(static_cast<quint32>(m_words.size()));
    m_slots[slot] = static_cast<quint32>(words + 1);
    return static_cast<quint32>(words);
}

// Returns how many words were new to this product. All texts of one product must be added in a
// row, as only the last product of each word is remembered.
int WordIndex::addProduct(quint32 product, const std::string &foldedText) {
    int added = 0;
    size_t from = 0;
    while (from < foldedText.size()) {
        size_t end = foldedText.find_first_of(" \x01", from);
        if (end == std::string::npos) {
            end = foldedText.size();
        }
        if (end > from) {
            const quint32 w = idOf(foldedText.data() + from, end - from);
            // Numbers are handed out without gaps, so a number equal to the size belongs to a word
            // just created.
            if (w == m_lastProduct.size()) {
                m_lastProduct.push_back(product);
                m_pairs.emplace_back(w, product);
                ++added;
            } else if (m_lastProduct[w] != product) {
                m_lastProduct[w] = product;
                m_pairs.emplace_back(w, product);
                ++added;
            }
        }
        from = end + 1;
    }
    return added;
}

void WordIndex::finish() {
    if (m_wordStarts.empty()) {
        m_wordStarts.push_back(0);
    }
    const size_t words = m_wordStarts.size() - 1;
    m_words.shrink_to_fit();
    m_wordStarts.shrink_to_fit();

    // Postings by counting: the pairs came in product order, so each list is ascending.
    m_postingStarts.assign(words + 1, 0);
    for (const auto &pair : m_pairs) {
        // Counting one place further on lets the sums below become starts: words with 2 and 3
        // products give 0, 2, 3 and then 0, 2, 5.
        ++m_postingStarts[pair.first + 1];
    }
    for (size_t w = 0; w < words; ++w) {
        m_postingStarts[w + 1] += m_postingStarts[w];
    }
    m_postings.resize(m_pairs.size());
    // The next free place of each word's list; a copy, because m_postingStarts must keep the
    // starts.
    std::vector<quint32> fill(m_postingStarts.begin(), m_postingStarts.end() - 1);
    for (const auto &pair : m_pairs) {
        m_postings[fill[pair.first]++] = pair.second;
    }

    m_forms.clear();
    m_letterWords.clear();
    for (size_t w = 0; w < words; ++w) {
        const std::string word(m_words.data() + m_wordStarts[w], m_wordStarts[w + 1] - m_wordStarts[w] - 1);
        addNeighbourhood(static_cast<quint32>(w), EditDistance::codePoints(word));
    }
    // lookup searches this table by hash with equal_range, which needs it sorted.
    std::sort(m_forms.begin(), m_forms.end());
    m_forms.erase(std::unique(m_forms.begin(), m_forms.end()), m_forms.end());
    m_forms.shrink_to_fit();
    m_letterWords.shrink_to_fit();

    // These serve adding only. No product may be added afterwards, since m_lastProduct no longer
    // matches the word numbers.
    m_slots = {};
    m_pairs = {};
    m_lastProduct = {};
}

void WordIndex::addNeighbourhood(quint32 w, const std::u32string &word) {
    const int depth = neighbourhoodDepth(word.size());
    if (depth == 0 || !EditDistance::isLetters(word)) {
        return;
    }
    m_letterWords.emplace_back(w, word);
    std::vector<std::u32string> list;
    forms(word, depth, list);
    for (const std::u32string &form : list) {
        m_forms.emplace_back(hashOf(form), w);
    }
}

// Only the hash of a form is stored, so different forms may collide; lookup measures the real
// distance of every candidate.
quint64 WordIndex::hashOf(const std::u32string &form) {
    quint64 hash = 1469598103934665603ull;
    for (const char32_t c : form) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// Hits are appended, and one word may appear several times with different tiers, for example as
// Prefix and as OneEdit.
void WordIndex::lookup(const std::string &word, bool edits, std::vector<Hit> &hits, bool unfinished) const {
    if (word.empty() || m_wordStarts.size() < 2) {
        return;
    }
    size_t from = 0;
    while (from + word.size() <= m_words.size()) {
        const size_t at = findFrom(m_words, word, from);
        if (at == std::string::npos) {
            break;
        }
        // The last start not beyond the match is that of the word holding it. In "abc\nxab\nab\n"
        // the word "ab" is found at 0, 5 and 8, giving Prefix, Inside and Equal.
        const quint32 w = static_cast<quint32>(
            std::upper_bound(m_wordStarts.cbegin(), m_wordStarts.cend(), static_cast<quint32>(at)) -
            m_wordStarts.cbegin() - 1);
        const quint32 start = m_wordStarts[w];
        const quint32 length = m_wordStarts[w + 1] - start - 1;
        // The first place in a word is its best: only there can the word begin with it.
        const quint8 tier = at > start ? Inside : length == word.size() ? Equal : Prefix;
        hits.push_back({w, tier});
        // Going on at the next word reports each word once, however often it holds the typed one.
        from = m_wordStarts[w + 1];
    }
    if (!edits) {
        return;
    }
    const std::u32string typed = EditDistance::codePoints(word);
    const int limit = EditDistance::allowedEdits(static_cast<int>(typed.size()));
    if (limit == 0 || !EditDistance::isLetters(typed)) {
        return;
    }
    std::vector<std::u32string> typedForms;
    forms(typed, limit, typedForms);
    std::vector<quint32> candidates;
    // Both sides are shortened, so a wrong letter is met by dropping it from each: "moter" and
    // "motor" share "motr".
    for (const std::u32string &form : typedForms) {
        const quint64 hash = hashOf(form);
        auto range = std::equal_range(m_forms.cbegin(), m_forms.cend(), std::make_pair(hash, quint32(0)),
                                      [](const std::pair<quint64, quint32> &a, const std::pair<quint64, quint32> &b) {
                                          return a.first < b.first;
                                      });
        for (auto it = range.first; it != range.second; ++it) {
            candidates.push_back(it->second);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const quint32 w : candidates) {
        const std::string known(m_words.data() + m_wordStarts[w], m_wordStarts[w + 1] - m_wordStarts[w] - 1);
        const int distance = EditDistance::within(typed, EditDistance::codePoints(known), limit);
        // Distance 0 is the typed word itself, which the byte search has already reported.
        if (distance >= 1 && distance <= limit) {
            hits.push_back({w, static_cast<quint8>(distance == 1 ? OneEdit : TwoEdits)});
        }
    }
    // This pass is reached only when edits are on and the typed word allows some.
    if (!unfinished) {
        return;
    }
    // Few enough words to try each: the beginning of every word of letters.
    for (const auto &known : m_letterWords) {
        const int distance = EditDistance::prefixWithin(typed, known.second, limit);
        if (distance >= 1 && distance <= limit) {
            hits.push_back({known.first, static_cast<quint8>(distance == 1 ? OneEdit : TwoEdits)});
        }
    }
}

qint64 WordIndex::bytes() const {
    // Capacities are counted rather than sizes, and the text of each entry in m_letterWords is
    // estimated at twelve code points, not measured.
    return static_cast<qint64>(m_words.capacity() +
                               (m_wordStarts.capacity() + m_postings.capacity() + m_postingStarts.capacity()) *
                                   sizeof(quint32) +
                               m_forms.capacity() * sizeof(m_forms.front()) +
                               m_letterWords.capacity() * (sizeof(m_letterWords.front()) + 12 * sizeof(char32_t)));
}
