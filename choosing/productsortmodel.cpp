#include "productsortmodel.h"

#include "naturalorder.h"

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
    m_source = model;
    m_role = -1;
    setSourceModel(model);
    if (model) {
        // A list model names its roles only once it holds rows.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_role = -1; });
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

bool ProductSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const int role = keyRole();
    if (role < 0) {
        return false;
    }
    const QVariant a = m_source->data(left, role);
    const QVariant b = m_source->data(right, role);
    int order = 0;
    if (m_key == QLatin1String("price_value")) {
        const bool missingA = priceMissing(a);
        const bool missingB = priceMissing(b);
        if (missingA || missingB) {
            return !missingA && missingB;
        }
        const double pa = a.toDouble();
        const double pb = b.toDouble();
        order = pa < pb ? -1 : (pa > pb ? 1 : 0);
    } else {
        order = NaturalOrder::compare(a.toString(), b.toString());
    }
    // Equal keys are not less either way: the sort is stable, so they keep the list's order.
    return m_descending ? order > 0 : order < 0;
}
