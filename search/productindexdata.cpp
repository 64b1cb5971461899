#include "productindexdata.h"

#include "ean13.h"
#include "searchterms.h"
#include "textfolding.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <string.h>

namespace {

const char *const kProductColumns =
    "SELECT product_id, product_category_id, title, name, barcode FROM product "
    "ORDER BY title ASC, product_id ASC";

// Where the needle next occurs in the haystack from `from` on, or npos. glibc's memmem is much
// faster than a generic search for the short needles typed here.
size_t findFrom(const std::string &haystack, const std::string &needle, size_t from) {
#if defined(__GLIBC__)
    const void *at = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return at ? static_cast<size_t>(static_cast<const char *>(at) - haystack.data()) : std::string::npos;
#else
    return haystack.find(needle, from);
#endif
}

// The product whose slice of a buffer holds the position.
quint32 owner(const std::vector<quint32> &starts, size_t position) {
    return static_cast<quint32>(std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin() - 1);
}

}  // namespace

bool ProductIndexData::build(QSqlDatabase &db, const std::function<bool()> &stop, QString *error) {
    *this = ProductIndexData();
    QSqlQuery count(db);
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM product")) && count.next()) {
        const size_t rows = static_cast<size_t>(count.value(0).toLongLong());
        m_ids.reserve(rows);
        m_categories.reserve(rows);
        m_barcodes.reserve(rows);
        m_articleStarts.reserve(rows + 1);
        m_articles.reserve(rows * 8);
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(kProductColumns))) {
        if (error) {
            *error = query.lastError().text();
        }
        return false;
    }
    quint32 row = 0;
    while (query.next()) {
        if (++row % 4096 == 0 && stop && stop()) {
            return false;
        }
        const quint32 i = static_cast<quint32>(m_ids.size());
        const qint64 id = query.value(0).toLongLong();
        m_ids.push_back(id);
        m_categories.push_back(query.value(1).toLongLong());
        const qint64 barcode = Ean13::number(query.value(4).toString());
        if (barcode >= 0) {
            m_barcodes.emplace_back(barcode, i);
        }
        m_words.addProduct(i, TextFolding::fold(query.value(2).toString()));
        m_words.addProduct(i, TextFolding::fold(query.value(3).toString()));
        m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
        m_articles += std::to_string(id);
        m_articles += '\n';
    }
    m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
    m_articles.shrink_to_fit();
    std::sort(m_barcodes.begin(), m_barcodes.end());
    m_barcodes.shrink_to_fit();
    m_words.finish();
    return true;
}

qint64 ProductIndexData::bytes() const {
    return static_cast<qint64>(m_articles.capacity() + (m_ids.capacity() + m_categories.capacity()) * sizeof(qint64) +
                               m_barcodes.capacity() * sizeof(m_barcodes.front()) +
                               m_articleStarts.capacity() * sizeof(quint32)) +
           m_words.bytes();
}

quint8 ProductIndexData::rankOf(const Match &match) {
    // An edit anywhere puts the product after every exact one; else an article number matched by
    // any word ranks it, as the text ranks it by its worst word.
    if (match.worst >= OneEdit) {
        return match.worst;
    }
    return match.best <= ArticleInside ? match.best : match.worst;
}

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
            out.push_back({i->product, std::min(i->best, j->best), std::max(i->worst, j->worst)});
            ++i;
            ++j;
        }
    }
    return out;
}

ProductIndexData::Matches ProductIndexData::either(const Matches &a, const Matches &b) {
    Matches out;
    out.reserve(a.size() + b.size());
    auto i = a.cbegin();
    auto j = b.cbegin();
    while (i != a.cend() || j != b.cend()) {
        if (j == b.cend() || (i != a.cend() && i->product < j->product)) {
            out.push_back(*i++);
        } else if (i == a.cend() || j->product < i->product) {
            out.push_back(*j++);
        } else {
            out.push_back(rankOf(*j) < rankOf(*i) ? *j : *i);
            ++i;
            ++j;
        }
    }
    return out;
}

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
        const quint32 length = m_articleStarts[i + 1] - start - 1;
        hits.emplace_back(i, at > start ? ArticleInside : length == digits.size() ? ArticleExact : ArticlePrefix);
        from = m_articleStarts[i + 1];
    }
}

