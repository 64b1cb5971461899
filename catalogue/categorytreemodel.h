#pragma once

#include <QAbstractListModel>
#include <QJSValue>
#include <QString>
#include <QVariant>
#include <QVector>

// The category tree of the main page as the rows of a list: each category on show followed by
// its unfolded descendants, in tree order. The whole tree is held (from the catalogue service's
// walk, or from script nodes handed over), so unfolding and folding insert and remove rows
// without asking the catalogue again, and a view makes items only for the rows it shows.
class CategoryTreeModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The number of top-level categories (what a tree of nodes would give as its length).
    Q_PROPERTY(int length READ length NOTIFY treeChanged)
    // Every character of the titles of the last tree handed over folded (the full tree), each
    // once; a tree handed over unfolded (a filtered one) leaves it as it is.
    Q_PROPERTY(QString titleCharacters READ titleCharacters NOTIFY titleCharactersChanged)

public:
    enum Role {
        CategoryIdRole = Qt::UserRole + 1,
        TitleRole,
        LvlRole,
        IndentRole,
        HasChildrenRole,
        IsProdGroupRole,
        IsUnfoldedRole,
    };

    // A category of the tree, the nodes in tree order (a node, then its descendants).
    struct Node {
        QVariant categoryId;
        QString title;
        int lvl = 0;
        int end = 0;  // the index past the node's last descendant
        bool isProdGroup = false;
        bool unfolded = false;
    };

    explicit CategoryTreeModel(QObject *parent = nullptr);

    int count() const { return m_rows.size(); }
    int length() const { return m_topCount; }
    QString titleCharacters() const { return m_titleCharacters; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes a new tree in one change.
    void setNodes(QVector<Node> nodes);
    // Takes a tree of script nodes ({ product_category_id, title, lvl, is_prod_group, collapsed,
    // subItems }), the shape the query layer's getAll() gives.
    Q_INVOKABLE void setTree(const QJSValue &nodes);
    // Unfolds a folded row (its sub-list comes below it as it was last left) or folds an unfolded one.
    Q_INVOKABLE void toggle(int row);
    // The category id of a row; undefined outside the list.
    Q_INVOKABLE QVariant categoryIdAt(int row) const;
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void countChanged();
    void treeChanged();
    void titleCharactersChanged();

private:
    bool hasChildren(int node) const { return m_nodes.at(node).end > node + 1; }
    // The nodes shown from `from` up to `end` (exclusive): the unfolded ones' descendants too.
    QVector<int> shownNodes(int from, int end) const;
    void readTitleCharacters();

    QVector<Node> m_nodes;
    QVector<int> m_rows;  // node of each row
    int m_topCount = 0;
    QString m_titleCharacters;
};
