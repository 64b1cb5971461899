#include "facetcounter.h"

#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A bound counts only when it is a number other than 0, as the product list takes it.
bool isBound(const QVariant &bound) {
    if (!bound.isValid() || bound.isNull() || bound.toString().isEmpty()) {
        return false;
    }
    bool ok = false;
    const double value = bound.toDouble(&ok);
    return ok && value != 0;
}

QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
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

}  // namespace

FacetCounter::FacetCounter(QObject *parent) : QObject(parent) {}

FacetCounter::~FacetCounter() = default;

void FacetCounter::setDatabaseName(const QString &name) {
    if (name == m_databaseName && m_connection) {
        return;
    }
    m_databaseName = name;
    // A new catalogue: let go of the old file at once (it is deleted after an update).
    m_connection.reset();
    m_texts.clear();
    Q_EMIT databaseNameChanged();
}

bool FacetCounter::ensureOpen() {
    if (m_connection && m_connection->isOpen()) {
        return true;
    }
    const QString file = OfflineStorage::databasePath(OfflineStorage::baseName(m_databaseName));
    m_connection = std::make_unique<BackendConnection>(file);
    if (!m_connection->isOpen()) {
        qWarning().noquote() << "Filter counts: cannot open the catalogue" << file << m_connection->errorText();
        m_connection.reset();
        return false;
    }
    return true;
}

QStringList FacetCounter::searchWords(const QString &search) {
    if (search.isEmpty()) {
        return {};
    }
    static const QRegularExpression separators(QStringLiteral("[^A-Za-zА-Яа-я0-9]+"));
    return search.split(separators);
}

const QVector<FacetCounter::ProductText> *FacetCounter::groupTexts(int categoryId) {
    auto found = m_texts.constFind(categoryId);
    if (found != m_texts.constEnd()) {
        return &found.value();
    }
    QSqlQuery query(m_connection->database());
    query.prepare(QStringLiteral("SELECT product_id, title, name FROM product WHERE product_category_id = ?"));
    query.addBindValue(categoryId);
    if (!query.exec()) {
        qWarning().noquote() << "Filter counts: cannot read the products of group" << categoryId
                             << query.lastError().text();
        return nullptr;
    }
    QVector<ProductText> texts;
    while (query.next()) {
        const QString title = query.value(1).toString();
        texts.append({query.value(0).toLongLong(), title.toLower(), query.value(2).toString().toLower(),
                      !query.value(1).isNull() && !title.isEmpty()});
    }
    return &m_texts.insert(categoryId, texts).value();
}

