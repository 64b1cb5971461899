/*
 * Keeps distinct product ids in the order they were added. Callers may pass a product as a number
 * or as text, and idOf turns it into a 64-bit id before the list is touched. A signal goes out
 * only when the contents change or a full list turns a new product away.
 */
#include "comparisonlist.h"

ComparisonList::ComparisonList(QObject *parent) : QObject(parent) {}

qint64 ComparisonList::idOf(const QVariant &productId, bool *ok) {
    return productId.toString().toLongLong(ok);
}

QVariantList ComparisonList::ids() const {
    QVariantList list;
    for (qint64 id : m_ids) {
        list << id;
    }
    return list;
}

bool ComparisonList::contains(const QVariant &productId) const {
    bool ok = false;
    const qint64 id = idOf(productId, &ok);
    return ok && m_ids.contains(id);
}

bool ComparisonList::add(const QVariant &productId) {
    bool ok = false;
    const qint64 id = idOf(productId, &ok);
    if (!ok) {
        return false;
    }
    // Tested before the limit, so re-adding a listed product to a full list still succeeds,
    // without a signal.
    if (m_ids.contains(id)) {
        return true;
    }
    if (full()) {
        Q_EMIT refused();
        return false;
    }
    m_ids.append(id);
    Q_EMIT changed();
    return true;
}

void ComparisonList::remove(const QVariant &productId) {
    bool ok = false;
    const qint64 id = idOf(productId, &ok);
    if (ok && m_ids.removeAll(id) > 0) {
        Q_EMIT changed();
    }
}

bool ComparisonList::toggle(const QVariant &productId) {
    if (contains(productId)) {
        remove(productId);
        return true;
    }
    return add(productId);
}

void ComparisonList::clear() {
    if (!m_ids.isEmpty()) {
        m_ids.clear();
        Q_EMIT changed();
    }
}
