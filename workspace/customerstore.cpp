/*
 * Keeps customers and their discount conditions in two SQLite tables, using SqliteStore for
 * opening, transactions and error reporting. The constructor opens the file and passes migrate()
 * along to create the tables. A write replaces the whole set of a customer's conditions, and reads
 * fetch the conditions with a further query per customer, in the order they were saved. When the
 * file is not open, list(), load() and save() return their empty result.
 */
#include "customerstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const kLogicalName = "customers";

}  // namespace

CustomerStore::CustomerStore(const QString &file)
    : SqliteStore(QString::fromLatin1(kLogicalName), QStringLiteral("CustomersDatabase")) {
    open(file, kSchemaVersion, [this](int from) { return migrate(from); });
}

QString CustomerStore::defaultFile() {
    return fileOf(QString::fromLatin1(kLogicalName));
}

// A file at version 1 needs nothing more. Below that, customer is created first because
// discount_condition refers to it, and && stops at the first statement that fails.
bool CustomerStore::migrate(int from) {
    if (from >= 1) {
        return true;
    }
    // AUTOINCREMENT counts from 1 and does not give a deleted customer's id to a new one, so 0
    // stays free to mean a customer not yet saved.
    return execute(QStringLiteral("CREATE TABLE IF NOT EXISTS customer ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                  " name TEXT NOT NULL,"
                                  " inn TEXT NOT NULL DEFAULT '',"
                                  " contact TEXT NOT NULL DEFAULT '')")) &&
           execute(QStringLiteral("CREATE TABLE IF NOT EXISTS discount_condition ("
                                  " customer_id INTEGER NOT NULL REFERENCES customer(id) ON DELETE CASCADE,"
                                  " position INTEGER NOT NULL,"
                                  " brand_id INTEGER NOT NULL DEFAULT 0,"
                                  " category_id INTEGER NOT NULL DEFAULT 0,"
                                  " category_title TEXT NOT NULL DEFAULT '',"
                                  " percent REAL NOT NULL,"
                                  " PRIMARY KEY (customer_id, position))"));
}

QVector<CustomerStore::Condition> CustomerStore::conditionsOf(qint64 id) {
    QVector<Condition> conditions;
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("SELECT brand_id, category_id, category_title, percent FROM discount_condition"
                       " WHERE customer_id = ? ORDER BY position"));
    q.addBindValue(id);
    if (!q.exec()) {
        fail(QStringLiteral("conditions"), q.lastError().text());
        return conditions;
    }
    while (q.next()) {
        conditions.append({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble()});
    }
    return conditions;
}

QVector<CustomerStore::Customer> CustomerStore::list() {
    QVector<Customer> customers;
    if (!isOpen()) {
        return customers;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT id, name, inn, contact FROM customer ORDER BY name COLLATE NOCASE, id"))) {
        fail(QStringLiteral("list"), q.lastError().text());
        return customers;
    }
    while (q.next()) {
        Customer customer{
            q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
        customers.append(customer);
    }
    for (Customer &customer : customers) {
        customer.conditions = conditionsOf(customer.id);
    }
    return customers;
}

std::optional<CustomerStore::Customer> CustomerStore::load(qint64 id) {
    if (!isOpen()) {
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id, name, inn, contact FROM customer WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        // A query that ran but found no row leaves no SQL error, so the message is made here, for
        // example "no customer 7".
        m_error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no customer %1").arg(id);
        return std::nullopt;
    }
    Customer customer{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
    customer.conditions = conditionsOf(id);
    return customer;
}

qint64 CustomerStore::save(const Customer &customer) {
    if (!isOpen() || !begin()) {
        return 0;
    }
    QSqlQuery q(m_db);
    if (customer.id == 0) {
        q.prepare(QStringLiteral("INSERT INTO customer (name, inn, contact) VALUES (?, ?, ?)"));
    } else {
        q.prepare(QStringLiteral("UPDATE customer SET name = ?, inn = ?, contact = ? WHERE id = ?"));
    }
    q.addBindValue(customer.name);
    // A null QString is bound as SQL NULL, which NOT NULL refuses even where the column has a
    // default, so it is made an empty string.
    q.addBindValue(customer.inn.isNull() ? QStringLiteral("") : customer.inn);
    q.addBindValue(customer.contact.isNull() ? QStringLiteral("") : customer.contact);
    if (customer.id != 0) {
        q.addBindValue(customer.id);
    }
    // An UPDATE for an id that does not exist succeeds with 0 rows, so the row count decides
    // whether the customer was there.
    bool ok = q.exec() && (customer.id == 0 || q.numRowsAffected() == 1);
    QString error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no such customer");
    // Read before the conditions are inserted: SQLite's last row id belongs to the connection, and
    // each insert below would replace it.
    const qint64 id = customer.id == 0 ? q.lastInsertId().toLongLong() : customer.id;
    if (ok) {
        // The old conditions must go first: the new ones are numbered from 1 again and would
        // collide with them on the key (customer_id, position).
        QSqlQuery del(m_db);
        del.prepare(QStringLiteral("DELETE FROM discount_condition WHERE customer_id = ?"));
        del.addBindValue(id);
        ok = del.exec();
        error = del.lastError().text();
    }
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO discount_condition (customer_id, position, brand_id, category_id, category_title,"
                       " percent) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; ok && i < customer.conditions.size(); ++i) {
        const Condition &condition = customer.conditions.at(i);
        insert.bindValue(0, id);
        insert.bindValue(1, i + 1);
        insert.bindValue(2, condition.brandId);
        insert.bindValue(3, condition.categoryId);
        insert.bindValue(4, condition.categoryTitle.isNull() ? QStringLiteral("") : condition.categoryTitle);
        insert.bindValue(5, condition.percent);
        ok = insert.exec();
        error = insert.lastError().text();
    }
    // `error` was copied from the failed statement, so the rollback cannot change what is
    // reported.
    if (!ok) {
        rollback();
        fail(QStringLiteral("save"), error);
        return 0;
    }
    return commit() ? id : 0;
}

// The conditions go with the row by ON DELETE CASCADE, which SQLite carries out only on a
// connection that has foreign keys switched on.
bool CustomerStore::remove(qint64 id) {
    return deleteRow(QStringLiteral("customer"), id);
}
