/*
 * Looks up products in a catalogue database by article number, bar code or both in a single query,
 * and indexes the rows found under both keys. The file is chosen once, at construction, while find
 * and catalogueDate each open their own connection to it. Each find replaces the results and error
 * text of the one before.
 */
#include "cataloguelookup.h"

#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

CatalogueLookup::CatalogueLookup(const QString &catalogueFile)
    : m_file(catalogueFile.isEmpty() ? OfflineStorage::currentCatalogueFile() : catalogueFile) {}

// Returns false with m_error set when the lookup could not run; keys that match nothing are not an
// error. Two empty lists succeed at once, even with no catalogue installed.
bool CatalogueLookup::find(const QList<qint64> &articles, const QStringList &barcodes) {
    m_byArticle.clear();
    m_byBarcode.clear();
    m_error.clear();
    if (articles.isEmpty() && barcodes.isEmpty()) {
        return true;
    }
    if (m_file.isEmpty()) {
        m_error = QStringLiteral("no catalogue is installed");
        return false;
    }
    BackendConnection connection(m_file);
    if (!connection.isOpen()) {
        m_error = connection.errorText();
        return false;
    }
    // The keys go in as two JSON arrays, each one bound value: thousands of placeholders cost far
    // more to bind than the query takes to run.
    QJsonArray articleKeys;
    for (qint64 article : articles) {
        articleKeys.append(article);
    }
    QJsonArray barcodeKeys;
    for (const QString &barcode : barcodes) {
        barcodeKeys.append(barcode);
    }
    // Only the lists there are: a bar code condition alone makes SQLite read the whole table.
    QStringList where;
    if (!articles.isEmpty()) {
        where.append(QStringLiteral("product_id IN (SELECT value FROM json_each(?))"));
    }
    if (!barcodes.isEmpty()) {
        where.append(QStringLiteral("barcode IN (SELECT value FROM json_each(?))"));
    }
    // Declared after the connection, so the query is destroyed before the connection it uses.
    QSqlQuery q(connection.database());
    // Has to be set before exec; rows are read once, in order, so the driver need not cache them.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT product_id, title, measure, price_value, weight, volume, barcode FROM product"
                             " WHERE ") +
              where.join(QStringLiteral(" OR ")));
    // Placeholders are filled by position, so the values must be bound in the order the conditions
    // were added: articles, then bar codes. Articles 12 and 7 are bound as the single text [12,7].
    if (!articles.isEmpty()) {
        q.addBindValue(QString::fromUtf8(QJsonDocument(articleKeys).toJson(QJsonDocument::Compact)));
    }
    if (!barcodes.isEmpty()) {
        q.addBindValue(QString::fromUtf8(QJsonDocument(barcodeKeys).toJson(QJsonDocument::Compact)));
    }
    if (!q.exec()) {
        m_error = q.lastError().text();
        qWarning().noquote() << "Catalogue lookup failed:" << m_error;
        return false;
    }
    while (q.next()) {
        CatalogueProduct p;
        p.productId = q.value(0).toLongLong();
        p.title = q.value(1).toString();
        p.measure = q.value(2).toString();
        // An empty text would convert to 0, so NULL and empty both become an invalid QVariant; a
        // stored 0 stays a real price of 0. Weight and volume follow the same rule.
        p.priceValue =
            q.value(3).isNull() || q.value(3).toString().isEmpty() ? QVariant() : QVariant(q.value(3).toLongLong());
        p.weight =
            q.value(4).isNull() || q.value(4).toString().isEmpty() ? QVariant() : QVariant(q.value(4).toDouble());
        p.volume =
            q.value(5).isNull() || q.value(5).toString().isEmpty() ? QVariant() : QVariant(q.value(5).toDouble());
        p.barcode = q.value(6).toString().trimmed();
        m_byArticle.insert(p.productId, p);
        // Products without a bar code would otherwise all land under the empty key.
        if (!p.barcode.isEmpty()) {
            m_byBarcode.insert(p.barcode, p);
        }
    }
    return true;
}

// An empty result covers every failure: no file, a connection that does not open, a failed query
// or an empty info table. m_error is left as find set it.
QString CatalogueLookup::catalogueDate() const {
    if (m_file.isEmpty()) {
        return QString();
    }
    BackendConnection connection(m_file);
    if (!connection.isOpen()) {
        return QString();
    }
    QSqlQuery q(connection.database());
    if (!q.exec(QStringLiteral("SELECT date FROM info")) || !q.next()) {
        return QString();
    }
    return q.value(0).toString();
}
