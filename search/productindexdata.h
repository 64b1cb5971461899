#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <string>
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
};

// The product index itself: per product its article number, bar code, category and the folded
// title and name, kept in a few flat buffers so that a word is looked for in all products by one
// byte search. Products are kept in the catalogue's title order, which is also the order of equal
// ranks in a result. Built once, read-only afterwards, so threads may share it.
class ProductIndexData {
public:
    // Reads every product of the open catalogue; `stop` is asked now and then whether to give up
    // (then false is returned and the index is incomplete). `error` receives why a read failed.
    bool build(QSqlDatabase &db, const std::function<bool()> &stop, QString *error);

    // Product ids in rank order: an exact article number (or bar code) first, then an article
    // beginning with a digit word of the text, then one holding it, then the other matches.
    QVector<qint64> find(const ProductQuery &query) const;

    // The products whose bar code is this EAN-13 code.
    QVector<qint64> withBarcode(const QString &code) const;

    // Every product whose folded title or name holds each word (letters and digits only) or, for
    // a word of six or more digits, whose article number does, in index order: the products the
    // product search can find for these words, and some more. Each word the product search
    // matches is a run of letters and digits of the title, the name or the article, which the
    // folding keeps whole, and every spelling of a word folds as the word does.
    QVector<qint64> holdingAll(const QStringList &words) const;

    int size() const { return static_cast<int>(m_ids.size()); }
    // Bytes held by the buffers, for the log and the benchmarks.
    qint64 bytes() const;

    // Words longer than this and texts of more words than this find nothing: they name no
    // product, and they must not make a search slow.
    static constexpr int kMaxWordBytes = 128;
    static constexpr int kMaxWords = 24;

private:
    enum Rank : quint8 { Exact = 0, Prefix = 1, Inside = 2, Text = 3, None = 4 };

    // The rank of an article (or bar code) match of the digit word for product i, or None.
    Rank articleRank(int i, const std::string &digits) const;
    bool textHas(int i, const std::string &word) const;
    // Every product whose folded text holds the word, in index order.
    void scanText(const std::string &word, std::vector<quint8> &ranks) const;
    void scanArticles(const std::string &digits, std::vector<quint8> &ranks) const;
    QVector<qint64> ranked(std::vector<quint8> &ranks, const ProductQuery &query) const;

    std::vector<qint64> m_ids;
    std::vector<qint64> m_categories;
    std::vector<qint64> m_barcodes;     // 0: none
    std::string m_text;                 // "title\x01name\n" folded, per product
    std::vector<quint32> m_textStarts;  // where each product's text begins; one more at the end
    std::string m_articles;             // "article\n" per product
    std::vector<quint32> m_articleStarts;
};
