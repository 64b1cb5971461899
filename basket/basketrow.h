#pragma once

#include <QString>
#include <QVector>

#include <optional>

// One row of the basket table as every reader of it takes it. Numbers as the table holds them:
// a whole number too long for 64 bits is stored as a real, so they are read as reals and never
// wrap; a price, weight or volume that is NULL (or no number at all) is none.
struct BasketRow {
    qint64 basketId = 0;
    double productId = 0;
    double quantity = 0;
    QString title;
    QString measure;
    std::optional<double> price;   // hundredths of a rouble without VAT
    std::optional<double> weight;  // kg per unit
    std::optional<double> volume;  // cubic metres per unit
};

// The basket table's rows in table order (ascending basket_id); false with `error` set when the
// basket database is missing or cannot be read. `opened`: whether the file opened.
bool readBasketRows(QVector<BasketRow> &rows, QString *error, bool *opened = nullptr);
