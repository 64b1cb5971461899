#pragma once

#include <QString>

// The Latin spelling of a Russian title that the catalogue keeps in `name`: the same letter
// table the program's category search applies to a typed term, so that a Cyrillic term finds
// the category through `name` whatever its case. Case is kept (upper-case letters map to the
// upper-case spelling).
QString transliterate(const QString &cyrillic);

// A lower-case Latin path segment for the maker's web site ("Щиты ЩРН-П" -> "shhity-shhrn-p").
QString slug(const QString &title);
