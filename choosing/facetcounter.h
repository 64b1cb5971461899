#pragma once

#include "storage/filestamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class BackendConnection;

// How many products of a product group each value of the filter panel would list: for every
// value of every characteristic of the group, the products that have it and meet the rest of
// the selection (the other characteristics' chosen values, the search words, the price bounds);
// the values of the characteristic itself are left out, since ticking one more of them widens
// the list instead of narrowing it. Also the number the current selection lists.
// A group's products and values are read once over a read-only connection of the counter's own
// and kept as one bit set per value, so a tick costs a few bit operations, not a query.
class FacetCounter : public QObject {
    Q_OBJECT
    // The logical name of the catalogue (the file manager's dbName).
    Q_PROPERTY(QString databaseName READ databaseName WRITE setDatabaseName NOTIFY databaseNameChanged)

public:
    explicit FacetCounter(QObject *parent = nullptr);
    ~FacetCounter() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);

    // { total: products the selection lists, values: { spec id: { value: count } } } for the
    // characteristics the group's filter offers; total is -1 when the catalogue cannot be read.
    // `selection` maps spec ids to the chosen values (empty and null entries are ignored); price
    // bounds are in hundredths of a rouble without VAT, an invalid or 0 bound is none.
    Q_INVOKABLE QVariantMap count(int categoryId, const QString &search, const QVariant &priceFrom,
                                  const QVariant &priceTo, const QVariantMap &selection);

    // Whether the group has been read already, so that counting it costs no catalogue read.
    Q_INVOKABLE bool hasRead(int categoryId) const;

    // The words of a search text as the product list splits it; empty when no text is given.
    static QStringList searchWords(const QString &search);

Q_SIGNALS:
    void databaseNameChanged();

private:
    using Bits = QVector<quint64>;

    struct Product {
        qint64 id;
        QString title;  // lower case
        QString name;   // lower case
        QVariant price;
        bool hasTitle;
    };

    // One product group as read from the catalogue.
    struct Group {
        QVector<Product> products;
        // spec id → value → the products (by position) that have it.
        QHash<qint64, QHash<QString, Bits>> values;
        // The characteristics the group's filter offers.
        QList<qint64> offered;
    };

    bool ensureOpen();
    const Group *group(int categoryId);
    Bits baseSet(const Group &group, const QString &search, const QVariant &priceFrom, const QVariant &priceTo) const;

    QString m_databaseName;
    std::unique_ptr<BackendConnection> m_connection;
    // The catalogue's file as it stood when the groups below were read from it.
    FileStamp m_readStamp;
    // The groups read so far, the most recent last; a few are kept for going back and forth.
    QList<QPair<int, std::shared_ptr<Group>>> m_groups;
};
