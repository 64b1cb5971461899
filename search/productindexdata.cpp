/*
 * Holds the searchable data of one catalogue and ranks products against a typed text. build()
 * reads the products in title order, and a product's position in that order is the index shared by
 * the arrays and the word index. A search turns each word into a list of matches sorted by that
 * index, combines the lists with both() and either(), and ranked() turns the outcome into ids.
 * Smaller ranks are better and None is the largest, which the minimums and comparisons throughout
 * rely on.
 */
#include "productindexdata.h"

#include "ean13.h"
#include "searchterms.h"
#include "storage/catalogueconnection.h"
#include "substring.h"
#include "textfolding.h"

#include <QHash>
#include <QVariant>

#include <algorithm>
#include <sqlite3.h>
#include <string.h>

namespace {

// The order gives products their index, so ascending indexes mean title order everywhere below.
// The reading code addresses the columns by position.
const char *const kProductColumns =
    "SELECT product_id, product_category_id, title, name, barcode FROM product "
    "ORDER BY title ASC, product_id ASC";

// The product whose slice of a buffer holds the position.
quint32 owner(const std::vector<quint32> &starts, size_t position) {
    // With starts 0, 4, 9 and position 5, the first start beyond it is at index 2, so the owner is
    // 1.
    return static_cast<quint32>(std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin() - 1);
}

}  // namespace

bool ProductIndexData::build(const QString &file, const std::function<bool()> &stop, QString *error) {
    *this = ProductIndexData();
    sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("[ProductIndex]"));
    if (!db) {
        if (error) {
            *error = QStringLiteral("cannot open %1").arg(file);
        }
        return false;
    }
    const bool read = readProducts(db, stop, error);
    // Closed whether the read succeeded or not; readProducts() has finalized its statements by
    // then.
    sqlite3_close_v2(db);
    return read;
}

bool ProductIndexData::readProducts(sqlite3 *db, const std::function<bool()> &stop, QString *error) {
    sqlite3_stmt *count = nullptr;
    // The count only sizes the buffers. If it fails, they grow as rows arrive.
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM product", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        const size_t rows = static_cast<size_t>(sqlite3_column_int64(count, 0));
        m_ids.reserve(rows);
        m_categories.reserve(rows);
        m_titleWords.reserve(rows);
        m_barcodes.reserve(rows);
        // One more than the rows, for the closing entry added after the loop.
        m_articleStarts.reserve(rows + 1);
        m_articles.reserve(rows * 8);
        m_words.reserve(rows);
    }
    sqlite3_finalize(count);
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, kProductColumns, -1, &query, nullptr) != SQLITE_OK) {
        if (error) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        }
        return false;
    }
    auto text = [query](int column) {
        // A NULL column gives a null pointer and length 0, which reads as an empty string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, column)),
                                 sqlite3_column_bytes(query, column));
    };
    quint32 row = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        // The stop request is looked at once in 4096 rows, which bounds how long stopping takes
        // without a call for each row.
        if (++row % 4096 == 0 && stop && stop()) {
            sqlite3_finalize(query);
            return false;
        }
        // Every list below must get its entry for this row under the same index.
        const quint32 i = static_cast<quint32>(m_ids.size());
        const qint64 id = sqlite3_column_int64(query, 0);
        m_ids.push_back(id);
        m_categories.push_back(sqlite3_column_int64(query, 1));
        const qint64 barcode = Ean13::number(QLatin1String(
            reinterpret_cast<const char *>(sqlite3_column_text(query, 4)), sqlite3_column_bytes(query, 4)));
        // A field without digits, or with too many for a number, gets no entry, so products
        // without a code never match one.
        if (barcode >= 0) {
            m_barcodes.emplace_back(barcode, i);
        }
        // The count for the title, capped at 255 to fit a byte, is kept for closestTitle(). The
        // name is added separately, and its count is not kept.
        m_titleWords.push_back(static_cast<quint8>(std::min(255, m_words.addProduct(i, TextFolding::fold(text(2))))));
        m_words.addProduct(i, TextFolding::fold(text(3)));
        // Noted before the digits are appended, so it points at the first of them.
        m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
        m_articles += std::to_string(id);
        // The line break keeps a run of digits from matching across two articles: in "12\n34\n"
        // there is no "23".
        m_articles += '\n';
    }
    // The message is read before the statement is finalized, while it still belongs to the failed
    // step.
    if (step != SQLITE_DONE && error) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(query);
    if (step != SQLITE_DONE) {
        return false;
    }
    // The closing entry lets the end of any article, the last included, be read as the start of
    // the next.
    m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
    m_articles.shrink_to_fit();
    // Sorted by number, then by product, as the binary search in barcodeHits() needs.
    std::sort(m_barcodes.begin(), m_barcodes.end());
    m_barcodes.shrink_to_fit();
    m_words.finish();
    return true;
}

