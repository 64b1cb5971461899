/*
 * Turns the stored basket into an XLSX workbook on disk. exportBasket() reads the rows, makes sure
 * the folder exists, picks a free file name, fills the sheet and saves it, and each stage depends
 * on the one before. The path is remembered only after a successful save, so a failed export
 * leaves the earlier path in place. A basket that reads well but has no rows still gives a
 * workbook with the header alone.
 */
#include "basketexport.h"

#include "app/paths.h"
#include "basket/basketrow.h"
#include "basket/xlsxworkbook.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

namespace {

// Takes a price without VAT to one with VAT: 100.00 becomes 120.00.
constexpr double kVatFactor = 1.2;

// The number that the value's fixed-point text with two decimals reads as.
double roundToCents(double value) {
    const double rounded = QString::number(value, 'f', 2).toDouble();
    // A value such as -0.004 prints as "-0.00" and reads back as negative zero, which compares
    // equal to 0 and is replaced here.
    return rounded == 0 ? 0.0 : rounded;  // no "-0" in the sheet
}

void writeWorkbook(XlsxWorkbook &book, const QVector<BasketRow> &lines) {
    static const QStringList header = {QStringLiteral("Артикул"),      QStringLiteral("Количество"),
                                       QStringLiteral("Наименование"), QStringLiteral("Ед. изм"),
                                       QStringLiteral("Цена"),         QStringLiteral("Стоимость"),
                                       QStringLiteral("Цена с НДС"),   QStringLiteral("Стоимость с НДС")};
    for (int column = 0; column < header.size(); ++column) {
        book.writeText(0, column, header.at(column));
    }
    int row = 1;
    for (const BasketRow &line : lines) {
        const double quantity = line.quantity;
        const double price = line.price.value_or(0);  // a missing price counts as 0
        book.writeNumber(row, 0, line.productId);
        book.writeNumber(row, 1, quantity);
        book.writeText(row, 2, line.title);
        book.writeText(row, 3, line.measure);
        // Prices are in hundredths, hence the division. Each amount is rounded once, from
        // unrounded factors: price 1999 and quantity 3 give 19.99, 59.97, 23.99 and 71.96,
        // although 3 times 23.99 would be 71.97.
        book.writeNumber(row, 4, roundToCents(price / 100));
        book.writeNumber(row, 5, roundToCents(quantity * price / 100));
        book.writeNumber(row, 6, roundToCents(price / 100 * kVatFactor));
        book.writeNumber(row, 7, roundToCents(quantity * price / 100 * kVatFactor));
        ++row;
    }
    book.setColumnWidth(2, 80);
    for (int column = 4; column <= 7; ++column) {
        book.setColumnWidth(column, 20);
    }
}

}  // namespace

QString BasketExport::documentsFolder() {
    return QDir::cleanPath(dataDirectory() + QStringLiteral("/Documents"));
}

QString BasketExport::freeFileName(const QString &folder, const QString &dateStamp) {
    const QDir dir(folder);
    const QString plain = dateStamp + QStringLiteral("-spec.xlsx");
    if (!dir.exists(plain)) {
        return plain;
    }
    // Drops the five characters of ".xlsx" so that the number goes before the extension; the
    // lowest free number is taken, so gaps are filled.
    const QString stem = plain.left(plain.size() - 5);
    for (int i = 0;; ++i) {
        const QString numbered = stem + QStringLiteral("_%1.xlsx").arg(i);
        if (!dir.exists(numbered)) {
            return numbered;
        }
    }
}

BasketExport::Result BasketExport::exportBasket() {
    qDebug("Get basket");
    QVector<BasketRow> lines;
    QString error;
    bool opened = false;
    const bool read = readBasketRows(lines, &error, &opened);
    if (opened) {
        qDebug("db open");
    }
    if (!read) {
        qWarning().noquote() << "Basket export: cannot read the basket:" << error;
        return Result::NoBasket;
    }

    const QString folder = documentsFolder();
    qDebug().noquote() << folder;
    // A failure is only logged here; the check after the save decides the result.
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "Basket export: cannot create the folder" << folder;
    }
    const QString path = QDir(folder).filePath(freeFileName(folder, currentDateStamp()));
    qDebug().noquote() << "Save basket as " + path;

    XlsxWorkbook book(path);
    writeWorkbook(book, lines);
    // Success needs both a good answer from save() and a file that is really there.
    if (!book.save() || !QFileInfo(path).isFile()) {
        qCritical().noquote() << "Basket export: the workbook could not be saved as" << path + ":" << book.errorText();
        return Result::Failed;
    }
    m_currentBasket = path;
    return Result::Saved;
}
