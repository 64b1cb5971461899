/*
 * Locates the key and quantity columns of a table and turns its rows into import lines. read()
 * searches the top rows for a header and fills the lines from the rows under it; its result tells
 * the caller which column was missing. For a table with no header the caller asks
 * looksHeaderless() first and then calls readHeaderless(), which takes the columns by position.
 * Both readers replace the lines of an earlier call.
 */
#include "importtable.h"

#include <QRegularExpression>

namespace {

constexpr int kHeaderSearchRows = 20;

// Brings a header to the spelling used in the name lists: lower case, "ё" as "е", end marks
// stripped one at a time, so "Кол.*" becomes "кол".
QString headerWord(const QString &text) {
    QString t = text.trimmed().toLower();
    t.replace(QChar(0x0451), QChar(0x0435));  // ё
    while (!t.isEmpty() && (t.endsWith('.') || t.endsWith(':') || t.endsWith('*'))) {
        t.chop(1);
    }
    return t.trimmed();
}

// The header names a column of `names` when it is one of them, or one of them followed by a unit
// or remark ("Кол-во, шт", "Количество (шт.)").
bool names(const QString &header, const QStringList &names) {
    const QString word = headerWord(header);
    for (const QString &name : names) {
        if (word == name) {
            return true;
        }
        if (word.startsWith(name) && word.size() > name.size()) {
            const QChar next = word.at(name.size());
            // The character after the name must end the word: "код товара" passes for "код",
            // "кодировка" does not.
            if (next == ',' || next == ' ' || next == '(') {
                return true;
            }
        }
    }
    return false;
}

const QStringList kArticle = {QStringLiteral("артикул"), QStringLiteral("код"), QStringLiteral("article"),
                              QStringLiteral("арт"), QStringLiteral("код товара")};
const QStringList kQuantity = {QStringLiteral("кол-во"), QStringLiteral("количество"), QStringLiteral("qty"),
                               QStringLiteral("quantity"), QStringLiteral("кол")};
const QStringList kBarcode = {QStringLiteral("штрихкод"), QStringLiteral("штрих-код"), QStringLiteral("ean"),
                              QStringLiteral("ean-13"),   QStringLiteral("ean13"),     QStringLiteral("barcode")};

// The leftmost matching column wins; -1 means there is none.
int findColumn(const QStringList &cells, const QStringList &wanted) {
    for (int i = 0; i < cells.size(); ++i) {
        if (names(cells.at(i), wanted)) {
            return i;
        }
    }
    return -1;
}

// A missing column (-1) and a row cut short both read as an empty cell, so callers need no bounds
// checks.
QString cell(const SheetRow &row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells.at(column).trimmed() : QString();
}

QString sourceText(const SheetRow &row) {
    QStringList cells = row.cells;
    while (!cells.isEmpty() && cells.last().trimmed().isEmpty()) {
        cells.removeLast();
    }
    return cells.join(QStringLiteral("; "));
}

}  // namespace

ImportTable::Result ImportTable::read(const SheetRows &rows) {
    m_lines.clear();
    int headerAt = -1;
    int article = -1;
    int quantity = -1;
    int barcode = -1;
    bool articleOnly = false;
    for (int i = 0; i < rows.size() && i < kHeaderSearchRows; ++i) {
        const int a = findColumn(rows.at(i).cells, kArticle);
        const int b = findColumn(rows.at(i).cells, kBarcode);
        const int q = findColumn(rows.at(i).cells, kQuantity);
        // The header must hold a key column and a quantity column in the same row, which lets
        // title rows above it pass by.
        if ((a >= 0 || b >= 0) && q >= 0) {
            headerAt = i;
            article = a;
            barcode = b;
            quantity = q;
            break;
        }
        if (a >= 0 || b >= 0) {
            // Remembered so that a failed search can name the quantity column as the missing one.
            articleOnly = true;
        }
    }
    if (headerAt < 0) {
        return articleOnly ? Result::NoQuantityColumn : Result::NoArticleColumn;
    }
    for (int i = headerAt + 1; i < rows.size(); ++i) {
        const SheetRow &row = rows.at(i);
        QString key = ImportText::normalizeKey(cell(row, article));
        // The bar code stands in row by row, so one table may mix both kinds of key.
        if (key.isEmpty()) {
            key = ImportText::normalizeKey(cell(row, barcode));
        }
        if (key.isEmpty()) {
            continue;
        }
        ImportLine line;
        line.number = row.number;
        line.source = sourceText(row);
        line.key = key;
        const QString amount = cell(row, quantity);
        // A row with a key but no quantity is kept with an error, so the user sees it as invalid;
        // readHeaderless() takes 1 instead.
        if (amount.isEmpty()) {
            line.error = QStringLiteral("не указано количество");
        } else {
            line.quantity = ImportText::parseQuantity(amount, &line.error);
        }
        m_lines.append(line);
    }
    return Result::Lines;
}

bool ImportTable::looksHeaderless(const SheetRows &rows) {
    static const QRegularExpression key(QStringLiteral("^[0-9][0-9 ]*$"));
    for (const SheetRow &row : rows) {
        // One row whose first cell is not digits rejects the whole table; value(0) gives empty
        // text for a row without cells, which fails as well.
        if (!key.match(row.cells.value(0).trimmed()).hasMatch()) {
            return false;
        }
    }
    return !rows.isEmpty();
}

// Keeps every row, even one with an empty key, and so relies on looksHeaderless() having accepted
// the table.
void ImportTable::readHeaderless(const SheetRows &rows) {
    m_lines.clear();
    for (const SheetRow &row : rows) {
        ImportLine line;
        line.number = row.number;
        line.source = sourceText(row);
        line.key = ImportText::normalizeKey(cell(row, 0));
        const QString amount = cell(row, 1);
        line.quantity = amount.isEmpty() ? 1 : ImportText::parseQuantity(amount, &line.error);
        m_lines.append(line);
    }
}
