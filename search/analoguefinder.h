#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

// One product that does the job of another: its main characteristics compared with the other's.
struct Analogue {
    qint64 productId = 0;
    QString title;
    QString measure;
    QVariant priceValue;
    int differing = 0;        // main characteristics whose value differs (or that it lacks)
    bool otherBrand = false;  // its product group is of another brand
    QStringList differences;  // "Номинальный ток: 25 А вместо 16 А", one per differing value
};

// The analogues of a product in a catalogue: products of the same kind (its product group, or a
// group whose set of main characteristics is the same), those with every main value equal
// first, then those with the fewest differing values; within that, other brands first, then by
// title. The kinds of the catalogue's groups are read once and kept for the next products.
class AnalogueFinder {
public:
    // Up to `limit` analogues of the product; none when it has no main characteristics.
    QVector<Analogue> find(sqlite3 *db, qint64 productId, int limit = 10);

    // Forgets the kinds (another catalogue).
    void clear() {
        m_kinds.clear();
        m_kindsRead = false;
    }

private:
    struct MainValue {
        qint64 spec;
        QString title;
        QString value;
    };
    void readKinds(sqlite3 *db);

    bool m_kindsRead = false;
    QHash<QString, QVector<qint64>> m_kinds;  // sorted main spec ids, as text -> product groups
};
