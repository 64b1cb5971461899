/*
 * Answers a script's questions about a product catalogue kept in an SQLite file: methods build a
 * statement and its bound values, run() executes it, and the rows come back as script objects and
 * arrays. What is costly to derive (the category tree, parent links, group tables, filter values)
 * stays in one Kept object, which kept() replaces as a whole when the catalogue name or the file's
 * stamp changes. A thread may read the category table ahead; tree() takes that result over if the
 * stamp still fits. A tree answer goes from rows to child lists, to a flat walk, to a script
 * function that builds the nodes.
 */
#include "cataloguequeries.h"

#include "choosing/productlistmodel.h"
#include "choosing/productwords.h"
#include "jsvalues.h"
#include "querywords.h"
#include "search/productindex.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValueIterator>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

using namespace JsValues;
using QueryWords::placeholders;

namespace {

const QString kArrowImage = QStringLiteral("content/arrow_down.png");
// Key of the category whose children form the top level of the tree: buildTree() starts its walk
// here, and tree() leaves this category itself out of the child lists.
const QString kRootKey = QStringLiteral("1");

// The columns of product_category; a catalogue may carry more, which the nodes get as well.
const QStringList &categoryColumns() {
    // The order is part of the contract: the node builder script reads a row through at[0] to
    // at[11] in this sequence, and tree() takes the first two as id and parent. A new column
    // belongs at the end, with a matching member in the script; otherwise later members would show
    // the wrong column.
    static const QStringList columns{QStringLiteral("product_category_id"),
                                     QStringLiteral("parent_id"),
                                     QStringLiteral("title"),
                                     QStringLiteral("name"),
                                     QStringLiteral("brand_id"),
                                     QStringLiteral("sort_order"),
                                     QStringLiteral("is_prod_group"),
                                     QStringLiteral("nav_path"),
                                     QStringLiteral("nav_path_title"),
                                     QStringLiteral("description"),
                                     QStringLiteral("characteristics"),
                                     QStringLiteral("designation")};
    return columns;
}

// The parts of a natural sort key: runs of digits as numbers, other runs as texts.
struct NaturalPart {
    bool number;
    // Compared in place of the text for a run of digits, so "007" and "7" count as equal; 0 for
    // other runs.
    double value;
    QString text;
};

// Splits a text where digits and other characters meet: "M8x20" gives "M", 8, "x", 20. A value
// that is no string, like an empty text, gives no parts and so sorts before the texts that have
// some.
QVector<NaturalPart> naturalParts(const QJSValue &key) {
    QVector<NaturalPart> parts;
    if (!key.isString()) {
        return parts;
    }
    const QString text = key.toString();
    int at = 0;
    while (at < text.size()) {
        // Tests for ASCII digits by code, since these are what strtod can read; digits of other
        // scripts stay in the text runs.
        const bool digits = text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9';
        int end = at;
        while (end < text.size() && (text.at(end).unicode() >= '0' && text.at(end).unicode() <= '9') == digits) {
            ++end;
        }
        const QString piece = text.mid(at, end - at);
        // The number is a double, so runs of digits beyond about 15 places can compare equal
        // although their texts differ.
        parts.append({digits, digits ? std::strtod(piece.toLatin1().constData(), nullptr) : 0, piece});
        at = end;
    }
    return parts;
}

// Compares part by part, and the first difference decides: "M8" comes before "M10" because "M"
// ties and 8 < 10, where a plain text comparison would put "M10" first. At the same position a
// number goes before a text. When the shared parts tie, the key with fewer parts is first, so "M8"
// precedes "M8x20".
int compareNaturalParts(const QVector<NaturalPart> &a, const QVector<NaturalPart> &b) {
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const NaturalPart &pa = a.at(i);
        const NaturalPart &pb = b.at(i);
        if (pa.number != pb.number) {
            return pa.number ? -1 : 1;
        }
        // The kind of part picks the field to compare; both sides are of the same kind here, as
        // the mixed case has returned above.
        if (pa.number ? pa.value != pb.value : pa.text != pb.text) {
            if (pa.number) {
                return pa.value < pb.value ? -1 : 1;
            }
            return pa.text < pb.text ? -1 : 1;
        }
    }
    return a.size() - b.size();
}

// The values in natural order; equal keys keep their order.
QVector<QJSValue> naturalSort(const QVector<QJSValue> &values) {
    // Each key is split once and paired with its index, so the sort compares ready parts and the
    // script values themselves are fetched afterwards.
    QVector<QPair<QVector<NaturalPart>, int>> decorated;
    for (int i = 0; i < values.size(); ++i) {
        decorated.append({naturalParts(values.at(i)), i});
    }
    std::stable_sort(decorated.begin(), decorated.end(),
                     [](const auto &x, const auto &y) { return compareNaturalParts(x.first, y.first) < 0; });
    QVector<QJSValue> sorted;
    for (const auto &entry : decorated) {
        sorted.append(values.at(entry.second));
    }
    return sorted;
}

// Orders groups by their sort order (null first), equal ones by ascending id.
struct SortedGroup {
    QString key;
    QVariant sortOrder;
    // Row of the group's own record in the table of groups.
    int groupRow;
    // Row numbers in the table being grouped, in the order they were read.
    QVector<int> rows;
};

// A missing sort order goes first, as SQLite does in an ascending ORDER BY. Two missing ones do
// not differ and fall through to the comparison by id.
bool groupBefore(const SortedGroup &a, const SortedGroup &b) {
    if (differs(a.sortOrder, b.sortOrder)) {
        if (!a.sortOrder.isValid()) {
            return true;
        }
        if (!b.sortOrder.isValid()) {
            return false;
        }
        return isLess(a.sortOrder, b.sortOrder);
    }
    // The ids are kept as texts but compared as numbers, so group 9 comes before group 10.
    const double ia = QJSValue(a.key).toNumber();
    const double ib = QJSValue(b.key).toNumber();
    return ia < ib;
}

// Gives one place per name in the order of the names, so index i of the result belongs to
// names[i]; a column the table lacks leaves a negative place and does not shift the others.
QVector<int> columnPlaces(const ReadTable &table, const QStringList &names) {
    QVector<int> places;
    for (const QString &name : names) {
        places << table.column(name);
    }
    return places;
}

}  // namespace

// Parents and children of every category, in storage order.
struct CatalogueQueries::Links {
    // Filled by links() from the id and parent_id columns: a category's key leads to its parent's
    // id as it was stored, so that the type of the cell survives into the answer.
    QHash<QString, QVariant> parentOf;
    QHash<QString, QVector<QVariant>> childrenOf;
    // Number of rows read, repeated ids included; ancestors() uses it as the longest chain it will
    // follow.
    int count = 0;
    // Answers descendants() and ancestors() have already worked out, by the key of the category
    // asked for. They depend on the two hashes above and go away with them.
    QHash<QString, QVector<QVariant>> descendantsOf;
    QHash<QString, QVector<QVariant>> ancestorsOf;
};

// The category table in display order (sort_order, then id): per parent the child rows in that
// order, and each category's parent (for the marks of a filtered tree).
struct CatalogueQueries::Tree {
    ReadTable table;
    QVector<int> at;  // places of categoryColumns(), -1 for a missing one
    // Names of columns outside categoryColumns(), with their places in extraAt at the same index;
    // the builder script adds them to the nodes under their own names.
    QStringList extra;
    QVector<int> extraAt;
    // One per distinct id. Rows that repeat an id share the place, and the parent of the last such
    // row is the one that counts for marks.
    struct Place {
        QString parentKey;
        bool hasParent = false;
        // Number of the last filtered tree this category belonged to; compared with the number of
        // the tree being built.
        quint64 mark = 0;
    };
    QHash<QString, int> placeOf;  // id key → index into places
    QVector<Place> places;
    // One per row, so a repeated id has several entries, which point to the same place.
    struct Entry {
        int row;
        QString key;
        int place;
    };
    QHash<QString, QVector<Entry>> childrenOf;  // parent key → entries
    // Raised for each filtered tree. Marks of earlier trees then simply differ and need no
    // clearing; the first one is 1, which leaves 0 free to mean "no filter".
    quint64 stamp = 0;
    // The rows as script arrays, made with the first tree handed out; never handed out themselves.
    QJSValue rows;
    // Place in a script row for each of categoryColumns(); a missing column points past the end of
    // the row.
    QJSValue columnsAt;
    QJSValue extraNames;
    QJSValue extraPlaces;
};

// A group's filter values: per published specification group the rows of spec_values with their
// values in natural order.
struct CatalogueQueries::SpecList {
    // Cut off before the first row whose values could not be parsed, so each remaining row has its
    // values.
    ReadTable rows;
    struct Block {
        // Row in the table that specGroups() keeps, not in the rows above.
        int groupRow;
        QVector<QPair<int, QVector<QJSValue>>> items;  // row, values
    };
    QVector<Block> blocks;
    // The answer as the script first got it, kept to hand out copies of (its values are no objects).
    QJSValue kept;
};

// What has been read from one catalogue in one state of its file. It is discarded as a whole, so
// the parts inside can refer to one another by row number.
struct CatalogueQueries::Kept {
    QString name;
    FileStamp stamp;
    // Says that the read was attempted, not that it succeeded: a failed or empty table is kept too
    // and is not read again until the file's stamp or the name changes.
    bool hasSpecGroups = false;
    ReadTable specGroups;
    bool hasFileCategories = false;
    ReadTable fileCategories;
    std::unique_ptr<Links> links;
    std::unique_ptr<Tree> tree;
    // Keyed by the category id as the script writes it. The pointer is shared because
    // getSpecProdGroup() also works with lists that are not stored here.
    QHash<QString, std::shared_ptr<SpecList>> specLists;
};

