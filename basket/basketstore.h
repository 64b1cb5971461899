#pragma once

#include "basketrow.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class QJSEngine;
struct sqlite3;

// The basket (the user's "specification"): products with quantities in the offline storage
// database "basket", the file LocalStorage names so, apart from the catalogue so that it survives
// catalogue updates. Each row is a snapshot of the product taken when it was added. This is the
// table's only writer and the one place its schema is written; the screens reach it through the
// Basket script, whose operations these are, with the same arguments and answers. Every change is
// one transaction: a statement that fails leaves the basket as it was, is logged ("Error execute
// query: " and the statement, then the error) and gives the operation's empty answer.
class BasketStore : public QObject {
    Q_OBJECT
public:
    explicit BasketStore(QObject *parent = nullptr);
    ~BasketStore() override;

    // The largest quantity, either sign, a row takes: the quantity fields hold five digits.
    static constexpr int kMaxQuantity = 99999;
    static const char *createTableStatement();

    Q_INVOKABLE void createTable();
    // Puts the product into the basket with the quantity in place of its earlier row; an absent
    // or non-integer quantity takes it out, a whole one beyond kMaxQuantity is refused. True when
    // the basket now holds what was asked.
    Q_INVOKABLE bool addToBasket(const QJSValue &product, const QJSValue &quantity);
    Q_INVOKABLE void deleteFromBasket(const QJSValue &productId);
    // An array indexed by product id, holding each row's quantity (one product's only, when given).
    Q_INVOKABLE QJSValue getFromBasket(const QJSValue &productId);
    Q_INVOKABLE double getBasketQuantity();
    // Every row (all columns) in table order.
    Q_INVOKABLE QJSValue rows();
    // { sum, volume, weight }: the sums of price, volume and weight times the quantity.
    Q_INVOKABLE QJSValue getBasketData();
    Q_INVOKABLE void clearBasket();
    // These rows in place of everything in the basket: row objects, or the JSON text of
    // [product_id, quantity, title, measure, price_value, weight, volume] arrays.
    Q_INVOKABLE bool replaceBasket(const QJSValue &rows);
    // Adds these rows' quantities to the basket: an article already there gets the sum.
    Q_INVOKABLE bool addQuantitiesToBasket(const QJSValue &rows);

    // For the backend: these rows, the JSON text of [product_id, quantity, title, measure,
    // price_value, weight, volume] arrays, in place of everything in the basket. Whole numbers
    // keep every digit, as no script value holds them on the way.
    bool replaceWithRowArrays(const QString &json);

private:
    sqlite3 *database();
    bool exec(const QString &sql, const QVariantList &params, qint64 *insertId = nullptr);
    bool transaction(const std::function<bool()> &work);
    QJSEngine *engine() const;

    sqlite3 *m_db = nullptr;
};
