#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One line of a specification as the basket holds it: the article with its quantity and the
// catalogue's name, unit, price (kopecks, without VAT), weight and volume at the time it was taken.
// Price, weight and volume may be null (the catalogue has none).
struct SpecificationRow {
    qint64 productId = 0;
    qint64 quantity = 0;
    QString title;
    QString measure;
    QVariant priceValue;
    QVariant weight;
    QVariant volume;

    // The basket's column names: product_id, quantity, title, measure, price_value, weight, volume.
    QVariantMap toVariantMap() const;
    static SpecificationRow fromVariantMap(const QVariantMap &map);
};