void ProductIndexData::barcodeHits(const QString &code, std::vector<std::pair<quint32, quint8>> &hits) const {
    if (!Ean13::isValid(code)) {
        return;
    }
    const qint64 number = Ean13::number(code);
    auto it = std::lower_bound(m_barcodes.cbegin(), m_barcodes.cend(), std::make_pair(number, quint32(0)));
    for (; it != m_barcodes.cend() && it->first == number; ++it) {
        hits.emplace_back(it->second, ArticleExact);
    }
}

ProductIndexData::Matches ProductIndexData::collect(std::vector<std::pair<quint32, quint8>> &hits,
                                                    const std::vector<WordIndex::Hit> &words) const {
    size_t total = hits.size();
    for (const WordIndex::Hit &hit : words) {
        total += m_words.productCount(hit.word);
    }
    Matches out;
    const size_t n = m_ids.size();
    if (total * 16 > n) {
        // Many products: one byte each is cheaper than sorting the hits.
        std::vector<quint8> ranks(n, None);
        for (const auto &hit : hits) {
            ranks[hit.first] = std::min(ranks[hit.first], hit.second);
        }
        for (const WordIndex::Hit &hit : words) {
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
    std::sort(hits.begin(), hits.end());
    for (const auto &hit : hits) {
        if (out.empty() || out.back().product != hit.first) {
            out.push_back({hit.first, hit.second, hit.second});
        }
    }
    return out;
}

ProductIndexData::Matches ProductIndexData::wordMatches(const std::string &word, bool edits, size_t articleDigits,
                                                        bool barcode) const {
    std::vector<WordIndex::Hit> words;
    m_words.lookup(word, edits, words);
    std::vector<std::pair<quint32, quint8>> hits;
    if (word.size() >= articleDigits && TextFolding::isDigits(word)) {
        articleHits(word, hits);
        if (barcode) {
            barcodeHits(QString::fromStdString(word), hits);
        }
    }
    return collect(hits, words);
}

QVector<qint64> ProductIndexData::withBarcode(const QString &code) const {
    std::vector<std::pair<quint32, quint8>> hits;
    barcodeHits(code, hits);
    QVector<qint64> ids;
    for (const auto &hit : hits) {
        ids.append(m_ids[hit.first]);
    }
    return ids;
}

QVector<qint64> ProductIndexData::holdingAll(const QStringList &words) const {
    Matches kept;
    for (int w = 0; w < words.size(); ++w) {
        const Matches found = wordMatches(TextFolding::fold(words.at(w)), false, 6, false);
        kept = w == 0 ? found : both(kept, found);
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
            if (run.size() >= 3 && run.size() <= kMaxWordBytes) {
                articleHits(run.toStdString(), hits);
                barcodeHits(run, hits);
            }
        }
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
    // bar code or typing errors), or as the words the trade means by it.
    Matches all;
    for (int t = 0; t < terms.size(); ++t) {
        const SearchTerm &term = terms.at(t);
        Matches termMatches = wordMatches(term.word, query.edits, 3, true);
        for (int r = 1; query.tradeWords && r < term.readings.size(); ++r) {
            const QVector<std::string> &reading = term.readings.at(r);
            Matches readingMatches;
            for (int w = 0; w < reading.size(); ++w) {
                const Matches found = wordMatches(reading.at(w), false, std::string::npos, false);
                readingMatches = w == 0 ? found : both(readingMatches, found);
            }
            termMatches = either(termMatches, readingMatches);
        }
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
        ranks.push_back(kept ? rankOf(match) : static_cast<quint8>(None));
    }
    QVector<qint64> result;
    // Ranks are few: one pass per rank keeps the title order within each.
    for (quint8 rank = ArticleExact; rank < None && result.size() < query.limit; ++rank) {
        for (size_t k = 0; k < matches.size() && result.size() < query.limit; ++k) {
            if (ranks[k] == rank) {
                if (result.isEmpty() && bestRank) {
                    *bestRank = static_cast<Rank>(rank);
                }
                result.append(m_ids[matches[k].product]);
            }
        }
    }
    return result;
}
