#include "facetcounter.h"

#include "catalogue/querywords.h"
#include "productwords.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// The cache holds this many groups; reading one more drops the one used longest ago.
constexpr int kGroupsKept = 8;

// A bound counts only when it is a number other than 0, as the product list takes it.
bool isBound(const QVariant &bound, double *value) {
    if (!bound.isValid() || bound.isNull() || bound.toString().isEmpty()) {
        return false;
    }
    bool ok = false;
    *value = bound.toDouble(&ok);
    return ok && *value != 0 && !std::isnan(*value);
}

// Negative, zero or positive as a stored price lies below, at or above a bound, compared as
// SQLite compares an integer with a real: exactly, also beyond 2^53.
int comparePrice(const QVariant &price, double bound) {
    if (price.userType() != QMetaType::LongLong && price.userType() != QMetaType::Int) {
        const double d = price.toDouble();
        return d < bound ? -1 : (d > bound ? 1 : 0);
    }
    const qint64 p = price.toLongLong();
    if (bound >= 9223372036854775808.0) {
        return -1;
    }
    if (bound < -9223372036854775808.0) {
        return 1;
    }
    const double whole = std::floor(bound);
    const qint64 w = qint64(whole);
    if (p != w) {
        return p < w ? -1 : 1;
    }
    return whole < bound ? -1 : 0;
}

// Whether a price is a number at all: a price stored as a text ("по запросу", "") or missing
// lies outside any bound, in the list as here.
bool isNumericPrice(const QVariant &price) {
    switch (price.userType()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

// The chosen values of one characteristic without empty and null slots.
QStringList chosenValues(const QVariant &entry) {
    QStringList values;
    const QVariantList list = entry.toList();
    for (const QVariant &value : list) {
        if (value.isValid() && !value.isNull() && !value.toString().isEmpty()) {
            values << value.toString();
        }
    }
    return values;
}

// Both sets must come from the same group: `other` is read at every index of `into`, so it needs
// at least as many words.
void intersect(QVector<quint64> &into, const QVector<quint64> &other) {
    for (int i = 0; i < into.size(); ++i) {
        into[i] &= other.at(i);
    }
}

// Counts the products present in both sets without building the intersection. For example, 0b0111
// and 0b0101 share two bits, so the result is 2.
int countBits(const QVector<quint64> &a, const QVector<quint64> &mask) {
    int count = 0;
    for (int i = 0; i < a.size(); ++i) {
        count += __builtin_popcountll(a.at(i) & mask.at(i));
    }
    return count;
}

// Runs one read of a group's data, its one value the group id; a failure is logged.
bool readGroup(QSqlQuery &query, const QString &statement, int categoryId, const char *what) {
    query.prepare(statement);
    query.addBindValue(categoryId);
    if (query.exec()) {
        return true;
    }
    qWarning().noquote() << "Filter counts: cannot read the" << what << "of group" << categoryId
                         << query.lastError().text();
    return false;
}

}  // namespace

FacetCounter::FacetCounter(QObject *parent) : QObject(parent) {}

FacetCounter::~FacetCounter() = default;

void FacetCounter::setDatabaseName(const QString &name) {
    if (name == m_databaseName) {
        return;
    }
    m_databaseName = name;
    // A new catalogue: let go of the old file at once (it is deleted after an update).
    m_connection.reset();
    // The cached sets and positions describe the old catalogue, so they go together with its
    // connection.
    m_groups.clear();
    Q_EMIT databaseNameChanged();
}

bool FacetCounter::ensureOpen() {
    if (m_connection && m_connection->isOpen()) {
        return true;
    }
    m_connection = BackendConnection::toCatalogue(m_databaseName, QStringLiteral("Filter counts"));
    return m_connection != nullptr;
}

QStringList FacetCounter::searchWords(const QString &search) {
    return search.isEmpty() ? QStringList() : QueryWords::searchWords(search);
}

// Only looks: unlike group(), it neither reads the catalogue nor changes which group is dropped
// next.
bool FacetCounter::hasRead(int categoryId) const {
    for (const auto &entry : m_groups) {
        if (entry.first == categoryId) {
            return true;
        }
    }
    return false;
}

const FacetCounter::Group *FacetCounter::group(int categoryId) {
    // A file put in place of the one read (an update under the same name) is read anew.
    const FileStamp now = FileStamp::of(OfflineStorage::databaseFileOf(m_databaseName));
    if (now != m_readStamp) {
        m_groups.clear();
        m_connection.reset();
        m_readStamp = now;
    }
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).first == categoryId) {
            m_groups.move(i, m_groups.size() - 1);
            return m_groups.last().second.get();
        }
    }
    if (!ensureOpen()) {
        return nullptr;
    }
    auto read = std::make_shared<Group>();
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!readGroup(
            query,
            QStringLiteral("SELECT product_id, title, name, price_value FROM product WHERE product_category_id = ?"),
            categoryId, "products")) {
        return nullptr;
    }
    QHash<qint64, int> position;
    while (query.next()) {
        const QString title = query.value(1).toString();
        position.insert(query.value(0).toLongLong(), read->products.size());
        read->products.append({query.value(0).toLongLong(), title.toLower(), query.value(2).toString().toLower(),
                               query.value(3), !query.value(1).isNull() && !title.isEmpty()});
    }
    const int words = (read->products.size() + 63) / 64;

    // The products are the outer loop, so the read follows the per-product index.
    if (!readGroup(query,
                   QStringLiteral("SELECT o.object_id, o.spec_id, o.value FROM product p CROSS JOIN object_has_spec o"
                                  " ON o.object_id = p.product_id WHERE p.product_category_id = ?"),
                   categoryId, "values")) {
        return nullptr;
    }
    while (query.next()) {
        const int at = position.value(query.value(0).toLongLong(), -1);
        if (at < 0) {
            continue;
        }
        Bits &bits = read->values[query.value(1).toLongLong()][query.value(2).toString()];
        if (bits.isEmpty()) {
            bits.fill(0, words);
        }
        bits[at / 64] |= quint64(1) << (at % 64);
    }

    if (!readGroup(query, QStringLiteral("SELECT DISTINCT spec_id FROM spec_values WHERE product_category_id = ?"),
                   categoryId, "filter")) {
        return nullptr;
    }
    while (query.next()) {
        read->offered.append(query.value(0).toLongLong());
    }

    m_groups.append({categoryId, read});
    if (m_groups.size() > kGroupsKept) {
        m_groups.removeFirst();
    }
    return read.get();
}

