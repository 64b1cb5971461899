#pragma once

#include <QHash>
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
// Reads the catalogue over a read-only connection of its own.
class FacetCounter : public QObject {
    Q_OBJECT
    // The logical name of the catalogue (the file manager's dbName).
    Q_PROPERTY(QString databaseName READ databaseName WRITE setDatabaseName NOTIFY databaseNameChanged)

public:
    // The counting statement and the values bound to its placeholders, in order.
    struct Query {
        QString sql;
        QVariantList values;
    };

    explicit FacetCounter(QObject *parent = nullptr);
    ~FacetCounter() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);

    // { total: products the selection lists, values: { spec id: { value: count } } }; total is
    // -1 when the catalogue cannot be read. `selection` maps spec ids to the chosen values
    // (empty and null entries are ignored); price bounds are in hundredths of a rouble without
    // VAT, an invalid or 0 bound is none.
    Q_INVOKABLE QVariantMap count(int categoryId, const QString &search, const QVariant &priceFrom,
                                  const QVariant &priceTo, const QVariantMap &selection);

    // The statement for a group, the price bounds, the selection and, when search words are
    // given, the ids of the group's products that hold them (`wordMatches`; null: no words).
    static Query buildQuery(int categoryId, const QVariant &priceFrom, const QVariant &priceTo,
                            const QVariantMap &selection, const QVector<qint64> *wordMatches);

    // The words of a search text as the product list splits it; empty when no text is given.
    static QStringList searchWords(const QString &search);

Q_SIGNALS:
    void databaseNameChanged();

private:
    struct ProductText {
        qint64 id;
        QString title;  // lower case
        QString name;   // lower case
        bool hasTitle;
    };

    bool ensureOpen();
    const QVector<ProductText> *groupTexts(int categoryId);

    QString m_databaseName;
    std::unique_ptr<BackendConnection> m_connection;
    // Lower-case titles and names per product group, read when words are first typed there.
    QHash<int, QVector<ProductText>> m_texts;
};
