#include "quotesource.h"

#include "app/about.h"
#include "basket/basketrow.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// A whole number of the basket as a quote holds it; one beyond 64 bits (stored as a real) is
// held at the end of the range instead of wrapping.
qlonglong whole(double value) {
    if (!(value > -9.2e18)) {
        return std::isnan(value) ? 0 : std::numeric_limits<qlonglong>::min();
    }
    return value < 9.2e18 ? qlonglong(value) : std::numeric_limits<qlonglong>::max();
}

}  // namespace

bool QuoteSource::readLines(QVector<QuoteLine> &lines) {
    QVector<BasketRow> rows;
    if (!readBasketRows(rows, &m_error)) {
        return false;
    }
    for (const BasketRow &row : rows) {
        QuoteLine line;
        line.article = whole(row.productId);
        line.quantity = whole(row.quantity);
        line.title = row.title;
        line.measure = row.measure;
        // The catalogue marks a product without a price by an empty value or by 0.
        line.priceKopecks = whole(row.price.value_or(0));
        line.hasPrice = row.price && line.priceKopecks != 0;
        line.weight = row.weight.value_or(0);
        line.volume = row.volume.value_or(0);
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
