/*
 * Finds products that can stand in for a given one by comparing their main characteristics. find()
 * reads the product's own values, takes the groups of the same kind from kindsOf(), gathers the
 * products of those groups with their values, counts the differences and returns the closest. The
 * map of kinds is shared by the whole process behind a mutex and rebuilt when the file's stamp
 * changes; prepare() fills it ahead of time. Keys match only because both the map and the lookup
 * go through kindKey().
 */
#include "analoguefinder.h"

#include "storage/catalogueconnection.h"
#include "storage/filestamp.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <sqlite3.h>

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    // A statement that fails to prepare stays null; next() then reports no rows, and finalizing
    // null does nothing.
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    bool ok() const { return m_statement != nullptr; }
    bool next() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QByteArray &text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the result of
        // jsonArray() may be passed.
        sqlite3_bind_text(m_statement, index, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    qint64 integer(int column) { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }
    // Keeps NULL apart from 0 and from empty text, which integer() and text() cannot do. The brand
    // comparison and the check for a missing characteristic rely on it.
    QVariant value(int column) {
        switch (sqlite3_column_type(m_statement, column)) {
            case SQLITE_NULL:
                return QVariant();
            case SQLITE_INTEGER:
                return integer(column);
            case SQLITE_FLOAT:
                return sqlite3_column_double(m_statement, column);
            default:
                return text(column);
        }
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The same set gives the same key whatever the order or repeats: 7, 3, 7 becomes "3,7". The
// argument is taken by value because it is sorted in place.
QString kindKey(QVector<qint64> specs) {
    std::sort(specs.begin(), specs.end());
    specs.erase(std::unique(specs.begin(), specs.end()), specs.end());
    QStringList parts;
    for (const qint64 spec : specs) {
        parts.append(QString::number(spec));
    }
    return parts.join(QLatin1Char(','));
}

// Lets a list of any length go into one SQL parameter, which json_each unpacks: 3 and 7 become
// "[3,7]", and an empty list "[]" matches nothing.
QByteArray jsonArray(const QVector<qint64> &ids) {
    QByteArray json("[");
    for (int i = 0; i < ids.size(); ++i) {
        json += (i > 0 ? "," : "") + QByteArray::number(ids.at(i));
    }
    return json + "]";
}

}  // namespace

std::shared_ptr<const AnalogueFinder::Kinds> AnalogueFinder::kindsOf(sqlite3 *db, const QString &file) {
    static QMutex lock;
    static FileStamp stamp;
    static std::shared_ptr<const Kinds> kept;
    // Held during the read as well, so callers arriving together wait for one read and then share
    // its result.
    QMutexLocker locker(&lock);
    // Taken before the rows are read, so if the stamp changes during the read, the next call reads
    // again.
    const FileStamp now = FileStamp::of(file);
    if (kept && now == stamp) {
        return kept;
    }
    // The main characteristics each product group's filter offers.
    Statement rows(db,
                   "SELECT v.product_category_id, v.spec_id FROM spec_values v "
                   "WHERE v.spec_id IN (SELECT spec_id FROM spec WHERE is_main = 1)");
    QHash<qint64, QVector<qint64>> specsOf;
    while (rows.next()) {
        // A characteristic appears once per value offered, so ids repeat here; kindKey() drops the
        // repeats.
        specsOf[rows.integer(0)].append(rows.integer(1));
    }
    auto kinds = std::make_shared<Kinds>();
    // Turns the map round: if groups 4 and 9 both have the characteristics 3 and 7, the key "3,7"
    // leads to both.
    for (auto it = specsOf.cbegin(); it != specsOf.cend(); ++it) {
        (*kinds)[kindKey(it.value())].append(it.key());
    }
    kept = kinds;
    stamp = now;
    // Callers share ownership, so a map still in use survives being replaced by a newer one.
    return kept;
}

void AnalogueFinder::prepare(const QString &file) {
    sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("[Analogues]"));
    if (db) {
        // The result is dropped on purpose; the call is made to fill the kept map.
        kindsOf(db, file);
        sqlite3_close_v2(db);
    }
}

QVector<Analogue> AnalogueFinder::find(const QString &file, qint64 productId, int limit) {
    sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("[Analogues]"));
    const QVector<Analogue> found = find(db, file, productId, limit);
    // Closing a null handle does nothing, so a failed opening needs no branch here.
    sqlite3_close_v2(db);
    return found;
}

