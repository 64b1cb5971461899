#include "productsortmodel.h"

#include "naturalorder.h"

#include <QtMath>

namespace {

// A price is missing when it is empty or 0, as the table shows " - " for it.
bool priceMissing(const QVariant &price) {
    if (!price.isValid() || price.isNull() || price.toString().isEmpty()) {
        return true;
    }
    bool ok = false;
    const double value = price.toDouble(&ok);
    return !ok || value == 0;
}

}  // namespace

ProductSortModel::ProductSortModel(QObject *parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
}

QObject *ProductSortModel::source() const {
    return m_source.data();
}

void ProductSortModel::setSource(QObject *source) {
    auto *model = qobject_cast<QAbstractItemModel *>(source);
    if (model == m_source) {
        return;
    }
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = model;
    m_role = -1;
    forgetKeys();
    if (model) {
        // Connected before the proxy's own handlers, so the keys are made afresh before the
        // proxy sorts the changed rows.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetKeys(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { forgetKeys(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { forgetKeys(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { forgetKeys(); });
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] { forgetKeys(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { forgetKeys(); });
    }
    setSourceModel(model);
    if (model) {
        // A list model names its roles only once it holds rows; this runs after the proxy has
        // taken the new rows in.
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_role < 0) {
                apply();
            }
        });
    }
    apply();
    Q_EMIT sourceChanged();
}

void ProductSortModel::sortBy(const QString &key) {
    if (key == m_key) {
        m_descending = !m_descending;
    } else {
        m_key = key;
        m_descending = false;
        m_role = -1;
        forgetKeys();
    }
    apply();
    Q_EMIT orderChanged();
}

void ProductSortModel::reset() {
    if (m_key.isEmpty() && !m_descending) {
        return;
    }
    m_key.clear();
    m_descending = false;
    m_role = -1;
    forgetKeys();
    apply();
    Q_EMIT orderChanged();
}

void ProductSortModel::apply() {
    if (m_key.isEmpty() || !m_source) {
        sort(-1);
        return;
    }
    // The direction lives in lessThan (missing prices stay last either way), so the proxy
    // always sorts "ascending" by that comparison.
    invalidate();
    sort(0, Qt::AscendingOrder);
}

int ProductSortModel::keyRole() const {
    if (m_role < 0 && m_source) {
        const QHash<int, QByteArray> roles = m_source->roleNames();
        m_role = roles.key(m_key.toUtf8(), -1);
    }
    return m_role;
}

void ProductSortModel::makeKeys() const {
    const int role = keyRole();
    const int rows = m_source ? m_source->rowCount() : 0;
    const bool price = m_key == QLatin1String("price_value");
    const int groupRole = m_source ? m_source->roleNames().key("resultGroup", -1) : -1;
    QHash<QString, int> groupRankOf;
    m_textKeys.clear();
    m_priceKeys.clear();
    m_groupRanks.clear();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_source->index(row, 0);
        const QString group = groupRole >= 0 ? m_source->data(index, groupRole).toString() : QString();
        m_groupRanks.append(groupRankOf.insert(group, groupRankOf.value(group, groupRankOf.size())).value());
        const QVariant value = role >= 0 ? m_source->data(index, role) : QVariant();
        if (price) {
            m_priceKeys.append(priceMissing(value) ? qQNaN() : value.toDouble());
        } else {
            m_textKeys.append(NaturalOrder::sortKey(value.toString()));
        }
    }
    m_keysValid = role >= 0;
}

bool ProductSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    if (!m_keysValid) {
        makeKeys();
        if (!m_keysValid) {
            return false;
        }
    }
    const int a = left.row();
    const int b = right.row();
    if (a < m_groupRanks.size() && b < m_groupRanks.size() && m_groupRanks.at(a) != m_groupRanks.at(b)) {
        return m_groupRanks.at(a) < m_groupRanks.at(b);  // groups keep their order in either direction
    }
    int order = 0;
    if (m_key == QLatin1String("price_value")) {
        if (a >= m_priceKeys.size() || b >= m_priceKeys.size()) {
            return false;
        }
        const double pa = m_priceKeys.at(a);
        const double pb = m_priceKeys.at(b);
        const bool missingA = qIsNaN(pa);
        const bool missingB = qIsNaN(pb);
        if (missingA || missingB) {
            return !missingA && missingB;
        }
        order = pa < pb ? -1 : (pa > pb ? 1 : 0);
    } else {
        if (a >= m_textKeys.size() || b >= m_textKeys.size()) {
            return false;
        }
        order = m_textKeys.at(a).compare(m_textKeys.at(b));
    }
    // Equal keys are not less either way: the sort is stable, so they keep the list's order.
    return m_descending ? order > 0 : order < 0;
}
