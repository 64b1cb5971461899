#pragma once

#include "sqlitestore.h"

#include <QString>
#include <QVector>

#include <optional>

// The dealer's customers: a SQLite file of its own in the offline storage directory, beside the
// saved specifications. A customer has a name, an ИНН, a contact and the discount conditions the
// dealer gives them (brand and/or category → percent). A customer is written with its conditions
// in one transaction: a reader finds the old customer or the new one, never a part.
class CustomerStore : public SqliteStore {
public:
    static constexpr int kSchemaVersion = 1;

    struct Condition {
        int brandId = 0;        // 0: any brand
        qint64 categoryId = 0;  // 0: any category
        QString categoryTitle;  // as the catalogue named it when the condition was made
        double percent = 0;
    };
    struct Customer {
        qint64 id = 0;  // 0 for a new one
        QString name;
        QString inn;
        QString contact;
        QVector<Condition> conditions;
    };

    explicit CustomerStore(const QString &file = defaultFile());

    static QString defaultFile();

    // By name.
    QVector<Customer> list();
    std::optional<Customer> load(qint64 id);
    // Writes a new customer (id 0) or over an existing one; the id, or 0 when nothing was written.
    qint64 save(const Customer &customer);
    bool remove(qint64 id);

private:
    bool migrate(int from);
    QVector<Condition> conditionsOf(qint64 id);
};
