/*
 * Turns the basket table into quote lines, then fills in bar codes from the catalogue, a separate
 * database. A basket that cannot be read is an error the caller gets through the return value and
 * errorText(), while a missing catalogue or bar code column costs only the bar codes. So
 * readLines() comes first, and addBarcodes() then looks up the articles it stored.
 */
#include "quotesource.h"

#include "app/about.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// Appends to `lines` without clearing it; both failures return before the first append, so the
// vector is then unchanged.
bool QuoteSource::readLines(QVector<QuoteLine> &lines) {
    BackendConnection connection(
        OfflineStorage::databasePath(OfflineStorage::baseName(QString::fromLatin1(OfflineStorage::kBasketName))));
    if (!connection.isOpen()) {
        m_error = connection.errorText();
        return false;
    }
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT * FROM basket;"))) {
        m_error = query.lastError().text();
        return false;
    }
    const QSqlRecord record = query.record();
    // A column the table lacks gets index -1, and its value reads as an invalid QVariant: 0 or an
    // empty string in the line.
    const int productId = record.indexOf(QStringLiteral("product_id"));
    const int quantity = record.indexOf(QStringLiteral("quantity"));
    const int title = record.indexOf(QStringLiteral("title"));
    const int measure = record.indexOf(QStringLiteral("measure"));
    const int price = record.indexOf(QStringLiteral("price_value"));
    const int weight = record.indexOf(QStringLiteral("weight"));
    const int volume = record.indexOf(QStringLiteral("volume"));
    while (query.next()) {
        QuoteLine line;
        line.article = query.value(productId).toLongLong();
        line.quantity = query.value(quantity).toLongLong();
        line.title = query.value(title).toString();
        line.measure = query.value(measure).toString();
        const QVariant priceValue = query.value(price);
        // The catalogue marks a product without a price by an empty value or by 0.
        line.priceKopecks = priceValue.toLongLong();
        // With price_value 12500 the line has a price of 125.00 roubles; NULL, an empty string and
        // 0 all leave hasPrice false.
        line.hasPrice = !priceValue.isNull() && priceValue.toString() != QString() && line.priceKopecks != 0;
        line.weight = query.value(weight).toDouble();
        line.volume = query.value(volume).toDouble();
        lines.append(line);
    }
    return true;
}

void QuoteSource::addBarcodes(QVector<QuoteLine> &lines) {
    const QString file = OfflineStorage::currentCatalogueFile();
    if (file.isEmpty() || lines.isEmpty()) {
        return;
    }
    BackendConnection connection(file);
    if (!connection.isOpen()) {
        qWarning().noquote() << "Quote: cannot open the catalogue for bar codes:" << connection.errorText();
        return;
    }
    QSqlQuery query(connection.database());
    if (!query.prepare(QStringLiteral("SELECT barcode FROM product WHERE product_id = ?"))) {
        qWarning().noquote() << "Quote: the catalogue has no bar codes:" << query.lastError().text();
        return;
    }
    for (QuoteLine &line : lines) {
        // The statement is prepared once and run per line: exec() restarts the positional binding,
        // so each addBindValue() fills the single placeholder again, and finish() releases the
        // result before the next run.
        query.addBindValue(line.article);
        if (query.exec() && query.next()) {
            line.barcode = query.value(0).toString().trimmed();
        }
        query.finish();
    }
}

QString QuoteSource::catalogueDate() {
    return About().getDbVersion();
}
