/*
 * Answers product searches by substring scans over two flat buffers, one of folded text and one of
 * article numbers. build() appends one row per product to parallel arrays, so a single position i
 * links id, category, bar code and both slices. A search scans a whole buffer for one word, maps
 * each hit back to its product through the start offsets, and checks further words just in the
 * products already marked. Matches are kept as a rank per product, where a smaller number is
 * better, and ranked() turns these into ids after the category and exclusion filters.
 */
#include "productindexdata.h"

#include "ean13.h"
#include "textfolding.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <string.h>
#include <string_view>

namespace {

// build() reads these columns by position, 0 to 4, so their order must match it. The row order
// becomes the index order; product_id settles equal titles, which keeps results the same from one
// build to the next.
const char *const kProductColumns =
    "SELECT product_id, product_category_id, title, name, barcode FROM product "
    "ORDER BY title ASC, product_id ASC";

// Where the needle next occurs in the haystack from `from` on, or npos. glibc's memmem is much
// faster than a generic search for the short needles typed here.
size_t findFrom(std::string_view haystack, const std::string &needle, size_t from) {
#if defined(__GLIBC__)
    // The pointer and length stay in range because the caller checks that `from` plus the needle's
    // size does not pass the end of the haystack.
    const void *at = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return at ? static_cast<size_t>(static_cast<const char *>(at) - haystack.data()) : std::string_view::npos;
#else
    return haystack.find(needle, from);
#endif
}

// Calls `hit(position)` for every place the needle occurs in the haystack; `hit` returns where to
// go on looking (past the product it found).
template <typename Hit>
void forEachOccurrence(std::string_view haystack, const std::string &needle, Hit hit) {
    if (needle.empty()) {
        return;
    }
    size_t from = 0;
    while (from + needle.size() <= haystack.size()) {
        const size_t at = findFrom(haystack, needle, from);
        if (at == std::string_view::npos) {
            return;
        }
        // `hit` must return a position beyond `at`, or the loop would not end. Returning the start
        // of the next product's slice also means a product with several occurrences is reported
        // once.
        from = hit(at);
    }
}

// The product whose slice of a buffer holds the position.
int owner(const std::vector<quint32> &starts, size_t position) {
    // Finds the first start greater than the position and steps back one. With starts 0, 10, 25,
    // position 12 gives entry 2, less 1, so product 1; position 10 also gives 1, since a start
    // belongs to its own product.
    return static_cast<int>(std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin()) - 1;
}

}  // namespace

bool ProductIndexData::build(QSqlDatabase &db, const std::function<bool()> &stop, QString *error) {
    *this = ProductIndexData();
    // The count serves just to reserve memory. If it fails the build goes on, and the buffers grow
    // as rows arrive.
    QSqlQuery count(db);
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM product")) && count.next()) {
        const size_t rows = static_cast<size_t>(count.value(0).toLongLong());
        m_ids.reserve(rows);
        m_categories.reserve(rows);
        m_barcodes.reserve(rows);
        m_textStarts.reserve(rows + 1);
        m_articleStarts.reserve(rows + 1);
        m_text.reserve(rows * 96);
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
    int row = 0;
    while (query.next()) {
        // Asked once per 4096 rows, so a stop takes effect at the next multiple of that and costs
        // little per row.
        if (++row % 4096 == 0 && stop && stop()) {
            return false;
        }
        const qint64 id = query.value(0).toLongLong();
        m_ids.push_back(id);
        m_categories.push_back(query.value(1).toLongLong());
        m_barcodes.push_back(Ean13::number(query.value(4).toString()));
        m_textStarts.push_back(static_cast<quint32>(m_text.size()));
        m_text += TextFolding::fold(query.value(2).toString());
        // Folding yields letters, digits and spaces, so neither this byte nor the newline can be
        // part of a folded word. That keeps a match from running from the title into the name, or
        // from one product into the next.
        m_text += '\x01';
        m_text += TextFolding::fold(query.value(3).toString());
        m_text += '\n';
        m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
        m_articles += std::to_string(id);
        // Without the newline, articles 12 and 34 would lie together as 1234 and a search for 23
        // would hit.
        m_articles += '\n';
    }
    // The closing entries let slice i end at start i + 1 for the last product too.
    m_textStarts.push_back(static_cast<quint32>(m_text.size()));
    m_articleStarts.push_back(static_cast<quint32>(m_articles.size()));
    m_text.shrink_to_fit();
    m_articles.shrink_to_fit();
    return true;
}

