#pragma once

#include <QString>

// The natural order of texts: runs of digits compare by their numeric value and come before
// other text, other runs compare as text ("2" < "10" < "10A" < "A1"). Used to sort product
// names and article numbers as a person reads them.
namespace NaturalOrder {

// Negative, zero or positive as `a` sorts before, together with or after `b`.
int compare(const QString &a, const QString &b, Qt::CaseSensitivity textCase = Qt::CaseInsensitive);

// A text whose plain (code unit) order is the case-insensitive natural order of the originals,
// for sorting many rows: made once per row, compared cheaply.
QString sortKey(const QString &text);

}  // namespace NaturalOrder
