/*
 * Splits typed text into lines, and each line into a key and a quantity by one pattern. Both
 * functions break and skip lines alike, so countLines() equals the number of lines parse()
 * returns, errors included.
 */
#include "pastedlines.h"

#include <QRegularExpression>

namespace PastedLines {

int countLines(const QString &text) {
    int count = 0;
    for (const QStringRef &line : text.splitRef(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!line.trimmed().isEmpty()) {
            ++count;
        }
    }
    return count;
}

ImportLines parse(const QString &text) {
    // The key, then separators, an optional "x" (Latin or Cyrillic), "×" or "*", and the quantity.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([^\\s;,\\t]+)(?:[\\s;,\\t]+(?:[xXхХ×*]\\s*)?([^\\s;\\t]+)?)?(?:\\s*(?:шт\\.?|pcs\\.?))?\\s*$"));
    ImportLines lines;
    const QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < all.size(); ++i) {
        const QString source = all.at(i).trimmed();
        if (source.isEmpty()) {
            continue;
        }
        ImportLine line;
        // Counts blank lines too, so the number matches the user's text.
        line.number = i + 1;
        line.source = source;
        const auto match = pattern.match(source);
        if (!match.hasMatch()) {
            // Text such as "123456 abc def" does not fit the pattern; its first piece is still
            // kept as the key beside the error.
            line.key = ImportText::normalizeKey(source.section(QRegularExpression(QStringLiteral("[\\s;,\\t]")), 0, 0));
            line.error = QStringLiteral("не разобрана строка");
            lines.append(line);
            continue;
        }
        line.key = ImportText::normalizeKey(match.captured(1));
        const QString quantity = match.captured(2);
        // The quantity group may hold a comma, so "10,0" arrives whole and gives 10.
        line.quantity = quantity.isEmpty() ? 1 : ImportText::parseQuantity(quantity, &line.error);
        lines.append(line);
    }
    return lines;
}

}  // namespace PastedLines