QVector<Analogue> AnalogueFinder::find(sqlite3 *db, const QString &file, qint64 productId, int limit) {
    QVector<Analogue> found;
    if (!db || limit <= 0) {
        return found;
    }
    Statement product(db,
                      "SELECT p.product_category_id, c.brand_id FROM product p "
                      "LEFT JOIN product_category c ON c.product_category_id = p.product_category_id "
                      "WHERE p.product_id = ?");
    product.bind(1, productId);
    if (!product.next()) {
        return found;
    }
    const qint64 category = product.integer(0);
    // Stays an invalid QVariant when the group is missing or has no brand; the LEFT JOIN still
    // returns the product then.
    const QVariant brand = product.value(1);

    Statement mains(db,
                    "SELECT o.spec_id, s.title, o.value FROM object_has_spec o JOIN spec s ON s.spec_id = o.spec_id "
                    "WHERE o.object_id = ? AND s.is_main = 1 ORDER BY o.sort_order, o.spec_id");
    mains.bind(1, productId);
    QVector<MainValue> own;
    QVector<qint64> specs;
    while (mains.next()) {
        own.append({mains.integer(0), mains.text(1), mains.text(2)});
        specs.append(own.last().spec);
    }
    // Without main characteristics there is nothing to compare by.
    if (own.isEmpty()) {
        return found;
    }
    QVector<qint64> groups = kindsOf(db, file)->value(kindKey(specs));
    // The key is built from the values this product has, which may be fewer than its group's
    // filter offers. Its own group is then not found by key and is added here.
    if (!groups.contains(category)) {
        groups.append(category);
    }

    // The main values of every product of those groups.
    Statement others(db,
                     "SELECT p.product_id, p.title, p.measure, p.price_value, c.brand_id, o.spec_id, o.value "
                     "FROM product p JOIN product_category c ON c.product_category_id = p.product_category_id "
                     "LEFT JOIN object_has_spec o ON o.object_id = p.product_id "
                     "AND o.spec_id IN (SELECT value FROM json_each(?2)) "
                     "WHERE p.product_category_id IN (SELECT value FROM json_each(?1)) AND p.product_id <> ?3");
    // The numbers match ?1, ?2 and ?3 in the SQL, where ?2 comes before ?1.
    others.bind(1, jsonArray(groups));
    others.bind(2, jsonArray(specs));
    others.bind(3, productId);
    struct Candidate {
        Analogue analogue;
        QHash<qint64, QString> values;
    };
    // Product id to position in candidates. Positions stay valid when the vector grows, which
    // pointers would not.
    QHash<qint64, int> at;
    QVector<Candidate> candidates;
    while (others.next()) {
        const qint64 id = others.integer(0);
        auto it = at.find(id);
        // A product comes back in one row per main value, so the first row creates the candidate
        // and later ones only add values.
        if (it == at.end()) {
            Candidate c;
            c.analogue.productId = id;
            c.analogue.title = others.text(1);
            c.analogue.measure = others.text(2);
            c.analogue.priceValue = others.value(3);
            c.analogue.otherBrand = others.value(4) != brand;
            it = at.insert(id, candidates.size());
            candidates.append(c);
        }
        const QVariant spec = others.value(5);
        // A product with none of these characteristics still gives one row, with a NULL spec,
        // because the filter on them sits in the LEFT JOIN condition.
        if (spec.isValid()) {
            candidates[*it].values.insert(spec.toLongLong(), others.text(6));
        }
    }
    for (Candidate &c : candidates) {
        for (const MainValue &mine : own) {
            const auto value = c.values.constFind(mine.spec);
            // A missing characteristic counts as a difference just like another value.
            if (value == c.values.constEnd()) {
                ++c.analogue.differing;
                c.analogue.differences.append(
                    QStringLiteral("%1: нет (у этого товара %2)").arg(mine.title, mine.value));
            } else if (value->trimmed() != mine.value.trimmed()) {
                ++c.analogue.differing;
                c.analogue.differences.append(QStringLiteral("%1: %2 вместо %3").arg(mine.title, *value, mine.value));
            }
        }
    }
    // Closest first; of a product with nothing in common with this one there is nothing to say.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.analogue.differing != b.analogue.differing) {
            return a.analogue.differing < b.analogue.differing;
        }
        if (a.analogue.otherBrand != b.analogue.otherBrand) {
            // Reached only when the two flags differ, so the product of another brand goes first.
            return a.analogue.otherBrand;
        }
        return a.analogue.title < b.analogue.title;
    });
    for (const Candidate &c : candidates) {
        // The order by differing makes break enough: with three own characteristics, 0 to 2
        // differences pass, and from the first 3 on the rest have as many or more.
        if (found.size() >= limit || c.analogue.differing >= own.size()) {
            break;
        }
        found.append(c.analogue);
    }
    return found;
}
