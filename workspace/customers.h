#pragma once

#include "customerstore.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// What the quote form sees of the dealer's customers: the list with each customer's discount
// conditions, and saving and deleting a customer. A customer is a map {id, name, inn, contact,
// conditions: [{brand, categoryId, categoryTitle, percent}]}; brand 0 and category 0 mean any.
class Customers : public QObject {
    Q_OBJECT
    // By name.
    Q_PROPERTY(QVariantList list READ list NOTIFY listChanged)
    // The last outcome, for the form's status line.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
public:
    static constexpr int kMaxText = 2000;

    explicit Customers(QObject *parent = nullptr);
    ~Customers() override;

    QVariantList list();
    QString status() const { return m_status; }

    // Empty when the customer can be saved, otherwise what to correct.
    Q_INVOKABLE QString check(const QVariantMap &customer) const;
    // Writes the customer (a new one when its id is 0): {ok, id, message}.
    Q_INVOKABLE QVariantMap save(const QVariantMap &customer);
    Q_INVOKABLE bool remove(qint64 id);
    // The customer with that id, or an empty map.
    Q_INVOKABLE QVariantMap customer(qint64 id);

    static QVariantMap toMap(const CustomerStore::Customer &customer);
    static CustomerStore::Customer fromMap(const QVariantMap &map);

    // The store's file, for tests that work on a file of their own.
    void setStoreFile(const QString &file);

Q_SIGNALS:
    void listChanged();
    void statusChanged();

private:
    CustomerStore &store();
    void setStatus(const QString &text);

    QString m_storeFile;
    std::unique_ptr<CustomerStore> m_store;
    QString m_status;
};
