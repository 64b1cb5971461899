#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The basket's database as the basket store makes it, for tests that need a basket of their own.
namespace BasketFixture {

// The basket's database file in the offline storage.
QString file();

// Makes the basket table anew with these rows, each (product_id, quantity, title, measure,
// price_value, weight, volume), a null value for none. False, with the reason in `error`, when
// the table cannot be written.
bool write(const QList<QVariantList> &rows, QString *error = nullptr);

}  // namespace BasketFixture