qint64 ProductIndexData::bytes() const {
    // Capacities are counted, not sizes, since reserved memory is in use too. sizeof does not
    // evaluate front(), so an empty list does no harm.
    return static_cast<qint64>(m_articles.capacity() + (m_ids.capacity() + m_categories.capacity()) * sizeof(qint64) +
                               m_barcodes.capacity() * sizeof(m_barcodes.front()) +
                               m_articleStarts.capacity() * sizeof(quint32)) +
           m_words.bytes();
}

// With ArticleExact as best and WordEqual as worst the product ranks as ArticleExact; with OneEdit
// as worst it ranks as OneEdit, whatever the best.
quint8 ProductIndexData::rankOf(const Match &match) {
    // An edit anywhere puts the product after every exact one; else an article number matched by
    // any word ranks it, as the text ranks it by its worst word.
    if (match.worst >= OneEdit) {
        return match.worst;
    }
    return match.best <= ArticleInside ? match.best : match.worst;
}

// Products in both lists, by one parallel walk. Both lists must ascend by product without
// duplicates, and the result does so too, so calls can be chained.
ProductIndexData::Matches ProductIndexData::both(const Matches &a, const Matches &b) {
    Matches out;
    out.reserve(std::min(a.size(), b.size()));
    auto i = a.cbegin();
    auto j = b.cbegin();
    while (i != a.cend() && j != b.cend()) {
        if (i->product < j->product) {
            ++i;
        } else if (j->product < i->product) {
            ++j;
        } else {
            // The best and the worst rank over all words are carried along, because rankOf() needs
            // both.
            out.push_back({i->product, std::min(i->best, j->best), std::max(i->worst, j->worst)});
            ++i;
            ++j;
        }
    }
    return out;
}

// Products in either list, under the same conditions as both().
ProductIndexData::Matches ProductIndexData::either(const Matches &a, const Matches &b) {
    Matches out;
    out.reserve(a.size() + b.size());
    auto i = a.cbegin();
    auto j = b.cbegin();
    while (i != a.cend() || j != b.cend()) {
        // The end checks come first, so neither iterator is read once its list is used up.
        if (j == b.cend() || (i != a.cend() && i->product < j->product)) {
            out.push_back(*i++);
        } else if (i == a.cend() || j->product < i->product) {
            out.push_back(*j++);
        } else {
            // The better match is taken whole; mixing the best of one reading with the worst of
            // the other would describe neither. On a tie the first list wins.
            out.push_back(rankOf(*j) < rankOf(*i) ? *j : *i);
            ++i;
            ++j;
        }
    }
    return out;
}

// Finds the digits in the joined article numbers, at most one hit for each product. With articles
// 1204 and 312 the buffer is "1204\n312\n" and the starts are 0, 5, 9. The digits "12" are found
// at 0, a prefix of 1204, then at 6, inside 312.
void ProductIndexData::articleHits(const std::string &digits, std::vector<std::pair<quint32, quint8>> &hits) const {
    size_t from = 0;
    while (!digits.empty() && from + digits.size() <= m_articles.size()) {
        const size_t at = findFrom(m_articles, digits, from);
        if (at == std::string::npos) {
            return;
        }
        const quint32 i = owner(m_articleStarts, at);
        // The first occurrence in an article is its best: only there can it begin the article.
        const quint32 start = m_articleStarts[i];
        // The line break is not part of the article, hence the - 1.
        const quint32 length = m_articleStarts[i + 1] - start - 1;
        hits.emplace_back(i, at > start ? ArticleInside : length == digits.size() ? ArticleExact : ArticlePrefix);
        // Going on at the next article skips further occurrences in this one.
        from = m_articleStarts[i + 1];
    }
}

