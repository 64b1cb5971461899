#pragma once

#include <QString>
#include <QVector>

// A line of an import before it is matched to the catalogue: where it came from (its line or row
// number and its text as read), the article number or bar code it names, and its quantity. A line
// whose quantity could not be taken carries the reason in `error` instead.
struct ImportLine {
    int number = 0;
    QString source;
    QString key;
    qint64 quantity = 0;
    QString error;
};
using ImportLines = QVector<ImportLine>;

namespace ImportText {

// The largest quantity a line may ask for (the quantity field of the specification holds five digits).
constexpr qint64 kMaxQuantity = 99999;

// A whole number of at least 1 ("10", "10.0", "10,0", "1 000"); on failure `error` says why.
qint64 parseQuantity(const QString &text, QString *error);
// An article number or bar code as written: spaces inside digit groups dropped, integral numbers
// written by spreadsheets as "123456.0" made whole.
QString normalizeKey(const QString &text);

}  // namespace ImportText
