#pragma once

#include <QString>
#include <QStringList>

// The words a product list is narrowed by, and the test of one product against them: every word
// must occur, in any case (Cyrillic letters included), in the product's title, name or article
// number; an empty word asks only for a title.
class ProductWords {
public:
    explicit ProductWords(const QStringList &words);

    bool isEmpty() const { return m_words.isEmpty(); }
    // `title` and `name` in lower case; `hasTitle`: the title is neither missing nor empty.
    bool matches(const QString &title, bool hasTitle, const QString &name, const QString &article) const;

private:
    QStringList m_words;  // lower case
};