void ProductIndexData::barcodeHits(const QString &code, std::vector<std::pair<quint32, quint8>> &hits) const {
    if (!Ean13::isValid(code)) {
        return;
    }
    // Codes are compared as numbers, so a stored "17" matches a scanned 0000000000017.
    const qint64 number = Ean13::number(code);
    // Product 0 is the smallest possible second half, so the search lands on the first entry with
    // this number.
    auto it = std::lower_bound(m_barcodes.cbegin(), m_barcodes.cend(), std::make_pair(number, quint32(0)));
    for (; it != m_barcodes.cend() && it->first == number; ++it) {
        hits.emplace_back(it->second, ArticleExact);
    }
}

// Turns the hits of one word into matches ascending by product, one for each product with its best
// rank. The best and worst ranks start out equal and part only when both() joins several words.
// The hits passed in are used as working space and changed.
ProductIndexData::Matches ProductIndexData::collect(std::vector<std::pair<quint32, quint8>> &hits,
                                                    const std::vector<WordIndex::Hit> &words) const {
    size_t total = hits.size();
    for (const WordIndex::Hit &hit : words) {
        total += m_words.productCount(hit.word);
    }
    Matches out;
    const size_t n = m_ids.size();
    // With 60,000 products this way is taken from 3,751 hits on. A product counted under several
    // words counts several times.
    if (total * 16 > n) {
        // Many products: one byte each is cheaper than sorting the hits.
        std::vector<quint8> ranks(n, None);
        for (const auto &hit : hits) {
            ranks[hit.first] = std::min(ranks[hit.first], hit.second);
        }
        for (const WordIndex::Hit &hit : words) {
            // The tiers of the word index follow WordEqual in the order of the ranks, so the sum
            // is the rank.
            const quint8 rank = static_cast<quint8>(WordEqual + hit.tier);
            for (const quint32 *p = m_words.productsBegin(hit.word); p != m_words.productsEnd(hit.word); ++p) {
                ranks[*p] = std::min(ranks[*p], rank);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            if (ranks[i] != None) {
                out.push_back({static_cast<quint32>(i), ranks[i], ranks[i]});
            }
        }
        return out;
    }
    hits.reserve(total);
    for (const WordIndex::Hit &hit : words) {
        const quint8 rank = static_cast<quint8>(WordEqual + hit.tier);
        for (const quint32 *p = m_words.productsBegin(hit.word); p != m_words.productsEnd(hit.word); ++p) {
            hits.emplace_back(*p, rank);
        }
    }
    // Pairs sort by product, then by rank, so the first entry of each product is its best and the
    // loop skips the rest.
    std::sort(hits.begin(), hits.end());
    for (const auto &hit : hits) {
        if (out.empty() || out.back().product != hit.first) {
            out.push_back({hit.first, hit.second, hit.second});
        }
    }
    return out;
}

ProductIndexData::Matches ProductIndexData::wordMatches(const std::string &word, bool edits, size_t articleDigits,
                                                        bool barcode, bool unfinished) const {
    std::vector<WordIndex::Hit> words;
    m_words.lookup(word, edits, words, unfinished);
    std::vector<std::pair<quint32, quint8>> hits;
    // The word counts as an article fragment from articleDigits digits on. Passing npos turns this
    // off, and the bar codes with it, as no word is that long.
    if (word.size() >= articleDigits && TextFolding::isDigits(word)) {
        articleHits(word, hits);
        if (barcode) {
            barcodeHits(QString::fromStdString(word), hits);
        }
    }
    return collect(hits, words);
}

// Finds the product of the same kind whose title differs in the fewest words, the kind being the
// first word of the folded title. Returns 0, leaving differing untouched, when the title has no
// words or the index does not know its first one.
qint64 ProductIndexData::closestTitle(const QString &title, int *differing) const {
    // The words as the index keeps a title's: the folded title cut at its spaces.
    const std::string folded = TextFolding::fold(title);
    QVector<std::string> words;
    for (size_t from = 0; from < folded.size();) {
        // Past the last space find() gives npos, which the minimum turns into the end of the text.
        const size_t end = std::min(folded.find(' ', from), folded.size());
        if (end > from) {
            words.append(folded.substr(from, end - from));
        }
        from = end + 1;
    }
    if (words.isEmpty()) {
        return 0;
    }
    // Copied before the sorting, which moves another word to the front.
    const std::string kind = words.first();
    std::sort(words.begin(), words.end());
    // Repeated words are dropped, so that none is counted twice as shared.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // Words in common with each product of the kind.
    auto equalWord = [this](const std::string &word) -> qint64 {
        std::vector<WordIndex::Hit> hits;
        m_words.lookup(word, false, hits);
        for (const WordIndex::Hit &hit : hits) {
            // A lookup can return looser tiers as well; only the very same word counts as shared.
            if (hit.tier == WordIndex::Equal) {
                return hit.word;
            }
        }
        return -1;
    };
    const qint64 kindWord = equalWord(kind);
    if (kindWord < 0) {
        return 0;
    }
    QHash<quint32, int> shared;
    for (const quint32 *p = m_words.productsBegin(kindWord); p != m_words.productsEnd(kindWord); ++p) {
        // Starts at 0, because the kind is among the words counted below.
        shared.insert(*p, 0);
    }
    for (const std::string &word : words) {
        const qint64 w = equalWord(word);
        for (const quint32 *p = w < 0 ? nullptr : m_words.productsBegin(w); p && p != m_words.productsEnd(w); ++p) {
            // Products that do not hold the kind are passed over.
            auto it = shared.find(*p);
            if (it != shared.end()) {
                ++*it;
            }
        }
    }
    qint64 best = 0;
    int bestDiffering = 0;
    quint32 bestIndex = 0;
    for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
        // With 4 words, 3 of them shared, and 5 in the other title, 1 is missing there and 2 here,
        // so the titles differ by 2.
        const int mine = words.size() - it.value();
        // The index also holds words of the name, so the shared words can outnumber those of the
        // title; the maximum stops at 0.
        const int theirs = std::max(0, int(m_titleWords[it.key()]) - it.value());
        const int count = std::max(mine, theirs);
        // A tie goes to the lower index, the earlier title, so the result does not depend on the
        // order of the hash.
        if (best == 0 || count < bestDiffering || (count == bestDiffering && it.key() < bestIndex)) {
            best = m_ids[it.key()];
            bestDiffering = count;
            bestIndex = it.key();
        }
    }
    if (differing) {
        *differing = bestDiffering;
    }
    return best;
}

