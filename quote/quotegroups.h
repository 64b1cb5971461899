#pragma once

#include "quote/quote.h"

#include <QString>
#include <QVariantList>
#include <QVector>

// What the customers' discount conditions are matched on: each product's brand and the chain of
// its categories, from the current catalogue (only read). Products the catalogue does not know
// keep no brand and no categories, so that only a condition on any brand and category names them.
class QuoteGroups {
public:
    // `catalogueFile` empty: the installed catalogue.
    explicit QuoteGroups(const QString &catalogueFile = QString());

    bool isRead() const { return m_read; }
    // Fills brandId and categoryPath of the catalogue lines.
    void fill(QVector<QuoteLine> &lines) const;
    // The categories a condition can name, in the tree's order, the top two levels:
    // [{id, title, depth}] (depth 0 for a top category, 1 below it).
    QVariantList choices() const;

private:
    struct Category {
        qlonglong parent = 0;
        int brand = 0;
        QString title;
        int sortOrder = 0;
    };
    QString m_file;
    QHash<qlonglong, Category> m_categories;
    bool m_read = false;
};