// The group's products that hold every search word (in any case, Cyrillic letters included, as
// the product list compares them) and whose price lies within the bounds.
FacetCounter::Bits FacetCounter::baseSet(const Group &group, const QString &search, const QVariant &priceFrom,
                                         const QVariant &priceTo) const {
    const ProductWords words(searchWords(search));
    double from = 0;
    double to = 0;
    const bool hasFrom = isBound(priceFrom, &from);
    const bool hasTo = isBound(priceTo, &to);
    Bits bits((group.products.size() + 63) / 64, 0);
    for (int i = 0; i < group.products.size(); ++i) {
        const Product &product = group.products.at(i);
        if (hasFrom || hasTo) {
            if (!isNumericPrice(product.price) || (hasFrom && comparePrice(product.price, from) < 0) ||
                (hasTo && comparePrice(product.price, to) > 0)) {
                continue;
            }
        }
        if (words.isEmpty() ||
            words.matches(product.title, product.hasTitle, product.name, QString::number(product.id))) {
            bits[i / 64] |= quint64(1) << (i % 64);
        }
    }
    return bits;
}

// Suppose red is held by products 0 and 1, blue by 2, and size L by 1 and 2. With red and L
// chosen, only product 1 meets both, so total is 1. The colours are counted against L alone,
// giving red 1 and blue 1, while the sizes are counted against red alone, giving L 1.
QVariantMap FacetCounter::count(int categoryId, const QString &search, const QVariant &priceFrom,
                                const QVariant &priceTo, const QVariantMap &selection) {
    QVariantMap result{{QStringLiteral("total"), -1}, {QStringLiteral("values"), QVariantMap()}};
    const Group *read = group(categoryId);
    if (!read) {
        return result;
    }
    const Bits base = baseSet(*read, search, priceFrom, priceTo);

    // Per characteristic with chosen values, the products having one of them (values of one
    // characteristic are alternatives); a characteristic the group lacks matches nothing.
    QHash<qint64, Bits> chosen;
    for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
        const QStringList values = chosenValues(it.value());
        bool ok = false;
        const qint64 specId = it.key().toLongLong(&ok);
        // An entry with no usable value must be skipped here: stored as an empty set, it would
        // bring every other count down to 0.
        if (!ok || values.isEmpty()) {
            continue;
        }
        // Starts with no products and gains those of each chosen value; if the group knows none of
        // the values, it stays empty and total becomes 0.
        Bits any(base.size(), 0);
        const QHash<QString, Bits> known = read->values.value(specId);
        for (const QString &value : values) {
            const auto found = known.constFind(value);
            if (found != known.constEnd()) {
                for (int i = 0; i < any.size(); ++i) {
                    any[i] |= found.value().at(i);
                }
            }
        }
        chosen.insert(specId, any);
    }

    Bits all = base;
    for (const Bits &bits : qAsConst(chosen)) {
        intersect(all, bits);
    }
    QVariantMap values;
    for (qint64 specId : read->offered) {
        // The rest of the selection: every other characteristic's choice.
        Bits mask = base;
        // With nothing chosen elsewhere the mask stays equal to the base set.
        for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
            if (it.key() != specId) {
                intersect(mask, it.value());
            }
        }
        QVariantMap counts;
        const QHash<QString, Bits> specValues = read->values.value(specId);
        // Values that no remaining product has are still listed, with a count of 0.
        for (auto it = specValues.constBegin(); it != specValues.constEnd(); ++it) {
            counts.insert(it.key(), countBits(it.value(), mask));
        }
        values.insert(QString::number(specId), counts);
    }
    // Masking a set with itself changes nothing, so this is simply its number of products.
    result.insert(QStringLiteral("total"), countBits(all, all));
    result.insert(QStringLiteral("values"), values);
    return result;
}
