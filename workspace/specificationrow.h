#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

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

    // Rows as one JSON text of [product_id, quantity, title, measure, price_value, weight, volume]
    // arrays (null for what is not set): the form the basket store takes in one statement.
    static QString listToJson(const QVector<SpecificationRow> &rows);
    static QVector<SpecificationRow> listFromJson(const QString &json);
};
