/*
 * Keeps a category tree flat in m_nodes, each node directly followed by its descendants, and lists
 * in m_rows the indices of the nodes on show. A tree comes in through setNodes(), either directly
 * or flattened by setTree(), and resets the model. After that toggle() flips one node's flag and
 * inserts or removes just the rows below it, while data() goes from row to node through m_rows.
 * The indices in m_rows must stay ascending and agree with the unfolded flags, because folding
 * finds its range by comparing them with the node's end.
 */
#include "categorytreemodel.h"

#include <QSet>

#include <cmath>

namespace {

// The script's rules for the members of a node: Number(value) || 0, !!value, value || "".
int levelOf(const QJSValue &value) {
    // A missing or non-numeric member converts to NaN, which has no int value, so it becomes level
    // 0.
    const double level = value.toNumber();
    return std::isfinite(level) ? int(level) : 0;
}

// Appends depth first. For a node A with the leaf children B and C the indices are 0, 1 and 2, and
// the ends are 3, 2 and 3.
void appendScriptNodes(const QJSValue &list, QVector<CategoryTreeModel::Node> &nodes, int depth) {
    const int size = list.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < size; ++i) {
        const QJSValue item = list.property(quint32(i));
        const QJSValue title = item.property(QStringLiteral("title"));
        CategoryTreeModel::Node node;
        node.categoryId = item.property(QStringLiteral("product_category_id")).toVariant();
        // Without the truth test a missing title would become the text "undefined".
        node.title = title.toBool() ? title.toString() : QString();
        node.lvl = levelOf(item.property(QStringLiteral("lvl")));
        node.isProdGroup = item.property(QStringLiteral("is_prod_group")).toNumber() == 1;
        // Despite its name, a true `collapsed` means that the children are on show.
        node.unfolded = item.property(QStringLiteral("collapsed")).toBool();
        const int at = nodes.size();
        nodes.append(node);
        const QJSValue children = item.property(QStringLiteral("subItems"));
        // a node handed in twice down its own line would never end
        if (children.isObject() && depth < 10000) {
            appendScriptNodes(children, nodes, depth + 1);
        }
        // The end is known only once the descendants are in. The node is reached by index because
        // the appends may have moved the vector's storage.
        nodes[at].end = nodes.size();
    }
}

}  // namespace

CategoryTreeModel::CategoryTreeModel(QObject *parent) : QAbstractListModel(parent) {}

int CategoryTreeModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CategoryTreeModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) {
        return {};
    }
    const int at = m_rows.at(index.row());
    const Node &node = m_nodes.at(at);
    switch (role) {
        case CategoryIdRole:
            return node.categoryId;
        case TitleRole:
            return node.title;
        case LvlRole:
            return node.lvl;
        case IndentRole:
            // 0, 10, 30, 60 …: every level sits 10 × its depth further in than its parent.
            return 5 * node.lvl * (node.lvl + 1);
        case HasChildrenRole:
            return hasChildren(at);
        case IsProdGroupRole:
            return node.isProdGroup;
        case IsUnfoldedRole:
            return node.unfolded;
        default:
            return {};
    }
}

QHash<int, QByteArray> CategoryTreeModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"},
            {TitleRole, "title"},
            {LvlRole, "lvl"},
            {IndentRole, "indent"},
            {HasChildrenRole, "hasChildren"},
            {IsProdGroupRole, "isProdGroup"},
            {IsUnfoldedRole, "isUnfolded"}};
}

QVector<int> CategoryTreeModel::shownNodes(int from, int end) const {
    QVector<int> shown;
    int at = from;
    while (at < end) {
        shown << at;
        // A folded node is jumped over with its whole subtree, so unfolded nodes inside it stay
        // hidden but keep their flags.
        at = m_nodes.at(at).unfolded ? at + 1 : m_nodes.at(at).end;
    }
    return shown;
}