QVector<qint64> ProductIndexData::withBarcode(const QString &code) const {
    std::vector<std::pair<quint32, quint8>> hits;
    barcodeHits(code, hits);
    QVector<qint64> ids;
    // Entries with one number are sorted by product, so the ids come out in title order; an
    // invalid code yields none.
    for (const auto &hit : hits) {
        ids.append(m_ids[hit.first]);
    }
    return ids;
}

QVector<qint64> ProductIndexData::holdingAll(const QStringList &words) const {
    Matches kept;
    for (int w = 0; w < words.size(); ++w) {
        // No typing errors and no bar codes here, and digits count as an article fragment only
        // from six on.
        const Matches found = wordMatches(TextFolding::fold(words.at(w)), false, 6, false);
        kept = w == 0 ? found : both(kept, found);
        // Once no product is left, further words cannot bring one back.
        if (kept.empty()) {
            break;
        }
    }
    QVector<qint64> result;
    result.reserve(static_cast<int>(kept.size()));
    for (const Match &match : kept) {
        result.append(m_ids[match.product]);
    }
    return result;
}

QVector<qint64> ProductIndexData::find(const ProductQuery &query, Rank *bestRank) const {
    // Set first, so every early return below reports None.
    if (bestRank) {
        *bestRank = None;
    }
    if (m_ids.empty() || query.limit <= 0 || (query.inCategories && query.categories.isEmpty())) {
        return {};
    }
    if (query.onlyArticles) {
        // Any of the numbers of the text, as in the article-number search.
        const QVector<QString> runs = TextFolding::digitRuns(query.text);
        if (runs.size() > kMaxWords) {
            return {};
        }
        std::vector<std::pair<quint32, quint8>> hits;
        for (const QString &run : runs) {
            // Runs that are too short or too long are passed over and the others still count,
            // whereas an overlong word in the word search below ends it with no result.
            if (run.size() >= 3 && run.size() <= kMaxWordBytes) {
                articleHits(run.toStdString(), hits);
                barcodeHits(run, hits);
            }
        }
        // All runs share one list of hits, so a product matching any of them is kept with its best
        // rank.
        return ranked(collect(hits, {}), query, bestRank);
    }

    int typedWords = 0;
    const QVector<SearchTerm> terms = SearchTerms::of(query.text, &typedWords);
    if (terms.isEmpty() || typedWords > kMaxWords) {
        return {};
    }
    for (const SearchTerm &term : terms) {
        if (term.word.size() > static_cast<size_t>(kMaxWordBytes)) {
            return {};
        }
    }
    // Every word must match, in one of its readings: as typed (then with an article number, a
    // bar code or typing errors), or as the words the trade means by it. The word being typed is
    // the last one, while no space follows it.
    const bool open = !query.text.isEmpty() && !query.text.at(query.text.size() - 1).isSpace();
    // With white space at the end the last word is finished, and the list stays empty.
    const QVector<std::string> typedList = open ? TextFolding::words(query.text) : QVector<std::string>();
    const std::string lastTyped = typedList.isEmpty() ? std::string() : typedList.last();
    Matches all;
    for (int t = 0; t < terms.size(); ++t) {
        const SearchTerm &term = terms.at(t);
        // The last term need not be the last word typed, so the two are compared.
        const bool unfinished = query.typing && t == terms.size() - 1 && term.word == lastTyped;
        Matches termMatches = wordMatches(term.word, query.edits, 3, true, unfinished);
        // Reading 0 is the word as typed, matched above; the trade readings start at 1.
        for (int r = 1; query.tradeWords && r < term.readings.size(); ++r) {
            const QVector<std::string> &reading = term.readings.at(r);
            Matches readingMatches;
            for (int w = 0; w < reading.size(); ++w) {
                // Passing npos keeps numbers in a trade reading from being taken for article
                // numbers.
                const Matches found = wordMatches(reading.at(w), false, std::string::npos, false);
                // All words of one reading must match, while either() below accepts any one of the
                // readings.
                readingMatches = w == 0 ? found : both(readingMatches, found);
            }
            termMatches = either(termMatches, readingMatches);
        }
        // Each further term narrows the result, as every term must match.
        all = t == 0 ? std::move(termMatches) : both(all, termMatches);
        if (all.empty()) {
            return {};
        }
    }
    return ranked(all, query, bestRank);
}

