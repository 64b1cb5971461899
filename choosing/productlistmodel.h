#pragma once

#include "storage/catalogueconnection.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

// A product list for the product tables, read straight from the catalogue over a read-only
// connection of its own: the rows never become script objects, which for a group of thousands
// of products is most of what showing it costs. The rows are read with SQLite itself, and a text
// cell stays in the catalogue's UTF-8 until it is read: of a long list only the rows on screen
// ever are. One role per column of the statement read.
// The values read as the list models of the screens give them: a column takes the kind (number
// or text) of the first value it holds and keeps it while the list lives; a cell that is null or
// of the other kind reads as 0 in a number column and as undefined in a text column, and a
// column that has held nothing but nulls is no member of get()'s objects.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ProductListModel(QObject *parent = nullptr);
    ~ProductListModel() override;

    int count() const { return m_rows.size(); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends the rows of a product statement of the query layer (its values bound in order),
    // read from the catalogue with that logical name; with words, only the products whose title,
    // name or article number holds every one. Returns the number of rows appended; a catalogue
    // that cannot be opened or a failing statement is logged and appends nothing.
    Q_INVOKABLE int appendRows(const QString &databaseName, const QString &statement, const QVariantList &values,
                               const QStringList &words);
    // Appends rows read already (the cells of a ReadTable under the names of `fields`), each with
    // the members of `extra` beside its own (the section a search's row is shown under).
    int appendTable(const QStringList &fields, const QVector<QVector<QVariant>> &rows, const QVariantMap &extra = {});
    // Appends copies of another list's rows, each with the members of `extra`.
    Q_INVOKABLE int appendFrom(ProductListModel *other, const QVariantMap &extra = {});
    // One member of every row, in row order (undefined where a row has none).
    Q_INVOKABLE QVariantList values(const QString &member) const;
    // The row as an object, its members in the order the columns first held a value; undefined
    // outside the list.
    Q_INVOKABLE QJSValue get(int row) const;
    Q_INVOKABLE void clear();
    // Rows appended between beginReplace() and endReplace() take the place of the rows on hand in
    // one change, so views never see the list empty in between; until then the list keeps the
    // rows it had. Nested pairs count as one: only the outermost endReplace() shows the rows the
    // innermost beginReplace() was followed by. The new rows take the old ones' places: a view
    // keeps the items it made for them and reads their new values; `rowsReplaced` follows.
    Q_INVOKABLE void beginReplace();
    Q_INVOKABLE void endReplace();

Q_SIGNALS:
    void countChanged();
    // A replacement has ended: a view that starts at the top of a new list goes there.
    void rowsReplaced();

private:
    enum class Kind { None, Number, Text, Other };

    static Kind kindOf(const QVariant &value);
    // The model's column of each field of a statement's result, new names added as columns.
    QVector<int> columnsOf(const QStringList &fields);
    // The value a cell reads as, after its column's kind.
    QVariant cell(const QVector<QVariant> &row, int column) const;
    // A column takes the kind of the first value it holds.
    void noteKinds(const QVector<QVariant> &row);
    // Appends rows of cells as the list holds them (see appendTable()).
    int appendCells(const QStringList &fields, const QVector<QVector<QVariant>> &rows, const QVariantMap &extra);
    // The rows read into the list (or into the replacement under way); returns their number.
    int take(QVector<QVector<QVariant>> read);

    KeptCatalogueConnection m_connection{QStringLiteral("Product list")};
    // Column names; a column's role is Qt::UserRole + its index.
    QVector<QByteArray> m_columns;
    QVector<Kind> m_kinds;
    // The columns in the order they first held a value: the members of get()'s objects.
    QVector<int> m_members;
    QVector<QVector<QVariant>> m_rows;
    // Open beginReplace() calls, and the rows appended since the last one.
    int m_replacing = 0;
    QVector<QVector<QVariant>> m_replacement;
};
