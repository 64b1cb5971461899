#pragma once

#include <QString>
#include <QVariant>

// A product as the current catalogue has it: what a basket row copies, and its bar code.
struct CatalogueProduct {
    qint64 productId = 0;
    QString title;
    QString measure;
    QVariant priceValue;  // kopecks without VAT, null when the catalogue has no price
    QVariant weight;
    QVariant volume;
    QString barcode;
};
