/*
 * Turns a typed text into its distinct folded words, each carrying itself as the first reading and
 * the trade readings after it.
 */
#include "searchterms.h"

#include "textfolding.h"
#include "tradewords.h"

#include <algorithm>

QVector<SearchTerm> SearchTerms::of(const QString &text, int *typedWords) {
    QVector<SearchTerm> terms;
    const QVector<std::string> words = TextFolding::words(text);
    // Counted before duplicates are dropped: "автомат Автомат" gives 2 here but a single term.
    if (typedWords) {
        *typedWords = words.size();
    }
    for (const std::string &word : words) {
        const bool seen =
            std::any_of(terms.cbegin(), terms.cend(), [&](const SearchTerm &term) { return term.word == word; });
        if (seen) {
            continue;
        }
        SearchTerm term;
        term.word = word;
        term.readings.append({word});
        term.readings.append(TradeWords::readings(word));
        terms.append(term);
    }
    return terms;
}
