#pragma once

#include "wordindex.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QSqlDatabase;

// What one search of the product index asks.
struct ProductQuery {
    QString text;
    bool onlyArticles = false;  // only article numbers (and bar codes) are looked at
    bool inCategories = false;  // only products of `categories` (none when it is empty)
    QVector<qint64> categories;
    QVector<qint64> excluded;  // products already shown elsewhere
    int limit = 100;
    bool edits = true;       // words of letters may carry typing errors
    bool tradeWords = true;  // words are also read as what the trade means by them
};

// The product index itself: per product its article number, bar code and category, and the
// distinct folded words of the titles and names with the products holding each (see WordIndex).
// Products are kept in the catalogue's title order, which is also the order of equal ranks in a
// result. Built once, read-only afterwards, so threads may share it.
class ProductIndexData {
public:
    // How well a product matches, best first: an article number (or bar code) equal to a number
    // of the text, beginning with one, holding one; every word a whole word of the title or name,
    // the beginning of one, inside one; a word matched with one edit, with two.
    enum Rank : quint8 {
        ArticleExact,
        ArticlePrefix,
        ArticleInside,
        WordEqual,
        WordPrefix,
        WordInside,
        OneEdit,
        TwoEdits,
        None
    };

    // Reads every product of the open catalogue; `stop` is asked now and then whether to give up
    // (then false is returned and the index is incomplete). `error` receives why a read failed.
    bool build(QSqlDatabase &db, const std::function<bool()> &stop, QString *error);

    // Product ids in rank order, title order within a rank. `bestRank` receives the rank of the
    // first one (None when there is none).
    QVector<qint64> find(const ProductQuery &query, Rank *bestRank = nullptr) const;

    // The products whose bar code is this EAN-13 code.
    QVector<qint64> withBarcode(const QString &code) const;

    // Every product whose folded title or name holds each word (letters and digits only) or, for
    // a word of six or more digits, whose article number does, in index order: the products the
    // product search can find for these words, and some more. Each word the product search
    // matches is a run of letters and digits of the title, the name or the article, which the
    // folding keeps whole, and every spelling of a word folds as the word does.
    QVector<qint64> holdingAll(const QStringList &words) const;

    int size() const { return static_cast<int>(m_ids.size()); }
    int wordCount() const { return m_words.wordCount(); }
    // Bytes held by the buffers, for the log and the benchmarks.
    qint64 bytes() const;

    // Words longer than this and texts of more words than this find nothing: they name no
    // product, and they must not make a search slow.
    static constexpr int kMaxWordBytes = 128;
    static constexpr int kMaxWords = 24;

private:
    // A product with the best and the worst rank of the words it matched so far.
    struct Match {
        quint32 product;
        quint8 best;
        quint8 worst;
    };
    using Matches = std::vector<Match>;  // ascending by product

    static quint8 rankOf(const Match &match);
    static Matches both(const Matches &a, const Matches &b);
    static Matches either(const Matches &a, const Matches &b);

    // The products one folded word finds: by the words of the titles, by article numbers of at
    // least `articleDigits` digits, and by bar code.
    Matches wordMatches(const std::string &word, bool edits, size_t articleDigits, bool barcode) const;
    void articleHits(const std::string &digits, std::vector<std::pair<quint32, quint8>> &hits) const;
    void barcodeHits(const QString &code, std::vector<std::pair<quint32, quint8>> &hits) const;
    Matches collect(std::vector<std::pair<quint32, quint8>> &hits, const std::vector<WordIndex::Hit> &words) const;
    QVector<qint64> ranked(const Matches &matches, const ProductQuery &query, Rank *bestRank) const;

    std::vector<qint64> m_ids;
    std::vector<qint64> m_categories;
    std::vector<std::pair<qint64, quint32>> m_barcodes;  // (code, product), sorted; products without one left out
    WordIndex m_words;
    std::string m_articles;  // "article\n" per product
    std::vector<quint32> m_articleStarts;
};
