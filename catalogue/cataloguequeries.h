#pragma once

#include "readtable.h"
#include "storage/catalogueconnection.h"
#include "storage/filestamp.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <future>
#include <memory>

class QJSEngine;

// Every question the screens ask of the catalogue, answered over the backend's read-only
// connection: rows as script objects and arrays made here (never SQL or JSON text in the
// script), the category table, its links, the published specification and file groups and the
// filter values of the groups kept once for the whole program and read again when the
// catalogue's file changes. Every operation takes the catalogue's logical name; the empty name
// is no catalogue (nothing installed yet): every answer is empty, nothing is logged. A failing
// statement is logged ("Error execute query: " and the statement, then the error) and gives
// what was collected before it.
class CatalogueQueries : public QObject {
    Q_OBJECT
    // While true, every statement run is kept for takeStatements() (the query benchmark replays
    // them through the sqlite3 tool, the tests look at what was asked).
    Q_PROPERTY(bool recordStatements MEMBER m_recordStatements)
public:
    explicit CatalogueQueries(QObject *parent = nullptr);
    ~CatalogueQueries() override;

    // Starts reading the category tree of that catalogue in a thread of its own before the
    // service exists (the program calls it before it loads its documents): the service made
    // next takes it over. Nothing when the catalogue has no file.
    static void readTreeAheadAtStart(const QString &catalogueName);
    static QString categoryTreeStatement();
    // A read of the category tree running in a thread of its own.
    struct TreeRead;

    // Selects the catalogue: when it is another one, or its file changed, the kept tables are
    // let go of and its category tree is read ahead.
    Q_INVOKABLE void select(const QString &name);
    // Whether that read ahead still runs (what waits on it can wait for its end, not for a while).
    Q_INVOKABLE bool readingAhead() const;
    // [{ sql, params }] of the statements run since the last call, while recordStatements.
    Q_INVOKABLE QVariantList takeStatements();

    // The words of a typed text as every search splits it (empty pieces kept).
    Q_INVOKABLE QStringList splitTerms(const QString &text) const;
    Q_INVOKABLE QString transliterate(const QString &text, bool engToRus = false) const;

    // A price field's text as a bound in hundredths of a rouble without VAT (undefined for none):
    // typed `withVat` as prices are shown then, the lower (or `upper`) bound that takes every
    // product whose shown price lies within it.
    Q_INVOKABLE QJSValue priceBound(const QString &text, bool withVat, bool upper) const;

