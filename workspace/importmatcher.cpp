/*
 * Resolves import lines against the catalogue in two passes over the same list. The first gathers
 * the distinct keys of lines without an error for a single lookup; the second reads the lookup's
 * two indexes, so find() has to come before it. The result has one match per line, in the same
 * order.
 */
#include "importmatcher.h"

#include "cataloguelookup.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Article numbers are whole numbers; anything of digits may also be a bar code.
bool asArticle(const QString &key, qint64 *article) {
    // Eighteen digits fit in a qint64, so the conversion below cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(key).hasMatch()) {
        return false;
    }
    *article = key.toLongLong();
    return *article > 0;
}

}  // namespace

namespace ImportMatcher {

bool match(const ImportLines &lines, CatalogueLookup &lookup, ImportMatches *matches) {
    QSet<qint64> articles;
    QSet<QString> barcodes;
    for (const ImportLine &line : lines) {
        if (!line.error.isEmpty()) {
            continue;
        }
        qint64 article = 0;
        if (asArticle(line.key, &article)) {
            articles.insert(article);
        }
        // A key of digits goes into both sets, since only the catalogue can tell which kind it is.
        barcodes.insert(line.key);
    }
    if (!lookup.find(articles.values(), barcodes.values())) {
        return false;
    }
    // Cleared only after a successful lookup; on failure the caller's list is untouched.
    matches->clear();
    matches->reserve(lines.size());
    for (const ImportLine &line : lines) {
        ImportMatch m;
        m.line = line;
        if (!line.error.isEmpty()) {
            m.state = ImportMatch::State::Invalid;
            matches->append(m);
            continue;
        }
        qint64 article = 0;
        const auto byArticle =
            asArticle(line.key, &article) ? lookup.byArticle().constFind(article) : lookup.byArticle().constEnd();
        // An article hit settles the line, even if the key is also some product's bar code.
        if (byArticle != lookup.byArticle().constEnd()) {
            m.state = ImportMatch::State::Found;
            m.product = byArticle.value();
        } else {
            const QList<CatalogueProduct> sharing = lookup.byBarcode().values(line.key);
            if (sharing.size() == 1) {
                m.state = ImportMatch::State::Found;
                m.product = sharing.first();
            } else if (sharing.size() > 1) {
                m.state = ImportMatch::State::Ambiguous;
                for (const CatalogueProduct &p : sharing) {
                    m.candidates.append(p.productId);
                }
                // Makes the list independent of the order in which the hash returns the products.
                std::sort(m.candidates.begin(), m.candidates.end());
            }
        }
        matches->append(m);
    }
    return true;
}

}  // namespace ImportMatcher