QVector<qint64> ProductIndexData::ranked(const Matches &matches, const ProductQuery &query, Rank *bestRank) const {
    auto sortedCopy = [](QVector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Sorted copies, since the lookups below are binary searches and the lists come in any order.
    const QVector<qint64> categories = sortedCopy(query.categories);
    const QVector<qint64> excluded = sortedCopy(query.excluded);
    auto has = [](const QVector<qint64> &sorted, qint64 value) {
        return std::binary_search(sorted.cbegin(), sorted.cend(), value);
    };
    std::vector<quint8> ranks;
    ranks.reserve(matches.size());
    for (const Match &match : matches) {
        const quint32 i = match.product;
        const bool kept = !(query.inCategories && !has(categories, m_categories[i])) && !has(excluded, m_ids[i]);
        // A product filtered out gets None instead of being removed, so ranks stays parallel to
        // matches. Filtering before the passes makes the limit count only products that may be
        // returned.
        ranks.push_back(kept ? rankOf(match) : static_cast<quint8>(None));
    }
    QVector<qint64> result;
    // Ranks are few: one pass per rank keeps the title order within each.
    for (quint8 rank = ArticleExact; rank < None && result.size() < query.limit; ++rank) {
        for (size_t k = 0; k < matches.size() && result.size() < query.limit; ++k) {
            if (ranks[k] == rank) {
                // The first id appended has the best rank of all, as the passes go upwards.
                if (result.isEmpty() && bestRank) {
                    *bestRank = static_cast<Rank>(rank);
                }
                result.append(m_ids[matches[k].product]);
            }
        }
    }
    return result;
}