qint64 ProductIndexData::bytes() const {
    return static_cast<qint64>(m_text.capacity() + m_articles.capacity() +
                               (m_ids.capacity() + m_categories.capacity() + m_barcodes.capacity()) * sizeof(qint64) +
                               (m_textStarts.capacity() + m_articleStarts.capacity()) * sizeof(quint32));
}

// The slice leaves out the closing newline, so sizes can be compared. For article 12345, the
// digits 12345 give Exact, 123 gives Prefix, 234 gives Inside and 99 gives None.
ProductIndexData::Rank ProductIndexData::articleRank(int i, const std::string &digits) const {
    const std::string_view article(m_articles.data() + m_articleStarts[i],
                                   m_articleStarts[i + 1] - m_articleStarts[i] - 1);
    const size_t at = article.find(digits);
    if (at == std::string_view::npos) {
        return None;
    }
    if (at > 0) {
        return Inside;
    }
    return article.size() == digits.size() ? Exact : Prefix;
}

bool ProductIndexData::textHas(int i, const std::string &word) const {
    const std::string_view text(m_text.data() + m_textStarts[i], m_textStarts[i + 1] - m_textStarts[i]);
    return text.find(word) != std::string_view::npos;
}

void ProductIndexData::scanText(const std::string &word, std::vector<quint8> &ranks) const {
    forEachOccurrence(m_text, word, [&](size_t at) {
        const int i = owner(m_textStarts, at);
        // The smaller value wins, so a text match never worsens a better rank the product already
        // has.
        ranks[i] = std::min<quint8>(ranks[i], Text);
        return static_cast<size_t>(m_textStarts[i + 1]);
    });
}

void ProductIndexData::scanArticles(const std::string &digits, std::vector<quint8> &ranks) const {
    forEachOccurrence(m_articles, digits, [&](size_t at) {
        const int i = owner(m_articleStarts, at);
        // The first occurrence in an article is its best: only there can it begin the article.
        ranks[i] = std::min<quint8>(ranks[i], articleRank(i, digits));
        return static_cast<size_t>(m_articleStarts[i + 1]);
    });
}

QVector<qint64> ProductIndexData::withBarcode(const QString &code) const {
    QVector<qint64> ids;
    // A code that fails the check ends here, before the comparison with stored numbers, among
    // which 0 stands for a product without a bar code.
    if (!Ean13::isValid(code)) {
        return ids;
    }
    const qint64 number = Ean13::number(code);
    for (size_t i = 0; i < m_barcodes.size(); ++i) {
        if (m_barcodes[i] == number) {
            ids.append(m_ids[i]);
        }
    }
    return ids;
}

QVector<qint64> ProductIndexData::holdingAll(const QStringList &words) const {
    const int n = size();
    std::vector<quint8> kept(static_cast<size_t>(n), 0);
    QStringList longestFirst = words;
    // The longest word is likely the rarest: it alone is looked for everywhere.
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (int w = 0; w < longestFirst.size(); ++w) {
        const std::string folded = TextFolding::fold(longestFirst.at(w));
        const std::string digits = longestFirst.at(w).toStdString();
        // Shorter numbers are looked for in the text alone. The digits come from the unfolded
        // word, since articles are stored as plain decimal numbers.
        const bool inArticle = longestFirst.at(w).size() >= 6 && TextFolding::isDigits(digits);
        if (w == 0) {
            forEachOccurrence(m_text, folded, [&](size_t at) {
                const int i = owner(m_textStarts, at);
                kept[i] = 1;
                return static_cast<size_t>(m_textStarts[i + 1]);
            });
            if (inArticle) {
                forEachOccurrence(m_articles, digits, [&](size_t at) {
                    const int i = owner(m_articleStarts, at);
                    kept[i] = 1;
                    return static_cast<size_t>(m_articleStarts[i + 1]);
                });
            }
            continue;
        }
        for (int i = 0; i < n; ++i) {
            // Later words can clear a mark but never set one, so a product stays only if it holds
            // each word. The article is tried when the text lacks the word.
            if (kept[i] && !textHas(i, folded) && !(inArticle && articleRank(i, digits) != None)) {
                kept[i] = 0;
            }
        }
    }
    QVector<qint64> result;
    for (int i = 0; i < n; ++i) {
        if (kept[i]) {
            result.append(m_ids[i]);
        }
    }
    return result;
}

