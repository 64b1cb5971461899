#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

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
// title. The kinds of a catalogue's groups are read once per catalogue file and kept, for every
// card, in the process; the product index's worker reads them ahead after each build.
class AnalogueFinder {
public:
    // Up to `limit` analogues of the product in the catalogue file; none when it has no main
    // characteristics or the file cannot be read.
    static QVector<Analogue> find(const QString &file, qint64 productId, int limit = 10);

    // Reads the kinds of the file's groups now (in the caller's thread), for the cards to come.
    static void prepare(const QString &file);

private:
    struct MainValue {
        qint64 spec;
        QString title;
        QString value;
    };
    // Sorted main spec ids, as text -> product groups.
    using Kinds = QHash<QString, QVector<qint64>>;
    static std::shared_ptr<const Kinds> kindsOf(sqlite3 *db, const QString &file);
    static QVector<Analogue> find(sqlite3 *db, const QString &file, qint64 productId, int limit);
};
