#pragma once

#include "catalogueproduct.h"
#include "importline.h"

#include <QList>
#include <QVector>

class CatalogueLookup;

// An import line matched to the catalogue: by article number first, then by bar code. A bar code
// that several products share is ambiguous; a line with a bad quantity is invalid and not looked up.
struct ImportMatch {
    enum class State { Found, NotFound, Ambiguous, Invalid };

    ImportLine line;
    State state = State::NotFound;
    CatalogueProduct product;  // when found
    QList<qint64> candidates;  // when ambiguous: the articles sharing the bar code
};
using ImportMatches = QVector<ImportMatch>;

namespace ImportMatcher {

// Matches every line with one catalogue query. False when the catalogue could not be read.
bool match(const ImportLines &lines, CatalogueLookup &lookup, ImportMatches *matches);

}  // namespace ImportMatcher