QVector<qint64> ProductIndexData::find(const ProductQuery &query) const {
    const int n = size();
    if (n == 0 || query.limit <= 0 || (query.inCategories && query.categories.isEmpty())) {
        return {};
    }
    // None is the largest rank, so taking the minimum lets any match replace it.
    std::vector<quint8> ranks(static_cast<size_t>(n), None);
    auto markBarcode = [&](const QString &digits) {
        if (!Ean13::isValid(digits)) {
            return;
        }
        const qint64 number = Ean13::number(digits);
        for (int i = 0; i < n; ++i) {
            if (m_barcodes[i] == number) {
                ranks[i] = Exact;
            }
        }
    };

    if (query.onlyArticles) {
        // Any of the numbers of the text, as in the article-number search.
        const QVector<QString> runs = TextFolding::digitRuns(query.text);
        if (runs.size() > kMaxWords) {
            return {};
        }
        for (const QString &run : runs) {
            // Runs add to each other here: a product matching any one of them is kept with its
            // best rank. Runs under three digits are passed over, so "12 4567" looks for 4567
            // alone.
            if (run.size() >= 3 && run.size() <= kMaxWordBytes) {
                scanArticles(run.toStdString(), ranks);
                markBarcode(run);
            }
        }
        return ranked(ranks, query);
    }

    QVector<std::string> words = TextFolding::words(query.text);
    // Counted before duplicates are dropped, so one word typed 25 times finds nothing.
    if (words.isEmpty() || words.size() > kMaxWords) {
        return {};
    }
    for (const std::string &word : words) {
        // The length is in folded UTF-8 bytes, not letters: 65 Cyrillic letters without a Latin
        // look-alike take 130 bytes and exceed the limit.
        if (word.size() > static_cast<size_t>(kMaxWordBytes)) {
            return {};
        }
    }
    // std::unique removes equal neighbours only, so the words must be sorted first.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // The longest word is likely the rarest: it alone is looked for everywhere, the others only
    // in the products it found.
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    const std::string &first = words.front();
    const bool firstIsNumber = TextFolding::isDigits(first);
    scanText(first, ranks);
    // A number of one or two digits is matched in the text alone, as it would occur inside very
    // many articles.
    if (firstIsNumber && first.size() >= 3) {
        scanArticles(first, ranks);
        markBarcode(QString::fromStdString(first));
    }
    for (int w = 1; w < words.size(); ++w) {
        const std::string &word = words.at(w);
        const bool article = word.size() >= 3 && TextFolding::isDigits(word);
        // Worked out once per word, ahead of the loop over the products.
        const bool barcode = article && word.size() == 13 && Ean13::isValid(QString::fromStdString(word));
        const qint64 barcodeNumber = barcode ? Ean13::number(QString::fromStdString(word)) : 0;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (ranks[i] == None) {
                continue;
            }
            quint8 rank = textHas(i, word) ? Text : None;
            if (article) {
                rank = std::min<quint8>(rank, articleRank(i, word));
            }
            if (barcode && m_barcodes[i] == barcodeNumber) {
                rank = Exact;
            }
            // A product missing this word is dropped for good; otherwise it keeps the best rank of
            // its words. An exact article (0) with a second word in the title (3) stays at 0.
            ranks[i] = rank == None ? static_cast<quint8>(None) : std::min(ranks[i], rank);
            any = any || rank != None;
        }
        // Once no product is left, further words cannot bring one back.
        if (!any) {
            return {};
        }
    }
    return ranked(ranks, query);
}

QVector<qint64> ProductIndexData::ranked(std::vector<quint8> &ranks, const ProductQuery &query) const {
    const int n = size();
    // binary_search needs sorted input, and the caller's lists may come in any order, so copies
    // are sorted and the query stays as it was.
    auto sortedCopy = [](QVector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const QVector<qint64> categories = sortedCopy(query.categories);
    const QVector<qint64> excluded = sortedCopy(query.excluded);
    auto has = [](const QVector<qint64> &sorted, qint64 value) {
        return std::binary_search(sorted.cbegin(), sorted.cend(), value);
    };
    QVector<qint64> result;
    // Ranks are few: one pass per rank keeps the title order within each.
    for (quint8 rank = Exact; rank < None && result.size() < query.limit; ++rank) {
        for (int i = 0; i < n && result.size() < query.limit; ++i) {
            if (ranks[i] != rank) {
                continue;
            }
            // Filtered products are skipped before they are appended, so they do not use up the
            // limit.
            if ((query.inCategories && !has(categories, m_categories[i])) || has(excluded, m_ids[i])) {
                continue;
            }
            result.append(m_ids[i]);
        }
    }
    return result;
}