// The category tree read in a thread of its own, for the next question about the tree.
struct CatalogueQueries::TreeRead {
    QString name;
    FileStamp stamp;  // taken before the read
    // Comes from std::async, so destroying it waits for the thread. Its result can be taken once.
    std::future<ReadTable> table;
};

namespace {

// Declared before its definition because the constructor just below needs it.
std::unique_ptr<CatalogueQueries::TreeRead> &treeReadStartedEarly();

}  // namespace

// Takes over a read begun by readTreeAheadAtStart(). The move empties the shared slot, so one
// object gets the result and later ones start without a read.
CatalogueQueries::CatalogueQueries(QObject *parent) : QObject(parent) {
    m_treeRead = std::move(treeReadStartedEarly());
}

// Defined here, where Kept and TreeRead are complete types, which their unique_ptr members need
// for deleting them. A read still running is waited for.
CatalogueQueries::~CatalogueQueries() = default;

// Shared by the read-ahead thread and tree(), so both ways give the same rows in the same order.
// The id as second key settles equal sort orders; SQLite puts a missing sort_order first.
QString CatalogueQueries::categoryTreeStatement() {
    return QStringLiteral("SELECT * FROM product_category ORDER BY sort_order ASC, product_category_id ASC");
}

namespace {

std::unique_ptr<CatalogueQueries::TreeRead> startTreeRead(const QString &name) {
    const QString file = OfflineStorage::databaseFileOf(name);
    auto read = std::make_unique<CatalogueQueries::TreeRead>();
    read->name = name;
    // Taken before the thread starts: if the file changes during the read, its later stamp differs
    // from this one and tree() reads again instead of keeping a mixture.
    read->stamp = FileStamp::of(file);
    // The thread gets its own copy of the file name and opens its own connection, so it touches
    // neither the object's connection nor the script engine, which belong to the calling thread.
    read->table = std::async(std::launch::async, [file] {
        sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("Catalogue queries (ahead)"));
        ReadTable table = readTable(db, CatalogueQueries::categoryTreeStatement());
        sqlite3_close_v2(db);
        return table;
    });
    return read;
}

// The one slot between readTreeAheadAtStart() and the constructor. As a static inside a function
// it exists from the first call on, whichever side comes first.
std::unique_ptr<CatalogueQueries::TreeRead> &treeReadStartedEarly() {
    static std::unique_ptr<CatalogueQueries::TreeRead> started;
    return started;
}

}  // namespace

// Has to be called before the object that is to use the read is constructed, since the constructor
// empties the slot. Without a catalogue file nothing is started. A second call replaces an earlier
// read in the slot and waits for it to finish.
void CatalogueQueries::readTreeAheadAtStart(const QString &catalogueName) {
    if (catalogueName.isEmpty() || !QFileInfo(OfflineStorage::databaseFileOf(catalogueName)).isFile()) {
        return;
    }
    treeReadStartedEarly() = startTreeRead(catalogueName);
}

