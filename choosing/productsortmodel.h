#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVector>

// A product list in the order the user chose by clicking a column of the product table: by name
// or article number in natural order, or by price (products without a price always last). The
// source list keeps its own order; with no column chosen this model is not in use. Rows that
// carry a "resultGroup" (the search's own rows, then the further suggestions) are sorted within
// their group, the groups staying in the list's order.
class ProductSortModel : public QSortFilterProxyModel {
    Q_OBJECT
    // The product list to sort (a list model with the product table's roles).
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    // "title", "product_id", "price_value", or "" for the list's own order.
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY orderChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY orderChanged)

public:
    explicit ProductSortModel(QObject *parent = nullptr);

    QObject *source() const;
    void setSource(QObject *source);
    QString sortKey() const { return m_key; }
    bool descending() const { return m_descending; }

    // A click on a column: a new column sorts ascending, the same column again reverses.
    Q_INVOKABLE void sortBy(const QString &key);
    // Back to the list's own order.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void sourceChanged();
    void orderChanged();

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int keyRole() const;
    void apply();
    void forgetKeys() { m_keysValid = false; }
    // The sort key of every source row, made once per sort: the natural-order key of the name or
    // article, or the price (NaN: none), and the rank of the row's result group.
    void makeKeys() const;

    QPointer<QAbstractItemModel> m_source;
    QString m_key;
    bool m_descending = false;
    mutable int m_role = -1;
    mutable bool m_keysValid = false;
    mutable QVector<QString> m_textKeys;
    mutable QVector<double> m_priceKeys;
    mutable QVector<int> m_groupRanks;
};
