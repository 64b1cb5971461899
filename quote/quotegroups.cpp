/*
 * Reads the category tree of a catalogue once, in the constructor, and answers two questions from
 * that copy: which brand and category chain a quote line belongs to, and which categories a
 * discount condition may name. fill() opens the same file again to look up each catalogue line's
 * category, then climbs the parents held in memory; choices() needs no database. When the tree
 * could not be read, fill() leaves the lines as they are and choices() returns an empty list.
 */
#include "quotegroups.h"

#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The climb in fill() stops here without adding it, so a product directly under the root gets an
// empty path; its children are the top level in choices().
constexpr qlonglong kRoot = 1;
constexpr int kMaxDepth = 64;  // a parent chain longer than this is a loop in a broken catalogue

}  // namespace

QuoteGroups::QuoteGroups(const QString &catalogueFile)
    : m_file(catalogueFile.isEmpty() ? OfflineStorage::currentCatalogueFile() : catalogueFile) {
    if (m_file.isEmpty()) {
        return;
    }
    BackendConnection connection(m_file);
    if (!connection.isOpen()) {
        qWarning().noquote() << "Quote: cannot open the catalogue for the categories:" << connection.errorText();
        return;
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT product_category_id, parent_id, brand_id, title, sort_order"
                                   " FROM product_category"))) {
        qWarning().noquote() << "Quote: the categories cannot be read:" << query.lastError().text();
        return;
    }
    // The value indexes follow the SELECT's column order. A NULL parent reads as 0, which ends a
    // climb just as the root does.
    while (query.next()) {
        m_categories.insert(query.value(0).toLongLong(), {query.value(1).toLongLong(), query.value(2).toInt(),
                                                          query.value(3).toString(), query.value(4).toInt()});
    }
    m_read = true;
}

void QuoteGroups::fill(QVector<QuoteLine> &lines) const {
    if (!m_read) {
        return;
    }
    BackendConnection connection(m_file);
    QSqlQuery query(connection.database());
    if (!connection.isOpen() ||
        !query.prepare(QStringLiteral("SELECT product_category_id FROM product WHERE product_id = ?"))) {
        qWarning().noquote() << "Quote: the products' groups cannot be read:" << query.lastError().text();
        return;
    }
    for (QuoteLine &line : lines) {
        if (line.outsideCatalogue) {
            continue;
        }
        query.addBindValue(line.article);
        qlonglong category = 0;
        if (query.exec() && query.next()) {
            category = query.value(0).toLongLong();
        }
        query.finish();
        line.categoryPath.clear();
        line.brandId = 0;
        // The path is stored nearest category first: with parents 57, 12, 1 it becomes [57, 12]. A
        // category missing from the tree ends it early.
        for (int depth = 0; category != 0 && category != kRoot && depth < kMaxDepth; ++depth) {
            const auto found = m_categories.constFind(category);
            if (found == m_categories.constEnd()) {
                break;
            }
            line.categoryPath.append(category);
            if (line.brandId == 0) {
                line.brandId = found->brand;  // the nearest category that names a brand
            }
            category = found->parent;
        }
    }
}

QVariantList QuoteGroups::choices() const {
    QHash<qlonglong, QVector<qlonglong>> children;
    for (auto it = m_categories.constBegin(); it != m_categories.constEnd(); ++it) {
        children[it->parent].append(it.key());
    }
    auto sorted = [&](QVector<qlonglong> ids) {
        // Equal sort orders fall back to the id, because the hash gives the categories in no fixed
        // order.
        std::sort(ids.begin(), ids.end(), [&](qlonglong a, qlonglong b) {
            const Category &x = m_categories[a];
            const Category &y = m_categories[b];
            return x.sortOrder != y.sortOrder ? x.sortOrder < y.sortOrder : a < b;
        });
        return ids;
    };
    QVariantList result;
    for (qlonglong top : sorted(children.value(kRoot))) {
        result.append(QVariantMap{{"id", top}, {"title", m_categories[top].title}, {"depth", 0}});
        for (qlonglong child : sorted(children.value(top))) {
            result.append(QVariantMap{{"id", child}, {"title", m_categories[child].title}, {"depth", 1}});
        }
    }
    return result;
}
