#pragma once

#include <QString>
#include <QVariantMap>

// A line of a specification that the catalogue does not hold (work, delivery, another maker's
// goods): a title, a unit, a quantity and a unit price of the dealer's own. It stays with the
// specification and never goes into the basket table.
struct FreeLine {
    QString title;
    QString measure;
    qint64 quantity = 1;
    qint64 priceValue = 0;  // kopecks, without VAT

    // {title, measure, quantity, price_value}
    QVariantMap toVariantMap() const;
    // The line as typed on the screen: false (with `problem` said in Russian) when it is not one.
    static bool fromVariantMap(const QVariantMap &map, FreeLine *line, QString *problem);

    bool operator==(const FreeLine &other) const {
        return title == other.title && measure == other.measure && quantity == other.quantity &&
               priceValue == other.priceValue;
    }
};
