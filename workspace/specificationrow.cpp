/*
 * Converts a specification row between the struct, a map with the basket's column names, and a
 * JSON array read by position. Writing and reading are pairs: a name or a position changed on one
 * side must be changed on the other. A price, weight or volume that is not set stays null through
 * both forms and does not turn into 0.
 */
#include "specificationrow.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Empty text and null both mean "not set" on the QML side.
QVariant optionalNumber(const QVariant &value) {
    // Zero is a value and is kept: 0 gives 0, "12.5" gives 12.5, while "", null and text that is
    // no number all give null.
    if (!value.isValid() || value.isNull() || value.toString().isEmpty()) {
        return QVariant();
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

}  // namespace

QVariantMap SpecificationRow::toVariantMap() const {
    QVariantMap map;
    map.insert(QStringLiteral("product_id"), productId);
    map.insert(QStringLiteral("quantity"), quantity);
    map.insert(QStringLiteral("title"), title);
    map.insert(QStringLiteral("measure"), measure);
    // toLongLong would make 0 of a null price, so null is passed on separately.
    map.insert(QStringLiteral("price_value"), priceValue.isNull() ? QVariant() : QVariant(priceValue.toLongLong()));
    map.insert(QStringLiteral("weight"), weight);
    map.insert(QStringLiteral("volume"), volume);
    return map;
}

SpecificationRow SpecificationRow::fromVariantMap(const QVariantMap &map) {
    SpecificationRow row;
    row.productId = map.value(QStringLiteral("product_id")).toLongLong();
    row.quantity = map.value(QStringLiteral("quantity")).toLongLong();
    row.title = map.value(QStringLiteral("title")).toString();
    row.measure = map.value(QStringLiteral("measure")).toString();
    const QVariant price = optionalNumber(map.value(QStringLiteral("price_value")));
    // The price is a whole number of kopecks: 1234.6 becomes 1235.
    row.priceValue = price.isNull() ? QVariant() : QVariant(qRound64(price.toDouble()));
    row.weight = optionalNumber(map.value(QStringLiteral("weight")));
    row.volume = optionalNumber(map.value(QStringLiteral("volume")));
    return row;
}

QString SpecificationRow::listToJson(const QVector<SpecificationRow> &rows) {
    QJsonArray array;
    for (const SpecificationRow &r : rows) {
        array.append(QJsonArray{r.productId, r.quantity, r.title, r.measure,
                                r.priceValue.isNull() ? QJsonValue() : QJsonValue(r.priceValue.toLongLong()),
                                r.weight.isNull() ? QJsonValue() : QJsonValue(r.weight.toDouble()),
                                r.volume.isNull() ? QJsonValue() : QJsonValue(r.volume.toDouble())});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QVector<SpecificationRow> SpecificationRow::listFromJson(const QString &json) {
    QVector<SpecificationRow> rows;
    // Text that is not a JSON array gives an empty array here, and so an empty list, without an
    // error.
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    rows.reserve(array.size());
    for (const QJsonValue &value : array) {
        const QJsonArray r = value.toArray();
        SpecificationRow row;
        // JSON numbers pass through double, which is exact for whole numbers up to 2^53. An index
        // past the end of a short array gives an undefined value, so the fields left out become 0,
        // empty or null.
        row.productId = qint64(r.at(0).toDouble());
        row.quantity = qint64(r.at(1).toDouble());
        row.title = r.at(2).toString();
        row.measure = r.at(3).toString();
        row.priceValue = r.at(4).isDouble() ? QVariant(qint64(r.at(4).toDouble())) : QVariant();
        row.weight = r.at(5).isDouble() ? QVariant(r.at(5).toDouble()) : QVariant();
        row.volume = r.at(6).isDouble() ? QVariant(r.at(6).toDouble()) : QVariant();
        rows.append(row);
    }
    return rows;
}