// Asks with a wait of zero seconds and so does not block. False means that tree() would not have
// to wait: no read was started, it is finished, or its result has been taken.
bool CatalogueQueries::readingAhead() const {
    return m_treeRead && m_treeRead->table.valid() &&
           m_treeRead->table.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// The engine this object was handed to. The methods that build script values depend on it, so they
// need an object that an engine already knows.
QJSEngine *CatalogueQueries::engine() const {
    return qjsEngine(this);
}

// The gate to what is remembered: the file's stamp is compared on each call, and a different name
// or stamp starts an empty Kept. References and pointers into the earlier one end at that moment,
// so callers fetch them anew instead of holding them between questions.
CatalogueQueries::Kept &CatalogueQueries::kept(const QString &name) {
    const FileStamp stamp = name.isEmpty() ? FileStamp() : m_connection.stamp(name);
    if (!m_kept || m_kept->name != name || m_kept->stamp != stamp) {
        m_kept = std::make_unique<Kept>();
        m_kept->name = name;
        m_kept->stamp = stamp;
    }
    return *m_kept;
}

// Prepares for questions about a catalogue by starting to read its tree in the background.
// Selecting an empty name reads nothing, but it still drops what was kept for the previous
// catalogue, through kept().
void CatalogueQueries::select(const QString &name) {
    const bool fresh = m_kept && m_kept->name == name;
    Kept &tables = kept(name);
    if (name.isEmpty() || (fresh && &tables == m_kept.get() && tables.tree)) {
        return;
    }
    // A read already under way, or finished, for the same name and the same file state is left
    // alone; one for another catalogue or an older state is replaced.
    if (!tables.tree && !(m_treeRead && m_treeRead->name == name && m_treeRead->stamp == tables.stamp) &&
        QFileInfo(OfflineStorage::databaseFileOf(name)).isFile()) {
        m_treeRead.reset();  // waits for one still running
        m_treeRead = startTreeRead(name);
    }
}

// Collects statements with their values when recording is switched on; takeStatements() hands them
// out.
void CatalogueQueries::record(const QString &sql, const QVariantList &params) {
    if (m_recordStatements) {
        m_statements << QVariantMap{{QStringLiteral("sql"), sql}, {QStringLiteral("params"), params}};
    }
}

QVariantList CatalogueQueries::takeStatements() {
    QVariantList taken;
    // The swap hands over the list and leaves the member empty, so a statement is reported once.
    taken.swap(m_statements);
    return taken;
}

QStringList CatalogueQueries::splitTerms(const QString &text) const {
    return QueryWords::splitTerms(text);
}

QString CatalogueQueries::transliterate(const QString &text, bool engToRus) const {
    return QueryWords::transliterate(text, engToRus);
}

// The common way to the database for the methods here. A failure is logged with its statement and
// comes back with ok false; it is up to the caller to tell that from an empty result where the
// difference matters.
ReadTable CatalogueQueries::run(const QString &name, const QString &sql, const QVariantList &params,
                                const char *prefix) {
    if (name.isEmpty()) {
        ReadTable none;
        // No catalogue is not an error: the table is ok but has no rows and no columns, nothing is
        // opened, and callers go on to their empty answers.
        none.ok = true;
        return none;
    }
    // Recorded before it runs, so a statement that fails is listed as well.
    record(sql, params);
    ReadTable table = readTable(m_connection.to(name), sql, params);
    if (!table.ok) {
        qCritical().noquote() << QString::fromLatin1(prefix) + sql;
        qCritical().noquote() << table.error;
    }
    return table;
}

// Turns one row into an object with the column names as members. With withoutNulls a null cell
// leaves no member at all, which a script reads as undefined instead of null.
QJSValue CatalogueQueries::rowObject(const ReadTable &table, int row, bool withoutNulls) const {
    QJSEngine *js = engine();
    QJSValue object = js->newObject();
    const QVector<QVariant> &cells = table.rows.at(row);
    for (int i = 0; i < table.columns.size(); ++i) {
        if (!withoutNulls || cells.at(i).isValid()) {
            // Where a join returns two columns of the same name, the later one overwrites the
            // earlier.
            object.setProperty(table.columns.at(i), fromCell(js, cells.at(i)));
        }
    }
    return object;
}

QJSValue CatalogueQueries::rowArray(const ReadTable &table) const {
    QJSValue array = engine()->newArray(uint(table.rows.size()));
    for (int i = 0; i < table.rows.size(); ++i) {
        array.setProperty(quint32(i), rowObject(table, i));
    }
    return array;
}

// Gives undefined both when nothing matches and when the statement fails; the log tells the two
// apart.
QJSValue CatalogueQueries::firstRow(const QString &name, const QString &sql, const QVariantList &params) {
    const ReadTable table = run(name, sql, params);
    return table.ok && !table.rows.isEmpty() ? rowObject(table, 0) : QJSValue();
}

// ---- categories ---------------------------------------------------------------------------

QJSValue CatalogueQueries::getSphereByTitle(const QString &name, const QJSValue &title) {
    return firstRow(name, QStringLiteral("SELECT * FROM product_category_sphere WHERE title = ?"), {bindable(title)});
}

QJSValue CatalogueQueries::getFuncByTitle(const QString &name, const QJSValue &title) {
    return firstRow(name, QStringLiteral("SELECT * FROM product_category_func WHERE title = ?"), {bindable(title)});
}

// One entry per row, repeated titles included. If the table has no title column, the entries are
// undefined but their number still equals that of the rows.
QJSValue CatalogueQueries::titles(const QString &name, const QString &sql) {
    const ReadTable table = run(name, sql);
    const int title = table.column(QStringLiteral("title"));
    QJSValue list = engine()->newArray();
    quint32 at = 0;
    for (const auto &row : table.rows) {
        list.setProperty(at++, title < 0 ? QJSValue() : fromCell(engine(), row.at(title)));
    }
    return list;
}

QJSValue CatalogueQueries::getSphereTitles(const QString &name) {
    return titles(name, QStringLiteral("SELECT * FROM product_category_sphere ORDER BY title ASC"));
}

QJSValue CatalogueQueries::getFuncTitles(const QString &name) {
    return titles(name, QStringLiteral("SELECT * FROM product_category_func ORDER BY title ASC"));
}

// Turns the filters of the category screens into SQL conditions to be joined with AND. `c` is the
// name or alias of product_category in the caller's statement. A clause and its values are
// appended together, so params stays in the order of the placeholders; anyone adding a filter has
// to keep to that. Filters that are not set add nothing.
CatalogueQueries::Where CatalogueQueries::categoryConditions(const QString &name, const QString &c,
                                                             const QJSValue &search, const QJSValue &brand,
                                                             const QJSValue &sphere, const QJSValue &func) {
    Where where;
    // Undefined and null are ruled out first because toString() would turn them into the words
    // "undefined" and "null" and search for those.
    if (!search.isUndefined() && !search.isNull() && !search.toString().isEmpty()) {
        const QStringList terms = QueryWords::searchWords(search.toString());
        // Each word adds a clause of its own, so a category has to contain them all, each either
        // in its title or, transliterated, in its name.
        for (const QString &term : terms) {
            // one after the other: the values are bound in the order of the placeholders
            const QString title = QueryWords::containsTerm(c + ".title", term, where.params, true);
            const QString transliterated =
                QueryWords::containsTerm(c + ".name", QueryWords::transliterate(term), where.params);
            where.clauses << QLatin1Char('(') + title + QStringLiteral(" OR ") + transliterated + QLatin1Char(')');
        }
    }
    // A brand of 0, or one that is no number, means no restriction.
    if (isNonZeroNumber(brand)) {
        where.clauses << c + QStringLiteral(".brand_id = ?");
        where.params << bindableNumber(brand.toNumber());
    }
    // "linked to the sphere (or function)": a sub-query that does not refer to the outer row is
    // run once and looked up per category; each category is listed once however many links.
    const auto linked = [&](const QJSValue &title, const QString &table, const QString &linkTable,
                            const QString &linkColumn) {
        if (!isGiven(title)) {
            return;
        }
        const ReadTable found =
            run(name, QStringLiteral("SELECT * FROM %1 WHERE title = ?").arg(table), {bindable(title)});
        // A title that is not in the table adds no condition. What that means is left to the
        // caller: getAll() answers with an empty list when no condition at all results, while
        // getCategories() still has its parent condition.
        if (!found.ok || found.rows.isEmpty()) {
            return;
        }
        // Without the id column null is bound, and since "= NULL" is not true for any row the
        // condition then matches no category.
        const int id = found.column(linkColumn);
        where.clauses << c + QStringLiteral(".product_category_id IN (SELECT product_category_id FROM ") + linkTable +
                             QStringLiteral(" WHERE ") + linkColumn + QStringLiteral(" = ?)");
        where.params << (id < 0 ? QVariant() : found.rows.first().at(id));
    };
    linked(sphere, QStringLiteral("product_category_sphere"), QStringLiteral("product_category_has_sphere"),
           QStringLiteral("product_category_sphere_id"));
    linked(func, QStringLiteral("product_category_func"), QStringLiteral("product_category_has_func"),
           QStringLiteral("product_category_func_id"));
    return where;
}

// Gives the kept tree of a catalogue or builds it, preferably from the rows read ahead. Returns
// null when the read fails; nothing is stored then, so the next question tries again. The pointer
// is good until kept() starts a new Kept.
const CatalogueQueries::Tree *CatalogueQueries::tree(const QString &name) {
    Kept &tables = kept(name);
    if (tables.tree) {
        return tables.tree.get();
    }
    auto tree = std::make_unique<Tree>();
    if (m_treeRead && m_treeRead->name == name) {
        // Waits if the thread is still reading. The future is used up afterwards, so the whole
        // TreeRead is dropped below, after its stamp has been compared.
        ReadTable read = m_treeRead->table.get();
        const bool unchanged = m_treeRead->stamp == tables.stamp;
        m_treeRead.reset();
        if (unchanged && read.ok) {
            // The thread reads without going through run(), so its statement is entered here and
            // the recorded list looks the same either way.
            record(categoryTreeStatement(), {});
            tree->table = std::move(read);
        } else {
            if (!unchanged) {
                qDebug().noquote() << "Catalogue queries: the file changed after it was read ahead; read again:"
                                   << name;
            }
            tree->table = run(name, categoryTreeStatement());
        }
    } else {
        tree->table = run(name, categoryTreeStatement());
    }
    if (!tree->table.ok) {
        return nullptr;
    }
    const ReadTable &table = tree->table;
    tree->at = columnPlaces(table, categoryColumns());
    // Collects the columns beyond the known ones; of several with the same name the first is
    // taken.
    for (int c = 0; c < table.columns.size(); ++c) {
        if (!categoryColumns().contains(table.columns.at(c)) && !tree->extra.contains(table.columns.at(c))) {
            tree->extra << table.columns.at(c);
            tree->extraAt << c;
        }
    }
    const int idAt = tree->at.at(0);
    const int parentAt = tree->at.at(1);
    // Files each row under its parent's key. With category 5 below 1 and 7 below 5,
    // childrenOf["1"] holds 5 and childrenOf["5"] holds 7. The rows arrive in display order, so
    // the lists are in that order without further sorting.
    for (int i = 0; i < table.rows.size(); ++i) {
        const QVariant id = idAt < 0 ? QVariant() : table.rows.at(i).at(idAt);
        // Without an id column the rows share the key "undefined", the name a script would get for
        // the missing member.
        const QString key = idAt < 0 ? QStringLiteral("undefined") : keyOf(id);
        auto found = tree->placeOf.constFind(key);
        int place;
        if (found == tree->placeOf.constEnd()) {
            place = tree->places.size();
            tree->places.append(Tree::Place());
            tree->placeOf.insert(key, place);
        } else {
            place = found.value();
        }
        Tree::Place &p = tree->places[place];
        // Set again for a repeated id, so the last row's parent is the one getAll() climbs to.
        p.parentKey = parentAt < 0 ? QStringLiteral("undefined") : keyOf(table.rows.at(i).at(parentAt));
        p.hasParent = true;
        if (key != kRootKey) {  // the root is never shown
            tree->childrenOf[p.parentKey].append({i, key, place});
        }
    }
    // Stored once it is complete, so a half-built tree cannot be found by a later call.
    tables.tree = std::move(tree);
    return tables.tree.get();
}

namespace {

// Makes the nodes of a tree from the rows and the walk the service worked out: the node is one
// literal, which the engine builds much faster than an object filled member by member.
const char kNodeBuilder[] = R"(
(function (rows, at, extra, extraAt, walk, collapsed, arrow) {
    var order = new Int32Array(walk);
    var next = 0;
    function build(count) {
        var list = [];
        for (var n = 0; n < count; ++n) {
            var r = rows[order[next]], level = order[next + 1], children = order[next + 2];
            next += 3;
            var node = {
                product_category_id: r[at[0]], parent_id: r[at[1]], title: r[at[2]],
                name: r[at[3]], brand_id: r[at[4]], sort_order: r[at[5]], is_prod_group: r[at[6]],
                nav_path: r[at[7]], nav_path_title: r[at[8]], description: r[at[9]],
                characteristics: r[at[10]], designation: r[at[11]],
                subItems: null, lvl: level, collapsed: collapsed, arrow: arrow
            };
            for (var e = 0; e < extra.length; ++e)
                node[extra[e]] = r[extraAt[e]];
            node.subItems = build(children);
            list.push(node);
        }
        return list;
    }
    return build(order.length > 0 ? order[order.length - 1] : 0);
}))";

// A copy of a filter value list whose values are no objects: the screens change what they get.
const char kSpecListCopier[] = R"(
(function (list) {
    return list.map(function (block) {
        return {
            group: Object.assign({}, block.group),
            items: block.items.map(function (item) {
                var copy = Object.assign({}, item);
                copy.json = item.json.slice();
                return copy;
            })
        };
    });
}))";

// An invalid QVariant would reach the script as undefined; a null pointer arrives as null, which
// is what a database null has to be in the nodes.
QVariant scriptCell(const QVariant &cell) {
    return cell.isValid() ? cell : QVariant::fromValue(nullptr);
}

}  // namespace

// Appends the walk below the category with key `parentKey` to `order` (row, level, number of
// children per node, in the order the nodes are shown); with `kept`, only the nodes whose place
// carries that mark. Every row sits in the list of its one parent and the root in none, so the
// walk from the root meets each category once even when the data has loops (a depth beyond the
// table's size can only be one made of repeated ids). Returns the number of nodes at this level.
int CatalogueQueries::walkTree(const Tree &tree, const QString &parentKey, int level, quint64 keptMark,
                               QVector<qint32> &order) const {
    const auto children = tree.childrenOf.constFind(parentKey);
    // A category without children ends the branch. The level test is the stop for repeated ids
    // that contain one another, which would otherwise recurse without end.
    if (children == tree.childrenOf.constEnd() || level > tree.table.rows.size()) {
        return 0;
    }
    int count = 0;
    for (const Tree::Entry &entry : children.value()) {
        // A mark of 0 stands for the unfiltered tree and lets every entry through. Skipping an
        // entry also skips what is below it, which is why getAll() marks the ancestors of a match.
        if (keptMark && tree.places.at(entry.place).mark != keptMark) {
            continue;
        }
        // The number of children is known only after the subtree has been appended, so a 0 holds
        // its slot, and the position is remembered as an index because the vector may move while
        // it grows. For category 5 with one child 7 the result is row of 5, 0, 1, row of 7, 1, 0.
        const int at = order.size();
        order << entry.row << level << 0;
        order[at + 2] = walkTree(tree, entry.key, level + 1, keptMark, order);
        ++count;
    }
    return count;
}

