#pragma once

#include <QtGlobal>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The distinct folded words of the products' titles and names, each with the products that hold
// it, so that a typed word is looked for among the words (far fewer than the products) and not
// in every title. For words typed with an error it keeps the deletion neighbourhood of every
// word of letters: the word with one letter left out (words of 4 or more letters) and with two
// (7 or more); a typed word and a catalogue word within k edits share such a form with at most k
// letters left out of each, and the candidates so found are checked by their edit distance.
class WordIndex {
public:
    // How a catalogue word matches a typed one.
    enum Tier : quint8 { Equal = 0, Prefix = 1, Inside = 2, OneEdit = 3, TwoEdits = 4 };
    struct Hit {
        quint32 word;
        quint8 tier;
    };

    // While building: the product's folded text; products come in ascending order.
    void addProduct(quint32 product, const std::string &foldedText);
    // Ends the build: the posting lists, the word buffer and the neighbourhood table.
    void finish();

    // The words holding the typed one (whole, at their start or inside), and, with `edits`, the
    // words within the edits a typed word of its length may carry.
    void lookup(const std::string &word, bool edits, std::vector<Hit> &hits) const;

    // The products holding word w, ascending.
    const quint32 *productsBegin(quint32 w) const { return m_postings.data() + m_postingStarts[w]; }
    const quint32 *productsEnd(quint32 w) const { return m_postings.data() + m_postingStarts[w + 1]; }
    size_t productCount(quint32 w) const { return m_postingStarts[w + 1] - m_postingStarts[w]; }

    int wordCount() const { return static_cast<int>(m_wordStarts.empty() ? 0 : m_wordStarts.size() - 1); }
    qint64 bytes() const;

private:
    static quint64 hashOf(const std::u32string &form);
    void addNeighbourhood(quint32 w, const std::u32string &word);

    // Only while building.
    std::unordered_map<std::string, quint32> m_ids;
    std::vector<std::pair<quint32, quint32>> m_pairs;  // (word, product)
    std::vector<quint32> m_lastProduct;

    std::string m_words;  // "word\n" per word
    std::vector<quint32> m_wordStarts;
    std::vector<quint32> m_postings;
    std::vector<quint32> m_postingStarts;
    std::vector<std::pair<quint64, quint32>> m_forms;  // (hash of a form, word), sorted
};
