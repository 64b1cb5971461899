/*
 * Carries a specification row to a QVariantMap and back for the QML side. Both directions spell
 * out the same keys, so a key renamed in one must be renamed in the other, or its value is
 * silently lost.
 */
#include "specificationrow.h"

namespace {

// Empty text and null both mean "not set" on the QML side.
QVariant optionalNumber(const QVariant &value) {
    if (!value.isValid() || value.isNull() || value.toString().isEmpty()) {
        return QVariant();
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is not a number becomes null too, not 0.
    return ok ? QVariant(number) : QVariant();
}

}  // namespace

QVariantMap SpecificationRow::toVariantMap() const {
    QVariantMap map;
    map.insert(QStringLiteral("product_id"), productId);
    map.insert(QStringLiteral("quantity"), quantity);
    map.insert(QStringLiteral("title"), title);
    map.insert(QStringLiteral("measure"), measure);
    // toLongLong() on a null price would give 0, turning "no price" into a price of zero.
    map.insert(QStringLiteral("price_value"), priceValue.isNull() ? QVariant() : QVariant(priceValue.toLongLong()));
    map.insert(QStringLiteral("weight"), weight);
    map.insert(QStringLiteral("volume"), volume);
    return map;
}

SpecificationRow SpecificationRow::fromVariantMap(const QVariantMap &map) {
    SpecificationRow row;
    // A missing key is no error: it gives 0 here and empty text below.
    row.productId = map.value(QStringLiteral("product_id")).toLongLong();
    row.quantity = map.value(QStringLiteral("quantity")).toLongLong();
    row.title = map.value(QStringLiteral("title")).toString();
    row.measure = map.value(QStringLiteral("measure")).toString();
    const QVariant price = optionalNumber(map.value(QStringLiteral("price_value")));
    // Prices are whole kopecks, so a fraction is rounded: 1999.6 becomes 2000.
    row.priceValue = price.isNull() ? QVariant() : QVariant(qRound64(price.toDouble()));
    row.weight = optionalNumber(map.value(QStringLiteral("weight")));
    row.volume = optionalNumber(map.value(QStringLiteral("volume")));
    return row;
}