// Makes fresh nodes from the kept rows on each call, so a script may change what it gets. Only the
// walk depends on the filter; the rows are converted for the script once per Tree.
QJSValue CatalogueQueries::buildTree(Tree &tree, bool collapsed, quint64 keptMark) {
    QJSEngine *js = engine();
    if (tree.rows.isUndefined()) {
        QVariantList rows;
        rows.reserve(tree.table.rows.size());
        for (const auto &row : tree.table.rows) {
            QVariantList cells;
            cells.reserve(row.size());
            for (const QVariant &cell : row) {
                cells << scriptCell(cell);
            }
            rows << QVariant(cells);
        }
        tree.rows = js->toScriptValue(rows);
        QVariantList at;
        for (int place : tree.at) {
            // The index of the first cell past a row's end, so the script reads undefined for the
            // missing column without a test of its own.
            at << (place < 0 ? tree.table.columns.size() : place);  // past the end: undefined
        }
        tree.columnsAt = js->toScriptValue(at);
        tree.extraNames = js->toScriptValue(tree.extra);
        QVariantList extraAt;
        for (int place : tree.extraAt) {
            extraAt << place;
        }
        tree.extraPlaces = js->toScriptValue(extraAt);
    }
    // Compiled at the first use and then kept with the object.
    if (m_nodeBuilder.isUndefined()) {
        m_nodeBuilder = js->evaluate(QString::fromLatin1(kNodeBuilder));
    }
    QVector<qint32> order;
    const qint32 top = walkTree(tree, kRootKey, 0, keptMark, order);
    // The number of top-level nodes goes last, where the script looks for it before it starts at
    // the front. An empty tree is the single value 0 and gives an empty list.
    order << top;
    // The numbers go over as one block of bytes that the script views as an Int32Array, so the
    // elements have to stay 32 bits wide, in groups of three plus the final count.
    const QByteArray walk(reinterpret_cast<const char *>(order.constData()), int(order.size() * sizeof(qint32)));
    return m_nodeBuilder.call({tree.rows, tree.columnsAt, tree.extraNames, tree.extraPlaces, js->toScriptValue(walk),
                               QJSValue(collapsed), QJSValue(kArrowImage)});
}

// Without a filter gives the whole tree. With one, it gives the matches together with the path
// down to each of them; categories below a match appear only if they match too or lead to a match.
QJSValue CatalogueQueries::getAll(const QString &name, const QJSValue &search, const QJSValue &brand,
                                  const QJSValue &sphere, const QJSValue &func, bool isOpen) {
    // The kept tree is changed on purpose: marks and stamp are updated here, and buildTree()
    // stores the script rows in it. Nothing from here to the end calls kept(), so the pointer
    // stays good.
    Tree *table = const_cast<Tree *>(tree(name));
    if (!table) {
        return engine()->newArray();
    }
    const bool searched = !search.isUndefined() && !search.isNull() && !search.toString().isEmpty();
    if (!(searched || isNonZeroNumber(brand) || isGiven(sphere) || isGiven(func))) {
        return buildTree(*table, isOpen, 0);
    }
    const Where where = categoryConditions(name, QStringLiteral("product_category"), search, brand, sphere, func);
    // Filters were set but gave no condition, as with a sphere title the table does not have. The
    // answer is then an empty list and not the full tree.
    if (where.clauses.isEmpty()) {
        return engine()->newArray();
    }
    // Only the set of ids matters here; the order of the nodes comes from the tree's own child
    // lists.
    const QString sql = QStringLiteral("SELECT product_category_id FROM product_category WHERE ") +
                        where.clauses.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY sort_order");
    const ReadTable found = run(name, sql, where.params, "Error execute query2: ");
    if (!found.ok || found.rows.isEmpty()) {
        return engine()->newArray();
    }
    // each match and its ancestors carry this tree's mark, up to the first one already marked
    const quint64 mark = ++table->stamp;
    for (const auto &row : found.rows) {
        auto place = table->placeOf.constFind(keyOf(row.at(0)));
        // With 7 and 8 both below 5, the first match marks 7, 5 and 1, and the second marks 8 and
        // stops at 5, because everything above it is marked already. The same test ends the climb
        // in a loop of parents, and an unknown parent ends it too.
        while (place != table->placeOf.constEnd() && table->places.at(place.value()).mark != mark) {
            Tree::Place &p = table->places[place.value()];
            p.mark = mark;
            place = table->placeOf.constFind(p.parentKey);
        }
    }
    return buildTree(*table, isOpen, mark);
}

// A flat list with the root included; no order is asked of the database.
QJSValue CatalogueQueries::getAllCategories(const QString &name) {
    const ReadTable table = run(name, QStringLiteral("SELECT * FROM product_category"), {}, "Error execute query2: ");
    return table.ok ? rowArray(table) : engine()->newArray();
}

QJSValue CatalogueQueries::getCategory(const QString &name, const QJSValue &id) {
    return firstRow(name, QStringLiteral("SELECT * FROM product_category WHERE product_category_id = ?"),
                    {idValue(id)});
}

// Ids of the direct children only; getDescendants() goes further down.
QJSValue CatalogueQueries::getCategoriesFromParent(const QString &name, const QJSValue &id) {
    const ReadTable table = run(
        name, QStringLiteral("SELECT product_category_id FROM product_category WHERE parent_id = ?"), {idValue(id)});
    QJSValue list = engine()->newArray();
    quint32 at = 0;
    for (const auto &row : table.rows) {
        list.setProperty(at++, fromCell(engine(), row.at(0)));
    }
    return list;
}

// Reads the two id columns once per file state, as the common base of descendants() and
// ancestors(). Returns null on a failed read and keeps nothing, so the next call tries again.
const CatalogueQueries::Links *CatalogueQueries::links(const QString &name) {
    Kept &tables = kept(name);
    if (tables.links) {
        return tables.links.get();
    }
    const ReadTable table = run(name, QStringLiteral("SELECT product_category_id, parent_id FROM product_category"));
    if (!table.ok) {
        return nullptr;
    }
    auto links = std::make_unique<Links>();
    links->count = table.rows.size();
    for (const auto &row : table.rows) {
        // For a repeated id the last parent replaces the earlier one here, while the line below
        // lists the category under each of its parents.
        links->parentOf.insert(keyOf(row.at(0)), row.at(1));
        links->childrenOf[keyOf(row.at(1))].append(row.at(0));
    }
    tables.links = std::move(links);
    return tables.links.get();
}

// Walks down with a stack of its own instead of recursion, so deep or looped data cannot exhaust
// the call stack. The category asked for is not part of the result. With 2 and 3 below 1, and 4
// below 2, the answer for 1 is 2, 4, 3.
QVector<QVariant> CatalogueQueries::descendants(const Links &links, const QVariant &id) {
    const QString start = keyOf(id);
    // The answer is remembered in the otherwise constant links. The insertion goes into
    // descendantsOf, so the pointers into childrenOf on the stack stay valid.
    Links &kept = const_cast<Links &>(links);
    const auto found = kept.descendantsOf.constFind(start);
    if (found != kept.descendantsOf.constEnd()) {
        return found.value();
    }
    // depth first, in storage order, each category once
    QVector<QVariant> result;
    // Starts with the category itself, so a loop leading back to it does not list it among its own
    // descendants.
    QSet<QString> visited{start};
    QVector<QPair<const QVector<QVariant> *, int>> stack;
    const auto childrenOf = [&](const QString &key) -> const QVector<QVariant> * {
        const auto c = links.childrenOf.constFind(key);
        return c == links.childrenOf.constEnd() ? nullptr : &c.value();
    };
    if (const auto *first = childrenOf(start)) {
        stack.append({first, 0});
    }
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->size()) {
            stack.removeLast();
            continue;
        }
        // The index moves on before the walk goes down, so it continues with the next sibling when
        // it comes back. `top` must not be used after the append below, which may move the stack's
        // storage.
        const QVariant child = top.first->at(top.second++);
        const QString key = keyOf(child);
        if (visited.contains(key)) {
            continue;
        }
        visited.insert(key);
        result.append(child);
        if (const auto *below = childrenOf(key)) {
            stack.append({below, 0});
        }
    }
    kept.descendantsOf.insert(start, result);
    return result;
}

// Lists the parents from the nearest upwards, without the category itself. An id with no row of
// its own gives an empty list.
QVector<QVariant> CatalogueQueries::ancestors(const Links &links, const QVariant &id) {
    const QString start = keyOf(id);
    Links &kept = const_cast<Links &>(links);
    const auto found = kept.ancestorsOf.constFind(start);
    if (found != kept.ancestorsOf.constEnd()) {
        return found.value();
    }
    QVector<QVariant> result;
    QString key = start;
    // a chain longer than the table has rows is a loop in the data
    for (auto parent = links.parentOf.constFind(key);
         parent != links.parentOf.constEnd() && result.size() < links.count; parent = links.parentOf.constFind(key)) {
        // The value is added before it is looked up, so the chain also contains its last parent
        // value, even one that names no category, such as the null above a topmost category.
        result.append(parent.value());
        key = keyOf(parent.value());
    }
    kept.ancestorsOf.insert(start, result);
    return result;
}

