#include "pastedlines.h"

#include <QRegularExpression>

namespace PastedLines {

namespace {

// Calls `each(line, number)` for every line of `text` (ended by CR LF, CR or LF) without copying
// the text; stops when it returns false.
template <typename Each>
void forEachLine(const QString &text, Each each) {
    int number = 1;
    int start = 0;
    const int size = text.size();
    while (start <= size) {
        int end = start;
        while (end < size && text.at(end) != '\n' && text.at(end) != '\r') {
            ++end;
        }
        if (!each(QStringRef(&text, start, end - start), number)) {
            return;
        }
        if (end < size && text.at(end) == '\r' && end + 1 < size && text.at(end + 1) == '\n') {
            ++end;
        }
        start = end + 1;
        ++number;
    }
}

}  // namespace

int countLines(const QString &text) {
    int count = 0;
    forEachLine(text, [&](const QStringRef &line, int) {
        if (!line.trimmed().isEmpty()) {
            ++count;
        }
        return true;
    });
    return count;
}

ImportLine parseLine(const QString &source, int number) {
    // The key, then separators, an optional "x" (Latin or Cyrillic), "×" or "*", and the quantity.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([^\\s;,\\t]+)(?:[\\s;,\\t]+(?:[xXхХ×*]\\s*)?([^\\s;\\t]+)?)?(?:\\s*(?:шт\\.?|pcs\\.?))?\\s*$"));
    ImportLine line;
    line.number = number;
    if (source.size() > kMaxLineLength) {
        line.source = source.left(kMaxLineLength) + QStringLiteral("…");
        line.error = QStringLiteral("слишком длинная строка");
        return line;
    }
    line.source = source;
    const auto match = pattern.match(source);
    if (!match.hasMatch()) {
        line.key = ImportText::normalizeKey(source.section(QRegularExpression(QStringLiteral("[\\s;,\\t]")), 0, 0));
        line.error = QStringLiteral("не разобрана строка");
        return line;
    }
    line.key = ImportText::normalizeKey(match.captured(1));
    const QString quantity = match.captured(2);
    line.quantity = quantity.isEmpty() ? 1 : ImportText::parseQuantity(quantity, &line.error);
    return line;
}

ImportLines parse(const QString &text, int maxLines) {
    ImportLines lines;
    forEachLine(text, [&](const QStringRef &line, int number) {
        if (maxLines >= 0 && lines.size() >= maxLines) {
            return false;
        }
        const QStringRef source = line.trimmed();
        if (!source.isEmpty()) {
            // A long line is cut before it is copied: only its start is ever shown.
            lines.append(parseLine(source.left(kMaxLineLength + 1).toString(), number));
        }
        return true;
    });
    return lines;
}

}  // namespace PastedLines