    // ---- categories
    Q_INVOKABLE QJSValue getAll(const QString &name, const QJSValue &search, const QJSValue &brand,
                                const QJSValue &sphere, const QJSValue &func, bool isOpen);
    Q_INVOKABLE QJSValue getAllCategories(const QString &name);
    Q_INVOKABLE QJSValue getCategory(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getCategoriesFromParent(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getDescendants(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getAncestors(const QString &name, const QJSValue &id);
    // The items of the child list: { categotyId, categoryTitle, isProdGroup, fileId, imgSrc }.
    Q_INVOKABLE QJSValue getCategories(const QString &name, const QJSValue &id, const QJSValue &search,
                                       const QJSValue &brand, const QJSValue &sphere, const QJSValue &func,
                                       const QJSValue &inCat);
    Q_INVOKABLE QJSValue getSphereByTitle(const QString &name, const QJSValue &title);
    Q_INVOKABLE QJSValue getFuncByTitle(const QString &name, const QJSValue &title);
    Q_INVOKABLE QJSValue getSphereTitles(const QString &name);
    Q_INVOKABLE QJSValue getFuncTitles(const QString &name);

    // ---- products
    // The rows of a product group narrowed by the filter (the script appends them to its list).
    // `withoutNulls`: the rows without their null members, as a list model takes them.
    Q_INVOKABLE QJSValue getProducts(const QString &name, const QJSValue &categoryId, const QJSValue &search,
                                     const QJSValue &priceFrom, const QJSValue &priceTo, const QJSValue &selectedSpec,
                                     bool withoutNulls = false);
    // The same rows appended to a backend product list (ProductListModel) without becoming
    // script objects.
    Q_INVOKABLE void appendProducts(const QString &name, QObject *model, const QJSValue &categoryId,
                                    const QJSValue &search, const QJSValue &priceFrom, const QJSValue &priceTo,
                                    const QJSValue &selectedSpec);
    Q_INVOKABLE QJSValue getProduct(const QString &name, const QJSValue &id);
    // At most 100 products by title; `candidates` is the product index (or a function of the
    // words and the catalogue name) that says which products can hold the words, or nothing.
    Q_INVOKABLE QJSValue searchProducts(const QString &name, const QJSValue &search, bool onlyId,
                                        const QJSValue &categoryId, const QJSValue &candidates);
    Q_INVOKABLE QJSValue getCategoriesFromFilter(const QString &name, const QJSValue &categoryId,
                                                 const QJSValue &priceFrom, const QJSValue &priceTo,
                                                 const QJSValue &selectedSpec);
    Q_INVOKABLE QJSValue getPackageQuantities(const QString &name, const QJSValue &ids);
    Q_INVOKABLE QJSValue getProductsInOrder(const QString &name, const QJSValue &ids);

    // ---- images, documents, vocabularies
    Q_INVOKABLE QJSValue getCategoryImages(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getProductImages(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getFileCategories(const QString &name);
    Q_INVOKABLE QJSValue getCategoryFiles(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getProductFiles(const QString &name, const QJSValue &id);
    Q_INVOKABLE QJSValue getBanner(const QString &name);
    Q_INVOKABLE QJSValue getSpecCategories(const QString &name);
    Q_INVOKABLE QJSValue getSpec(const QString &name, const QJSValue &productId, bool isMain);
    Q_INVOKABLE QJSValue getSpecProdGroup(const QString &name, const QJSValue &categoryId);
    Q_INVOKABLE double getFilesSize(const QString &name);
    // The catalogue's date; undefined when the statement fails.
    Q_INVOKABLE QJSValue getDbVersion(const QString &name);

private:
    struct Links;
    struct Tree;
    struct SpecList;
    struct Kept;

    QJSEngine *engine() const;
    // The kept tables of the catalogue, forgotten when it is another one or its file changed.
    Kept &kept(const QString &name);
    // Runs a statement on the catalogue (none: no rows); a failure is logged with `prefix`.
    ReadTable run(const QString &name, const QString &sql, const QVariantList &params = {},
                  const char *prefix = "Error execute query: ");
    QJSValue rowObject(const ReadTable &table, int row, bool withoutNulls = false) const;
    QJSValue rowArray(const ReadTable &table) const;
    QJSValue firstRow(const QString &name, const QString &sql, const QVariantList &params);
    QJSValue titles(const QString &name, const QString &sql);
    QJSValue imagesOf(const QString &name, const QString &linkTable, const QString &ownerColumn, const QJSValue &id);
    QJSValue filesOf(const QString &name, const QString &linkTable, const QString &ownerColumn, const QJSValue &id);
    // The rows grouped by a column, kept and ordered by the groups of `groups` (indexed by the
    // key of their id column): [{ group: the key, items: rows }].
    QJSValue groupedRows(const ReadTable &rows, const QString &column, const ReadTable &groups,
                         const QString &groupColumn);
    const ReadTable &specGroups(const QString &name);
    const ReadTable &fileCategories(const QString &name);
    const Links *links(const QString &name);
    const Tree *tree(const QString &name);
    int walkTree(const Tree &tree, const QString &parentKey, int level, quint64 keptMark, QVector<qint32> &order) const;
    QJSValue buildTree(Tree &tree, bool collapsed, quint64 keptMark);
    QVector<QVariant> descendants(const Links &links, const QVariant &id);
    QVector<QVariant> ancestors(const Links &links, const QVariant &id);

    struct Where {
        QStringList clauses;
        QVariantList params;
    };
    Where categoryConditions(const QString &name, const QString &c, const QJSValue &search, const QJSValue &brand,
                             const QJSValue &sphere, const QJSValue &func);
    Where specConditions(const QString &productColumn, const QJSValue &selectedSpec) const;
    static void priceConditions(const QString &column, const QJSValue &from, const QJSValue &to, Where &where);
    // The statement of a product group's rows and the words the rows must hold.
    Where productStatement(const QJSValue &categoryId, const QJSValue &search, const QJSValue &priceFrom,
                           const QJSValue &priceTo, const QJSValue &selectedSpec, QString *sql,
                           QStringList *words) const;
    void record(const QString &sql, const QVariantList &params);

    KeptCatalogueConnection m_connection{QStringLiteral("Catalogue queries")};
    std::unique_ptr<Kept> m_kept;
    std::unique_ptr<TreeRead> m_treeRead;
    bool m_recordStatements = false;
    QVariantList m_statements;
    QJSValue m_nodeBuilder;
    QJSValue m_specListCopier;
};