namespace {

QJSValue cellArray(QJSEngine *engine, const QVector<QVariant> &cells) {
    QJSValue list = engine->newArray(uint(cells.size()));
    for (int i = 0; i < cells.size(); ++i) {
        list.setProperty(quint32(i), fromCell(engine, cells.at(i)));
    }
    return list;
}

// A value the script handed in as the key of the category it names.
QVariant keyedId(const QJSValue &id) {
    if (id.isNumber()) {
        return id.toNumber();
    }
    if (id.isUndefined()) {
        return QStringLiteral("undefined");
    }
    // Null becomes the same invalid value as a null parent_id cell, so asking for the descendants
    // of null finds the categories without a parent and what is below them.
    return id.isNull() ? QVariant() : QVariant(id.toString());
}

}  // namespace

QJSValue CatalogueQueries::getDescendants(const QString &name, const QJSValue &id) {
    const Links *read = links(name);
    return cellArray(engine(), read ? descendants(*read, keyedId(id)) : QVector<QVariant>());
}

QJSValue CatalogueQueries::getAncestors(const QString &name, const QJSValue &id) {
    const Links *read = links(name);
    return cellArray(engine(), read ? ancestors(*read, keyedId(id)) : QVector<QVariant>());
}

// Lists the children of one category that pass the filters, each with the first of its images.
// `inCat` narrows the list further to given ids; if it is empty or no list, it has no effect.
QJSValue CatalogueQueries::getCategories(const QString &name, const QJSValue &id, const QJSValue &search,
                                         const QJSValue &brand, const QJSValue &sphere, const QJSValue &func,
                                         const QJSValue &inCat) {
    const Where where = categoryConditions(name, QStringLiteral("c"), search, brand, sphere, func);
    QStringList clauses{QStringLiteral("c.parent_id = ?")};
    clauses += where.clauses;
    // The values have to follow the clauses: first the parent, then the shared conditions, then
    // the listed ids.
    QVariantList params{idValue(id)};
    params += where.params;
    const int listed = inCat.isObject() ? inCat.property(QStringLiteral("length")).toInt() : 0;
    if (listed > 0) {
        QSet<QString> seen;
        QVariantList ids;
        for (int i = 0; i < listed; ++i) {
            const QJSValue value = inCat.property(quint32(i));
            // Repeats are found by their text, so 5 and "5" take one placeholder between them.
            const QString key = value.toString();
            if (!seen.contains(key)) {
                seen.insert(key);
                ids << idValue(value);
            }
        }
        clauses << QStringLiteral("c.product_category_id IN (") + placeholders(ids.size()) + QLatin1Char(')');
        params += ids;
    }
    // Used twice in the statement, for the file's id and for its url. The file_id as last sort key
    // makes the choice definite, so both sub-queries pick the same file. Files without a file
    // category are the images.
    static const QString image = QStringLiteral(
        "FROM product_category_has_file h JOIN files f ON f.file_id = h.file_id"
        " WHERE h.product_category_id = c.product_category_id AND f.file_category_id IS NULL"
        " ORDER BY f.sort_order ASC, f.file_id ASC LIMIT 1");
    const QString sql = QStringLiteral("SELECT c.product_category_id, c.title, c.is_prod_group, (SELECT f.file_id ") +
                        image + QStringLiteral(") AS image_file_id, (SELECT f.url ") + image +
                        QStringLiteral(") AS image_url FROM product_category c WHERE ") +
                        clauses.join(QStringLiteral(" AND ")) +
                        QStringLiteral(" ORDER BY c.sort_order ASC, c.product_category_id ASC");
    const ReadTable table = run(name, sql, params);
    QJSEngine *js = engine();
    QJSValue items = js->newArray();
    quint32 at = 0;
    for (const auto &row : table.rows) {
        QJSValue item = js->newObject();
        item.setProperty(QStringLiteral("categotyId"), fromCell(js, row.at(0)));
        item.setProperty(QStringLiteral("categoryTitle"),
                         row.at(1).isValid() ? fromCell(js, row.at(1)) : QJSValue(QString()));
        // A missing or zero flag becomes the number 0, and an id or url that is missing becomes an
        // empty text below, so the screen gets no nulls here.
        item.setProperty(QStringLiteral("isProdGroup"), isTruthy(row.at(2)) ? numberOf(row.at(2)) : 0);
        item.setProperty(QStringLiteral("fileId"), row.at(3).isValid() ? keyOf(row.at(3)) : QString());
        item.setProperty(QStringLiteral("imgSrc"), row.at(4).isValid() ? keyOf(row.at(4)) : QString());
        items.setProperty(at++, item);
    }
    return items;
}

// ---- products -----------------------------------------------------------------------------