FacetCounter::Query FacetCounter::buildQuery(int categoryId, const QVariant &priceFrom, const QVariant &priceTo,
                                             const QVariantMap &selection, const QVector<qint64> *wordMatches) {
    Query query;
    QString base = QStringLiteral("SELECT product_id FROM product WHERE product_category_id = ?");
    QVariantList baseValues{categoryId};
    if (isBound(priceFrom)) {
        base += QStringLiteral(" AND price_value >= ?");
        baseValues << priceFrom.toDouble();
    }
    if (isBound(priceTo)) {
        base += QStringLiteral(" AND price_value <= ?");
        baseValues << priceTo.toDouble();
    }
    if (wordMatches) {
        QJsonArray ids;
        for (qint64 id : *wordMatches) {
            ids.append(id);
        }
        base += QStringLiteral(" AND product_id IN (SELECT value FROM json_each(?))");
        baseValues << QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
    }

    // One table of matching products per characteristic with chosen values, ascending spec id.
    QList<qint64> specIds;
    QHash<qint64, QStringList> chosen;
    for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
        const QStringList values = chosenValues(it.value());
        bool ok = false;
        const qint64 specId = it.key().toLongLong(&ok);
        if (ok && !values.isEmpty()) {
            specIds << specId;
            chosen.insert(specId, values);
        }
    }
    std::sort(specIds.begin(), specIds.end());

    QStringList tables{QStringLiteral("base(id) AS (") + base + QLatin1Char(')')};
    QVariantList tableValues = baseValues;
    QString totalWhere;
    QString facetWhere;
    QVariantList facetValues;
    for (int i = 0; i < specIds.size(); ++i) {
        const QString name = QStringLiteral("chosen%1").arg(i);
        const QStringList &values = chosen.value(specIds.at(i));
        tables << name +
                      QStringLiteral(
                          "(id) AS (SELECT object_id FROM object_has_spec WHERE spec_id = ? AND value IN (") +
                      placeholders(values.size()) + QStringLiteral("))");
        tableValues << specIds.at(i);
        for (const QString &value : values) {
            tableValues << value;
        }
        totalWhere += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                      QStringLiteral("id IN (SELECT id FROM ") + name + QLatin1Char(')');
        // A characteristic's own choice does not narrow the counts of its values.
        facetWhere +=
            QStringLiteral(" AND (o.spec_id = ? OR o.object_id IN (SELECT id FROM ") + name + QStringLiteral("))");
        facetValues << specIds.at(i);
    }

    query.sql = QStringLiteral("WITH ") + tables.join(QStringLiteral(", ")) +
                QStringLiteral(" SELECT NULL, NULL, COUNT(*) FROM base") + totalWhere +
                QStringLiteral(
                    " UNION ALL SELECT o.spec_id, o.value, COUNT(DISTINCT o.object_id) FROM object_has_spec o"
                    " WHERE o.object_id IN (SELECT id FROM base)"
                    " AND o.spec_id IN (SELECT spec_id FROM spec_values WHERE product_category_id = ?)") +
                facetWhere + QStringLiteral(" GROUP BY o.spec_id, o.value");
    query.values = tableValues;
    query.values << categoryId;
    query.values << facetValues;
    return query;
}

QVariantMap FacetCounter::count(int categoryId, const QString &search, const QVariant &priceFrom,
                                const QVariant &priceTo, const QVariantMap &selection) {
    QVariantMap result{{QStringLiteral("total"), -1}, {QStringLiteral("values"), QVariantMap()}};
    if (!ensureOpen()) {
        return result;
    }
    // The words are compared here in any case, Cyrillic letters included, as the product list
    // compares them; SQLite folds the case of Latin letters only.
    const QStringList words = searchWords(search);
    QVector<qint64> matches;
    if (!words.isEmpty()) {
        const QVector<ProductText> *texts = groupTexts(categoryId);
        if (!texts) {
            return result;
        }
        QStringList lowered;
        for (const QString &word : words) {
            lowered << word.toLower();
        }
        for (const ProductText &product : *texts) {
            const QString article = QString::number(product.id);
            bool all = true;
            for (const QString &word : lowered) {
                const bool found = word.isEmpty() ? product.hasTitle
                                                  : (product.title.contains(word) || product.name.contains(word) ||
                                                     article.contains(word));
                if (!found) {
                    all = false;
                    break;
                }
            }
            if (all) {
                matches.append(product.id);
            }
        }
    }

    const Query built = buildQuery(categoryId, priceFrom, priceTo, selection, words.isEmpty() ? nullptr : &matches);
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(built.sql)) {
        qWarning().noquote() << "Filter counts: cannot prepare the count" << query.lastError().text();
        return result;
    }
    for (const QVariant &value : built.values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        qWarning().noquote() << "Filter counts: the count of group" << categoryId
                             << "failed:" << query.lastError().text();
        return result;
    }
    int total = 0;
    QHash<QString, QVariantMap> perSpec;
    while (query.next()) {
        if (query.value(0).isNull()) {
            total = query.value(2).toInt();
            continue;
        }
        perSpec[query.value(0).toString()].insert(query.value(1).toString(), query.value(2).toInt());
    }
    QVariantMap values;
    for (auto it = perSpec.constBegin(); it != perSpec.constEnd(); ++it) {
        values.insert(it.key(), it.value());
    }
    result.insert(QStringLiteral("total"), total);
    result.insert(QStringLiteral("values"), values);
    return result;
}