// Every node's `end` must already be greater than its own index: the walks here step to it, and a
// smaller one would keep them from ending.
void CategoryTreeModel::setNodes(QVector<Node> nodes) {
    const int before = m_rows.size();
    beginResetModel();
    m_nodes = std::move(nodes);
    m_rows = shownNodes(0, m_nodes.size());
    m_topCount = 0;
    // Going from end to end visits the top-level nodes only, whatever their levels say.
    for (int at = 0; at < m_nodes.size(); at = m_nodes.at(at).end) {
        ++m_topCount;
    }
    endResetModel();
    if (before != m_rows.size()) {
        Q_EMIT countChanged();
    }
    Q_EMIT treeChanged();
    // The first node's flag alone tells a folded tree from an unfolded one; an empty tree leaves
    // the characters as they were.
    if (!m_nodes.isEmpty() && !m_nodes.first().unfolded) {
        readTitleCharacters();
    }
}

void CategoryTreeModel::setTree(const QJSValue &nodes) {
    QVector<Node> flat;
    if (nodes.isObject()) {
        appendScriptNodes(nodes, flat, 0);
    }
    setNodes(std::move(flat));
}

void CategoryTreeModel::clear() {
    setNodes({});
}

void CategoryTreeModel::toggle(int row) {
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    const int at = m_rows.at(row);
    const int before = m_rows.size();
    Node &node = m_nodes[at];
    if (node.unfolded) {
        // The node's descendants on show are the rows below it whose index is under its end: with
        // rows 0, 1, 2, 5 and an end of 5 for node 0, folding row 0 removes rows 1 and 2.
        int last = row;
        while (last + 1 < m_rows.size() && m_rows.at(last + 1) < node.end) {
            ++last;
        }
        // Only this node's flag changes, so unfolding it later brings its sub-list back as it was.
        node.unfolded = false;
        if (last > row) {
            beginRemoveRows({}, row + 1, last);
            m_rows.remove(row + 1, last - row);
            endRemoveRows();
        }
    } else {
        node.unfolded = true;
        const QVector<int> shown = shownNodes(at + 1, node.end);
        if (!shown.isEmpty()) {
            beginInsertRows({}, row + 1, row + shown.size());
            // Makes the gap in one move, the zeros being overwritten at once; both steps must lie
            // between the begin and end calls.
            m_rows.insert(row + 1, shown.size(), 0);
            std::copy(shown.cbegin(), shown.cend(), m_rows.begin() + row + 1);
            endInsertRows();
        }
    }
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {IsUnfoldedRole});
    if (m_rows.size() != before) {
        Q_EMIT countChanged();
    }
}

QVariant CategoryTreeModel::categoryIdAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_nodes.at(m_rows.at(row)).categoryId : QVariant();
}

void CategoryTreeModel::readTitleCharacters() {
    // A flag per UTF-16 code; a character beyond them (a surrogate pair) is kept whole.
    QVector<bool> seen(0x10000, false);
    QString codes;
    QSet<QString> pairs;
    QString pairText;
    for (const Node &node : qAsConst(m_nodes)) {
        const QString &title = node.title;
        for (int i = 0; i < title.size(); ++i) {
            const QChar c = title.at(i);
            // A high surrogate that ends the title has no partner and is taken as a single code
            // below.
            if (c.isHighSurrogate() && i + 1 < title.size()) {
                const QString pair = title.mid(i++, 2);
                if (!pairs.contains(pair)) {
                    pairs.insert(pair);
                    pairText += pair;
                }
            } else if (!seen.at(c.unicode())) {
                seen[c.unicode()] = true;
                codes += c;
            }
        }
    }
    const QString characters = codes + pairText;
    // The characters stand in order of first appearance, so the same set met in another order also
    // counts as a change.
    if (characters != m_titleCharacters) {
        m_titleCharacters = characters;
        Q_EMIT titleCharactersChanged();
    }
}