CatalogueQueries::Where CatalogueQueries::specConditions(const QString &productColumn,
                                                         const QJSValue &selectedSpec) const {
    // One condition per selected specification (ascending spec id): the product has it with one
    // of the selected values. Values of one specification are alternatives.
    Where where;
    // Nothing selected gives no conditions, which leaves the products unrestricted.
    if (!selectedSpec.isObject()) {
        return where;
    }
    // Members whose name is not made up of digits are no specification ids and are passed over.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QVector<QPair<double, QString>> specIds;
    QJSValueIterator it(selectedSpec);
    while (it.hasNext()) {
        it.next();
        if (digits.match(it.name()).hasMatch()) {
            specIds.append({QJSValue(it.name()).toNumber(), it.name()});
        }
    }
    // Sorted as numbers, so 9 comes before 12 and the same selection gives the same statement.
    std::stable_sort(specIds.begin(), specIds.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // For {"12": ["red", "blue"], "7": ["5"]} this makes two clauses, first for 7 with one value
    // and then for 12 with two; a product must satisfy both, with either colour.
    for (const auto &spec : specIds) {
        const QJSValue selected = selectedSpec.property(spec.second);
        if (!selected.toBool() || !selected.property(QStringLiteral("length")).isNumber()) {
            continue;
        }
        QVariantList values;
        const int length = selected.property(QStringLiteral("length")).toInt();
        for (int j = 0; j < length; ++j) {
            const QJSValue value = selected.property(quint32(j));
            if (isGiven(value)) {
                values << value.toString();
            }
        }
        // If no usable value is left, the specification is left out, so it restricts nothing
        // instead of excluding every product.
        if (values.isEmpty()) {
            continue;
        }
        where.clauses << productColumn +
                             QStringLiteral(
                                 " IN (SELECT object_id FROM object_has_spec WHERE spec_id = ? AND value IN (") +
                             placeholders(values.size()) + QStringLiteral("))");
        where.params << bindableNumber(spec.first);
        where.params += values;
    }
    return where;
}

// Adds inclusive bounds; one that is 0 or no number, such as the undefined that priceBound()
// returns, is left off. `column` is written into the SQL as it stands and so has to be a column
// name, while the bounds are bound as values.
void CatalogueQueries::priceConditions(const QString &column, const QJSValue &from, const QJSValue &to, Where &where) {
    // A price stored as a text ("по запросу", "") is no price: SQLite would order it above every
    // number and so inside any lower bound, where the filter counts (and the user) see none.
    if (isNonZeroNumber(from) || isNonZeroNumber(to)) {
        where.clauses << QStringLiteral("typeof(") + column + QStringLiteral(") IN ('integer', 'real')");
    }
    if (isNonZeroNumber(from)) {
        where.clauses << column + QStringLiteral(" >= ?");
        where.params << bindableNumber(from.toNumber());
    }
    if (isNonZeroNumber(to)) {
        where.clauses << column + QStringLiteral(" <= ?");
        where.params << bindableNumber(to.toNumber());
    }
}

// Turns a price typed in a filter field into a bound in hundredths for priceConditions(). With VAT
// the typed value refers to the shown price, so it is converted back to the stored one. Undefined
// means no bound.
QJSValue CatalogueQueries::priceBound(const QString &text, bool withVat, bool upper) const {
    double typed = QJSValue(text).toNumber() * 100;
    // Written as "not greater than zero" so that a text that is no number, which gives NaN, is
    // turned away along with zero and negative prices.
    if (text.isEmpty() || !(typed > 0)) {
        return QJSValue();
    }
    // "833.33" is 83333 hundredths, not the 83332.99999999999 the multiplication gives
    if (std::abs(typed - std::round(typed)) <= 1e-9 + 1e-15 * typed) {
        // Applies when the distance to a whole number is no more than the error of the
        // multiplication. An input with real fractions of a hundredth, such as 10.005, stays at
        // about 1000.5.
        typed = std::round(typed);
    }
    if (!withVat) {
        return typed;
    }
    // A price is shown with VAT as round(1.2 × price) hundredths: the bound takes every price
    // whose shown value lies within it. 1.2 × price never ends in exactly one half.
    if (typed >= 1e15) {
        // Below this limit ten times the amount is at most about 1e16 and fits well into 64 bits;
        // above it the plain division is used instead of the whole-number arithmetic.
        return typed / 1.2;
    }
    if (upper) {
        const qint64 t = qint64(std::floor(typed));  // a shown price is whole hundredths
        const qint64 x = 10 * t + 5;                 // round(1.2p) <= t  ⇔  12p < 10t + 5
        // The largest whole p with 12p < x. For a typed 100, t is 10000 and x is 100005, which
        // gives 8333: it is shown as round(9999.6) = 10000, while 8334 would be shown as 10001.
        return double((x - 1) / 12);
    }
    const qint64 f = qint64(std::ceil(typed));
    const qint64 x = 10 * f - 5;  // round(1.2p) >= f  ⇔  12p >= 10f - 5
    // The smallest whole p with 12p >= x; adding 11 rounds the division up. For a typed 100, x is
    // 99995 and the result is 8333, since 8332 gives only 99984. From 100 to 100 thus finds
    // exactly the price shown as 100.
    return double((x + 11) / 12);
}

// Builds the statement that getProducts() and appendProducts() share. The returned values belong
// to *sql, whose placeholders come in the order category, specifications, prices. The search words
// are not part of the SQL: they go out through *words, and the caller has to apply them to the
// rows.
CatalogueQueries::Where CatalogueQueries::productStatement(const QJSValue &categoryId, const QJSValue &search,
                                                           const QJSValue &priceFrom, const QJSValue &priceTo,
                                                           const QJSValue &selectedSpec, QString *sql,
                                                           QStringList *words) const {
    Where where;
    where.clauses << QStringLiteral("product_category_id = ?");
    where.params << idValue(categoryId);
    const Where spec = specConditions(QStringLiteral("product_id"), selectedSpec);
    where.clauses += spec.clauses;
    where.params += spec.params;
    // The words are matched on the rows read: SQLite folds the case of Latin letters only, and a
    // product group is small enough to compare its rows in either case.
    const bool searched = !search.isUndefined() && !search.isNull() && !search.toString().isEmpty();
    *words = searched ? QueryWords::searchWords(search.toString()) : QStringList();
    priceConditions(QStringLiteral("price_value"), priceFrom, priceTo, where);
    *sql = QStringLiteral("SELECT * FROM product WHERE ") + where.clauses.join(QStringLiteral(" AND "));
    return where;
}

// Reads the products of one category and then drops the rows that do not contain the search words.
// A failed statement is logged by run().
QJSValue CatalogueQueries::getProducts(const QString &name, const QJSValue &categoryId, const QJSValue &search,
                                       const QJSValue &priceFrom, const QJSValue &priceTo, const QJSValue &selectedSpec,
                                       bool withoutNulls) {
    QString sql;
    QStringList words;
    const Where where = productStatement(categoryId, search, priceFrom, priceTo, selectedSpec, &sql, &words);
    const ReadTable table = run(name, sql, where.params);
    const ProductWords wanted(words);
    const int title = table.column(QStringLiteral("title"));
    const int productName = table.column(QStringLiteral("name"));
    const int id = table.column(QStringLiteral("product_id"));
    QJSValue list = engine()->newArray();
    quint32 at = 0;
    for (int i = 0; i < table.rows.size(); ++i) {
        if (!wanted.isEmpty()) {
            const QVector<QVariant> &row = table.rows.at(i);
            // A missing column and a null cell both count as an empty title, so neither can match
            // by the text of a null.
            const QString titleText = title < 0 || !row.at(title).isValid() ? QString() : keyOf(row.at(title));
            const QString nameText =
                productName < 0 || !row.at(productName).isValid() ? QString() : keyOf(row.at(productName));
            // The product id is searched as well, as text.
            const QString article = id < 0 ? QStringLiteral("undefined") : keyOf(row.at(id));
            if (!wanted.matches(titleText.toLower(), !titleText.isEmpty(), nameText.toLower(), article)) {
                continue;
            }
        }
        // The counter moves only for rows that pass, so the array has no gaps.
        list.setProperty(at++, rowObject(table, i, withoutNulls));
    }
    return list;
}

// Hands the statement to a list model, which takes the rows and words from there, so no script
// objects are made. A model of another type, or an empty catalogue name, leaves everything as it
// is.
void CatalogueQueries::appendProducts(const QString &name, QObject *model, const QJSValue &categoryId,
                                      const QJSValue &search, const QJSValue &priceFrom, const QJSValue &priceTo,
                                      const QJSValue &selectedSpec) {
    auto *list = qobject_cast<ProductListModel *>(model);
    if (!list || name.isEmpty()) {
        return;
    }
    QString sql;
    QStringList words;
    const Where where = productStatement(categoryId, search, priceFrom, priceTo, selectedSpec, &sql, &words);
    // Entered by hand because this statement does not pass through run().
    record(sql, where.params);
    list->appendRows(name, sql, where.params, words);
}

QJSValue CatalogueQueries::getProduct(const QString &name, const QJSValue &id) {
    return firstRow(name, QStringLiteral("SELECT * FROM product WHERE product_id = ?"), {idValue(id)});
}

// Finds up to 100 products in title order, by id or by words. The conditions are joined with AND,
// so each word has to match. With nothing to search for the answer is empty and not the whole
// catalogue.
QJSValue CatalogueQueries::searchProducts(const QString &name, const QJSValue &search, bool onlyId,
                                          const QJSValue &categoryId, const QJSValue &candidates) {
    QJSValue none = engine()->newArray();
    Where where;
    const QString text = search.isUndefined() || search.isNull() ? QString() : search.toString();
    QStringList words;
    if (onlyId) {
        static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
        // Any run of other characters separates two ids: "12, 345" asks for products 12 and 345.
        const QStringList numbers = text.split(nonDigits, Qt::SkipEmptyParts);
        if (!numbers.isEmpty()) {
            where.clauses << QStringLiteral("product_id IN (") + placeholders(numbers.size()) + QLatin1Char(')');
            for (const QString &number : numbers) {
                where.params << bindableNumber(QJSValue(number).toNumber());
            }
        }
    } else {
        for (const QString &word : QueryWords::searchWords(text)) {
            if (!word.isEmpty()) {
                words << word;
                where.clauses << QueryWords::productTermCondition(word, word.size() >= 6, where.params);
            }
        }
    }
    if (where.clauses.isEmpty()) {
        return none;
    }
    // The products that can hold the words, when an index can say: the statement then reads
    // those instead of every product, and finds the same rows.
    if (!words.isEmpty() && !name.isEmpty()) {
        // Three outcomes: no value means the index cannot say and the statement searches all
        // products; the text "[]" means nothing can match; another text is a JSON list of ids that
        // narrows the search. The word conditions stay in the statement, so the list may contain
        // too many ids but must not lack one.
        QVariant ids;
        // The candidates come either from a ProductIndex, asked directly, or from a script
        // function called with the words and the catalogue name; with neither, `ids` stays without
        // a value.
        if (auto *index = qobject_cast<ProductIndex *>(candidates.toQObject())) {
            ids = index->productCandidates(words, name);
        } else if (candidates.isCallable()) {
            QJSValue wordList = engine()->toScriptValue(words);
            const QJSValue answer = QJSValue(candidates).call({wordList, QJSValue(name)});
            if (answer.isString()) {
                ids = answer.toString();
            }
        }
        if (ids.toString() == QLatin1String("[]")) {
            return none;
        }
        if (ids.userType() == QMetaType::QString) {
            where.clauses << QStringLiteral("product_id IN (SELECT value FROM json_each(?))");
            where.params << ids;
        }
    }
    // A category that is not given, or is 0, means the whole catalogue.
    if (isGiven(categoryId) && categoryId.toNumber() != 0) {
        const Links *read = links(name);
        // The category itself is not among its descendants, so the search covers the products in
        // the categories below it.
        const QVector<QVariant> below = read ? descendants(*read, keyedId(categoryId)) : QVector<QVariant>();
        if (below.isEmpty()) {
            return none;  // a category without descendants holds nothing to find
        }
        where.clauses << QStringLiteral("product_category_id IN (") + placeholders(below.size()) + QLatin1Char(')');
        for (const QVariant &id : below) {
            where.params << id;
        }
    }
    // The first 100 by title are chosen on the narrow (id, title) pairs of the matches; only
    // their full rows are read.
    const QString sql =
        QStringLiteral("SELECT * FROM product WHERE product_id IN (SELECT product_id FROM product WHERE ") +
        where.clauses.join(QStringLiteral(" AND ")) +
        QStringLiteral(" ORDER BY title ASC, product_id ASC LIMIT 100) ORDER BY title ASC, product_id ASC");
    qDebug().noquote() << sql;
    const ReadTable table = run(name, sql, where.params);
    return rowArray(table);
}

// Tells which categories below the given one hold products that pass the filter. Each is followed
// by its ancestors, so a tree can keep the paths to them. The given category's own products are
// not looked at.
QJSValue CatalogueQueries::getCategoriesFromFilter(const QString &name, const QJSValue &categoryId,
                                                   const QJSValue &priceFrom, const QJSValue &priceTo,
                                                   const QJSValue &selectedSpec) {
    QJSValue result = engine()->newArray();
    const Links *read = links(name);
    const QVector<QVariant> below = read ? descendants(*read, keyedId(categoryId)) : QVector<QVariant>();
    if (below.isEmpty()) {
        return result;
    }
    Where where;
    where.clauses << QStringLiteral("product_category_id IN (") + placeholders(below.size()) + QLatin1Char(')');
    for (const QVariant &id : below) {
        where.params << id;
    }
    priceConditions(QStringLiteral("price_value"), priceFrom, priceTo, where);
    const Where spec = specConditions(QStringLiteral("product_id"), selectedSpec);
    where.clauses += spec.clauses;
    where.params += spec.params;
    const QString sql = QStringLiteral("SELECT DISTINCT product_category_id FROM product WHERE ") +
                        where.clauses.join(QStringLiteral(" AND "));
    const ReadTable table = run(name, sql, where.params);
    quint32 at = 0;
    for (const auto &row : table.rows) {
        result.setProperty(at++, fromCell(engine(), row.at(0)));
        // `read` cannot be null here, as a failed read leaves `below` empty and has returned
        // above. Ancestors are repeated for each category found: with 7 and 8 both below 5, the 5
        // appears twice, so the caller should treat the answer as a set.
        for (const QVariant &up : ancestors(*read, row.at(0))) {
            result.setProperty(at++, fromCell(engine(), up));
        }
    }
    return result;
}

// Maps product ids to package quantities above 1. A product missing from the answer has a quantity
// of 1 or less, has none, or is not in the catalogue.
QJSValue CatalogueQueries::getPackageQuantities(const QString &name, const QJSValue &ids) {
    QJSValue result = engine()->newObject();
    const int count = ids.isObject() ? ids.property(QStringLiteral("length")).toInt() : 0;
    if (count == 0) {
        return result;
    }
    // The ids as one bound JSON array: a basket of a thousand rows would otherwise bind a
    // thousand values, which costs more than the query.
    QJSValue bound = engine()->newArray(uint(count));
    for (int i = 0; i < count; ++i) {
        const QVariant id = idValue(ids.property(quint32(i)));
        // An id without a usable value keeps its position as a JSON null, which matches no
        // product.
        bound.setProperty(quint32(i), id.isValid() ? engine()->toScriptValue(id) : QJSValue(QJSValue::NullValue));
    }
    const QString list = engine()
                             ->globalObject()
                             .property(QStringLiteral("JSON"))
                             .property(QStringLiteral("stringify"))
                             .call({bound})
                             .toString();
    const ReadTable table =
        run(name,
            QStringLiteral("SELECT product_id, package_quantity FROM product WHERE package_quantity > 1"
                           " AND product_id IN (SELECT value FROM json_each(?))"),
            {list});
    for (const auto &row : table.rows) {
        result.setProperty(keyOf(row.at(0)), fromCell(engine(), row.at(1)));
    }
    return result;
}

// Returns the products in the order of the ids given, which an IN condition does not preserve: the
// rows are read together, indexed by id and then picked one by one. Unknown ids are skipped, and
// an id given twice gives its product twice.
QJSValue CatalogueQueries::getProductsInOrder(const QString &name, const QJSValue &ids) {
    QJSValue result = engine()->newArray();
    const int count = ids.isObject() ? ids.property(QStringLiteral("length")).toInt() : 0;
    if (count == 0) {
        return result;
    }
    QVariantList params;
    for (int i = 0; i < count; ++i) {
        params << bindableNumber(ids.property(quint32(i)).toNumber());
    }
    const ReadTable table = run(
        name, QStringLiteral("SELECT * FROM product WHERE product_id IN (") + placeholders(count) + QLatin1Char(')'),
        params);
    const int idAt = table.column(QStringLiteral("product_id"));
    QHash<QString, int> byId;
    for (int i = 0; i < table.rows.size(); ++i) {
        byId.insert(idAt < 0 ? QStringLiteral("undefined") : keyOf(table.rows.at(i).at(idAt)), i);
    }
    quint32 at = 0;
    for (int i = 0; i < count; ++i) {
        // The lookup goes by the id's text, so 5 and "5" find the same row.
        const auto found = byId.constFind(ids.property(quint32(i)).toString());
        if (found != byId.constEnd()) {
            result.setProperty(at++, rowObject(table, found.value()));
        }
    }
    return result;
}

// ---- images, documents, vocabularies --------------------------------------------------------

QJSValue CatalogueQueries::imagesOf(const QString &name, const QString &linkTable, const QString &ownerColumn,
                                    const QJSValue &id) {
    // Files without a file category are the images; filesOf() takes those that have one. The table
    // and column names come from the two callers below as constants, since SQL cannot bind names;
    // the id is bound.
    const QString sql = QStringLiteral(
                            "SELECT files.*, l.%2 FROM %1 l JOIN files ON files.file_id = l.file_id"
                            " WHERE l.%2 = ? AND files.file_category_id IS NULL"
                            " ORDER BY files.sort_order ASC, files.file_id ASC")
                            .arg(linkTable, ownerColumn);
    const ReadTable table = run(name, sql, {idValue(id)});
    return table.ok ? rowArray(table) : engine()->newArray();
}

QJSValue CatalogueQueries::getCategoryImages(const QString &name, const QJSValue &id) {
    return imagesOf(name, QStringLiteral("product_category_has_file"), QStringLiteral("product_category_id"), id);
}

QJSValue CatalogueQueries::getProductImages(const QString &name, const QJSValue &id) {
    return imagesOf(name, QStringLiteral("product_has_file"), QStringLiteral("product_id"), id);
}

namespace {

// Rows in an array indexed by one of their columns (a later row of the same id in its place).
QJSValue indexedRows(QJSEngine *engine, const ReadTable &table, const QString &column,
                     const std::function<QJSValue(int)> &rowObject) {
    QJSValue result = engine->newArray();
    const int at = table.column(column);
    for (int i = 0; i < table.rows.size(); ++i) {
        // An id that is a whole number acts as an array index, so ids 3 and 7 give an array of
        // length 8 with gaps. The database's sort order does not survive in it.
        result.setProperty(at < 0 ? QStringLiteral("undefined") : keyOf(table.rows.at(i).at(at)), rowObject(i));
    }
    return result;
}

}  // namespace

// Reads the published file categories once per file state. The reference points into the Kept
// object and ends with it.
const ReadTable &CatalogueQueries::fileCategories(const QString &name) {
    Kept &tables = kept(name);
    if (!tables.hasFileCategories) {
        tables.fileCategories =
            run(name, QStringLiteral("SELECT * FROM file_category WHERE is_published = 1  ORDER BY sort_order ASC"));
        // Set after a failed read as well, so an unreadable table is not queried again for each
        // product.
        tables.hasFileCategories = true;
    }
    return tables.fileCategories;
}

// Kept in the same way as fileCategories(). Besides answering getSpecCategories(), it decides
// which groups appear in getSpec() and getSpecProdGroup(), whose filter lists refer to its row
// numbers.
const ReadTable &CatalogueQueries::specGroups(const QString &name) {
    Kept &tables = kept(name);
    if (!tables.hasSpecGroups) {
        tables.specGroups =
            run(name, QStringLiteral("select * from spec_group WHERE is_published = 1 ORDER BY sort_order ASC"));
        tables.hasSpecGroups = true;
    }
    return tables.specGroups;
}

QJSValue CatalogueQueries::getFileCategories(const QString &name) {
    const ReadTable &table = fileCategories(name);
    return indexedRows(engine(), table, QStringLiteral("file_category_id"),
                       [&](int row) { return rowObject(table, row); });
}

QJSValue CatalogueQueries::getSpecCategories(const QString &name) {
    const ReadTable &table = specGroups(name);
    return indexedRows(engine(), table, QStringLiteral("spec_group_id"),
                       [&](int row) { return rowObject(table, row); });
}

namespace {

// Groups rows by a column, keeps the groups found in `groups` (the last row of each id) and
// orders them by the group's sort_order, equal values by ascending id.
QVector<SortedGroup> groupRows(const ReadTable &rows, const QString &column, const ReadTable &groups,
                               const QString &groupColumn) {
    // Later rows replace earlier ones of the same id, so this maps an id to its last row.
    QHash<QString, int> groupOf;
    const int groupId = groups.column(groupColumn);
    for (int i = 0; i < groups.rows.size(); ++i) {
        groupOf.insert(groupId < 0 ? QStringLiteral("undefined") : keyOf(groups.rows.at(i).at(groupId)), i);
    }
    const int sortOrder = groups.column(QStringLiteral("sort_order"));
    const int at = rows.column(column);
    QVector<SortedGroup> ordered;
    QHash<QString, int> placeOf;
    // For rows of groups 3, 9, 3 with sort orders 20 for group 3 and 10 for group 9, the result is
    // group 9 with row 1, then group 3 with rows 0 and 2: the rows keep their order, the groups
    // get theirs from the table of groups.
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QString key = at < 0 ? QStringLiteral("undefined") : keyOf(rows.rows.at(i).at(at));
        auto place = placeOf.constFind(key);
        if (place == placeOf.constEnd()) {
            const auto group = groupOf.constFind(key);
            // A key without a group is remembered as -1, so further rows with it are dropped
            // without another search.
            placeOf.insert(key, group == groupOf.constEnd() ? -1 : ordered.size());
            if (group == groupOf.constEnd()) {
                continue;
            }
            ordered.append(
                {key, sortOrder < 0 ? QVariant() : groups.rows.at(group.value()).at(sortOrder), group.value(), {}});
            place = placeOf.constFind(key);
        }
        if (place.value() >= 0) {
            ordered[place.value()].rows.append(i);
        }
    }
    // Has to come after the loop, because placeOf holds positions in the unsorted list.
    std::stable_sort(ordered.begin(), ordered.end(), groupBefore);
    return ordered;
}

}  // namespace

