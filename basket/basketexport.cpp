/*
 * Turns the rows of the basket table into a price sheet on disk. exportBasket reads the whole
 * table into memory first, so a database failure ends the export before a folder or file is made.
 * It then picks an unused dated name, fills the workbook and saves it, and it records the path
 * only once the file is there, so a failed export leaves the earlier one current. An empty basket
 * still yields a workbook with just the heading row.
 */
#include "basketexport.h"

#include "app/paths.h"
#include "basket/xlsxworkbook.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>

namespace {

constexpr double kVatFactor = 1.2;

// One basket row as the workbook needs it.
// The numbers are read as the database holds them: a whole number too long for 64 bits is
// stored as a real, and converting it to an integer would wrap it.
struct BasketLine {
    double productId = 0;
    double quantity = 0;
    QString title;
    QString measure;
    double price = 0;  // hundredths of a rouble; a missing price counts as 0
};

// The number that the value's fixed-point text with two decimals reads as.
double roundToCents(double value) {
    // Rounding goes through text, not through multiplying and dividing by 100: 23.988 gives
    // "23.99" and then the double nearest to it.
    const double rounded = QString::number(value, 'f', 2).toDouble();
    return rounded == 0 ? 0.0 : rounded;  // no "-0" in the sheet
}

// Reads the basket table; false when the database is missing or the query fails.
bool readBasket(QVector<BasketLine> &lines) {
    BackendConnection connection(
        OfflineStorage::databasePath(OfflineStorage::baseName(QString::fromLatin1(OfflineStorage::kBasketName))));
    if (!connection.isOpen()) {
        qWarning().noquote() << "Basket export: cannot open the basket database:" << connection.errorText();
        return false;
    }
    qDebug("db open");
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT * FROM basket;"))) {
        qWarning().noquote() << "Basket export: cannot read the basket:" << query.lastError().text();
        return false;
    }
    const QSqlRecord record = query.record();
    // Columns are found by name because SELECT * leaves their order to the table. A column that
    // isn't there gets index -1, for which value returns an invalid variant, read as 0 or empty
    // text.
    const int productId = record.indexOf(QStringLiteral("product_id"));
    const int quantity = record.indexOf(QStringLiteral("quantity"));
    const int title = record.indexOf(QStringLiteral("title"));
    const int measure = record.indexOf(QStringLiteral("measure"));
    const int price = record.indexOf(QStringLiteral("price_value"));
    while (query.next()) {
        BasketLine line;
        line.productId = query.value(productId).toDouble();
        line.quantity = query.value(quantity).toDouble();
        line.title = query.value(title).toString();
        line.measure = query.value(measure).toString();
        const QVariant priceValue = query.value(price);
        line.price = priceValue.isNull() ? 0.0 : priceValue.toDouble();
        lines.append(line);
    }
    return true;
}

void writeWorkbook(XlsxWorkbook &book, const QVector<BasketLine> &lines) {
    static const QStringList header = {QStringLiteral("Артикул"),      QStringLiteral("Количество"),
                                       QStringLiteral("Наименование"), QStringLiteral("Ед. изм"),
                                       QStringLiteral("Цена"),         QStringLiteral("Стоимость"),
                                       QStringLiteral("Цена с НДС"),   QStringLiteral("Стоимость с НДС")};
    for (int column = 0; column < header.size(); ++column) {
        book.writeText(0, column, header.at(column));
    }
    int row = 1;
    for (const BasketLine &line : lines) {
        const double quantity = line.quantity;
        book.writeNumber(row, 0, line.productId);
        book.writeNumber(row, 1, quantity);
        book.writeText(row, 2, line.title);
        book.writeText(row, 3, line.measure);
        // Each amount is computed from the unrounded price and rounded once. For 3 pieces at 1999
        // hundredths, the unit price with VAT is 23.988, written as 23.99, while the total is
        // 71.964, written as 71.96 and not 3 * 23.99 = 71.97.
        book.writeNumber(row, 4, roundToCents(line.price / 100));
        book.writeNumber(row, 5, roundToCents(quantity * line.price / 100));
        book.writeNumber(row, 6, roundToCents(line.price / 100 * kVatFactor));
        book.writeNumber(row, 7, roundToCents(quantity * line.price / 100 * kVatFactor));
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
    // A folder of that name also counts as taken; when the target folder itself doesn't exist yet,
    // the plain name is free.
    if (!dir.exists(plain)) {
        return plain;
    }
    // Drops the five characters of ".xlsx", so the number lands before the extension:
    // -spec_0.xlsx, then -spec_1.xlsx.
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
    QVector<BasketLine> lines;
    if (!readBasket(lines)) {
        return Result::NoBasket;
    }

    const QString folder = documentsFolder();
    qDebug().noquote() << folder;
    // Not fatal here: without the folder the save below fails, and that gives Failed.
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "Basket export: cannot create the folder" << folder;
    }
    const QString path = QDir(folder).filePath(freeFileName(folder, currentDateStamp()));
    qDebug().noquote() << "Save basket as " + path;

    XlsxWorkbook book(path);
    writeWorkbook(book, lines);
    // A reported success is not enough: the file must also be found under the path that
    // currentBasket will give out.
    if (!book.save() || !QFileInfo(path).isFile()) {
        qCritical().noquote() << "Basket export: the workbook could not be saved as" << path + ":" << book.errorText();
        return Result::Failed;
    }
    m_currentBasket = path;
    return Result::Saved;
}