// Gives the script one block per group that has rows. Rows whose group is not in `groups`, an
// unpublished one for instance, are left out by groupRows().
QJSValue CatalogueQueries::groupedRows(const ReadTable &rows, const QString &column, const ReadTable &groups,
                                       const QString &groupColumn) {
    QJSEngine *js = engine();
    QJSValue result = js->newArray();
    quint32 at = 0;
    for (const SortedGroup &group : groupRows(rows, column, groups, groupColumn)) {
        QJSValue items = js->newArray(uint(group.rows.size()));
        for (int i = 0; i < group.rows.size(); ++i) {
            items.setProperty(quint32(i), rowObject(rows, group.rows.at(i)));
        }
        QJSValue block = js->newObject();
        // The group's id as text; the script finds its title through getFileCategories() or
        // getSpecCategories(), which are indexed by the same id.
        block.setProperty(QStringLiteral("group"), group.key);
        block.setProperty(QStringLiteral("items"), items);
        result.setProperty(at++, block);
    }
    return result;
}

// Collects the files that belong to a published file category, grouped by it. The conditions on
// files and fc also drop links whose file or category does not exist, although the joins are outer
// ones.
QJSValue CatalogueQueries::filesOf(const QString &name, const QString &linkTable, const QString &ownerColumn,
                                   const QJSValue &id) {
    const QString sql = QStringLiteral(
                            "SELECT files.* FROM %1 l LEFT JOIN files ON files.file_id = l.file_id"
                            " LEFT JOIN file_category fc ON fc.file_category_id = files.file_category_id"
                            " WHERE l.%2 = ? AND files.file_category_id IS NOT NULL AND fc.is_published = 1"
                            " ORDER BY files.sort_order ASC, files.file_id ASC")
                            .arg(linkTable, ownerColumn);
    const ReadTable rows = run(name, sql, {idValue(id)});
    if (!rows.ok) {
        return engine()->newArray();
    }
    return groupedRows(rows, QStringLiteral("file_category_id"), fileCategories(name),
                       QStringLiteral("file_category_id"));
}

QJSValue CatalogueQueries::getCategoryFiles(const QString &name, const QJSValue &id) {
    return filesOf(name, QStringLiteral("product_category_has_file"), QStringLiteral("product_category_id"), id);
}

QJSValue CatalogueQueries::getProductFiles(const QString &name, const QJSValue &id) {
    return filesOf(name, QStringLiteral("product_has_file"), QStringLiteral("product_id"), id);
}

// Picks a banner at random on each call. Gives null when there is none or the read fails; a banner
// without a file still gives an object, with null in both members.
QJSValue CatalogueQueries::getBanner(const QString &name) {
    const ReadTable table = run(
        name,
        QStringLiteral(
            "SELECT uri FROM banner LEFT JOIN files ON files.file_id = banner.bg_file_id ORDER BY RANDOM() LIMIT 1"));
    if (!table.ok || table.rows.isEmpty()) {
        return QJSValue(QJSValue::NullValue);
    }
    QJSValue banner = engine()->newObject();
    const QJSValue uri = fromCell(engine(), table.rows.first().at(0));
    banner.setProperty(QStringLiteral("url"), uri);
    banner.setProperty(QStringLiteral("file"), uri);
    return banner;
}

// Reads a product's specifications by group, on request only those flagged as main. A
// specification without a group is excluded by the statement, one whose group is not published by
// the grouping.
QJSValue CatalogueQueries::getSpec(const QString &name, const QJSValue &productId, bool isMain) {
    const QString sql = QStringLiteral(
                            "SELECT * FROM object_has_spec LEFT JOIN spec ON spec.spec_id = object_has_spec.spec_id"
                            " WHERE object_has_spec.object_id = ? AND spec.spec_group_id IS NOT NULL") +
                        (isMain ? QStringLiteral(" AND spec.is_main = 1") : QString()) +
                        QStringLiteral(" ORDER BY object_has_spec.sort_order ASC");
    const ReadTable rows = run(name, sql, {idValue(productId)});
    if (!rows.ok) {
        return engine()->newArray();
    }
    return groupedRows(rows, QStringLiteral("spec_group_id"), specGroups(name), QStringLiteral("spec_group_id"));
}

// Gives the filter values of a category by specification group. The first call parses, sorts and
// groups them, and if everything was readable stores the list; later calls get a copy of the first
// answer made by the engine. A list that is not stored is built anew for each call.
QJSValue CatalogueQueries::getSpecProdGroup(const QString &name, const QJSValue &categoryId) {
    QJSEngine *js = engine();
    const QString key = categoryId.toString();
    Kept &tables = kept(name);
    std::shared_ptr<SpecList> list = tables.specLists.value(key);
    if (!list) {
        auto read = std::make_shared<SpecList>();
        read->rows =
            run(name, QStringLiteral("SELECT * FROM spec_values WHERE product_category_id = ?"), {idValue(categoryId)});
        // Kept only when every row reads whole into values that are no objects.
        bool complete = read->rows.ok && !name.isEmpty();
        const int valuesAt = read->rows.column(QStringLiteral("values"));
        const int specAt = read->rows.column(QStringLiteral("spec_id"));
        QJSValue parse = js->globalObject().property(QStringLiteral("JSON")).property(QStringLiteral("parse"));
        QVector<QVector<QJSValue>> values;
        int rowsTaken = 0;
        for (; rowsTaken < read->rows.rows.size(); ++rowsTaken) {
            const QVector<QVariant> &row = read->rows.rows.at(rowsTaken);
            // JSON.parse of the engine itself; an exception comes back as an error value, not as a
            // C++ exception.
            const QJSValue parsed = parse.call({valuesAt < 0 ? QJSValue() : fromCell(js, row.at(valuesAt))});
            if (parsed.isError()) {
                qCritical().noquote() << QStringLiteral(
                                             "Cannot read the filter values of specification %1 in category %2: %3")
                                             .arg(specAt < 0 ? QStringLiteral("undefined") : keyOf(row.at(specAt)), key,
                                                  parsed.property(QStringLiteral("message")).toString());
                complete = false;
                // The rows after an unreadable one are not looked at. The answer holds those
                // before it, and since the list is then not stored, the next call reads again and
                // logs again.
                break;
            }
            QVector<QJSValue> members;
            if (parsed.isArray() || (parsed.isObject() && !parsed.isNull())) {
                // The values may be a list or an object, of which the member values are taken; a
                // single plain value gives an empty list.
                if (parsed.isArray()) {
                    const int length = parsed.property(QStringLiteral("length")).toInt();
                    for (int i = 0; i < length; ++i) {
                        members << parsed.property(quint32(i));
                    }
                } else {
                    QJSValueIterator it(parsed);
                    while (it.hasNext()) {
                        it.next();
                        members << it.value();
                    }
                }
            }
            // The copier duplicates the list of values but not what is inside them. A nested
            // object would be shared between answers, and a change by one screen would show in
            // another, so such a list is not stored.
            for (const QJSValue &member : members) {
                if (member.isObject()) {
                    complete = false;
                }
            }
            values << naturalSort(members);
        }
        // Brings rows and values to the same length; the blocks below use a row number as index
        // into both.
        read->rows.rows.resize(rowsTaken);
        ReadTable taken = read->rows;
        for (const SortedGroup &group :
             groupRows(taken, QStringLiteral("spec_group_id"), specGroups(name), QStringLiteral("spec_group_id"))) {
            SpecList::Block block{group.groupRow, {}};
            for (int row : group.rows) {
                block.items.append({row, values.at(row)});
            }
            read->blocks.append(block);
        }
        list = read;
        if (complete) {
            tables.specLists.insert(key, list);
        }
    }
    // Undefined until a stored list has been answered once.
    if (!list->kept.isUndefined()) {
        if (m_specListCopier.isUndefined()) {
            m_specListCopier = js->evaluate(QString::fromLatin1(kSpecListCopier));
        }
        return m_specListCopier.call({list->kept});
    }
    const ReadTable &groups = specGroups(name);
    QJSValue result = js->newArray();
    quint32 at = 0;
    for (const SpecList::Block &block : list->blocks) {
        QJSValue items = js->newArray();
        quint32 itemAt = 0;
        for (const auto &item : block.items) {
            QJSValue object = rowObject(list->rows, item.first);
            QJSValue json = js->newArray(uint(item.second.size()));
            for (int i = 0; i < item.second.size(); ++i) {
                json.setProperty(quint32(i), item.second.at(i));
            }
            object.setProperty(QStringLiteral("json"), json);
            items.setProperty(itemAt++, object);
        }
        QJSValue entry = js->newObject();
        entry.setProperty(QStringLiteral("group"), rowObject(groups, block.groupRow));
        entry.setProperty(QStringLiteral("items"), items);
        result.setProperty(at++, entry);
    }
    // True only for a list stored under this key; an incomplete one is handed out without being
    // remembered.
    if (tables.specLists.value(key) == list) {
        // kept: later answers are copies of this one, made by the engine
        if (m_specListCopier.isUndefined()) {
            m_specListCopier = js->evaluate(QString::fromLatin1(kSpecListCopier));
        }
        // The copy is what stays and the original goes out, so changes the script makes to its
        // answer do not reach later ones.
        list->kept = m_specListCopier.call({result});
    }
    return result;
}

// SUM over no rows is null, which gives 0 here, as does a failed read. The double can hold totals
// beyond the 32-bit range.
double CatalogueQueries::getFilesSize(const QString &name) {
    const ReadTable table = run(name, QStringLiteral("SELECT SUM(size) AS total FROM files"));
    if (!table.ok || table.rows.isEmpty() || !isTruthy(table.rows.first().at(0))) {
        return 0;
    }
    return numberOf(table.rows.first().at(0));
}

// Three answers to tell apart: undefined if the info table cannot be read or has no date column,
// an empty text if it has no rows or no catalogue is named, otherwise the date of its first row.
QJSValue CatalogueQueries::getDbVersion(const QString &name) {
    const ReadTable table = run(name, QStringLiteral("select * from info;"));
    if (!table.ok) {
        return QJSValue();
    }
    if (table.rows.isEmpty()) {
        return QJSValue(QString());
    }
    const int date = table.column(QStringLiteral("date"));
    return date < 0 ? QJSValue() : fromCell(engine(), table.rows.first().at(date));
}
