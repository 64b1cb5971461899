/*
 * Compares the flat list of CategoryTreeModel with the nested script nodes that CatalogueQueries
 * gives for the same question, by turning both into lines of text. fillTree() feeds the model and
 * getAll() gives the nodes, so one way of reading the catalogue checks the other, while tests with
 * written-out rows pin the actual content. Other tests drive the model alone: unfolding and
 * folding, hand-made nodes, title characters and missing catalogues. Each test function and data
 * row starts with the tiny catalogue installed and a new query service.
 */
#include "catalogue/cataloguequeries.h"
#include "catalogue/categorytreemodel.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QApplication>
#include <QTest>

namespace {

const char kName[] = "0database01.03.2016";

QString name() {
    return QString::fromLatin1(kName);
}

// A row of the model as one text: id, title, level, indent, and the flags (children, product
// group, unfolded) as 0/1.
QString rowText(const CategoryTreeModel &model, int row) {
    const QModelIndex at = model.index(row);
    const auto flag = [&](int role) {
        return model.data(at, role).toBool() ? QStringLiteral("1") : QStringLiteral("0");
    };
    return QStringList{model.data(at, CategoryTreeModel::CategoryIdRole).toString(),
                       model.data(at, CategoryTreeModel::TitleRole).toString(),
                       model.data(at, CategoryTreeModel::LvlRole).toString(),
                       model.data(at, CategoryTreeModel::IndentRole).toString(),
                       flag(CategoryTreeModel::HasChildrenRole),
                       flag(CategoryTreeModel::IsProdGroupRole),
                       flag(CategoryTreeModel::IsUnfoldedRole)}
        .join(QLatin1Char('|'));
}

// Walks the rows the model exposes at the moment, so nodes hidden below a folded category don't
// appear.
QStringList rowsOf(const CategoryTreeModel &model) {
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        rows << rowText(model, i);
    }
    return rows;
}

QList<int> idsOf(const CategoryTreeModel &model) {
    QList<int> ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids << model.data(model.index(i), CategoryTreeModel::CategoryIdRole).toInt();
    }
    return ids;
}

// The rows a list of the tree's nodes shows: each node, then the nodes below an unfolded one
// (`collapsed` is the query layer's name for it), in the same text as rowText().
void appendShownNodes(const QJSValue &nodes, QStringList &rows) {
    // A node without subItems yields undefined here, whose length converts to 0, so the loop and
    // the recursion simply end.
    const int count = nodes.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue node = nodes.property(quint32(i));
        const QJSValue children = node.property(QStringLiteral("subItems"));
        // A level that is missing or not a number becomes 0. The indent below is worked out from
        // it as 5 * lvl * (lvl + 1): level 0 gives 0, level 1 gives 10 and level 2 gives 30.
        const int lvl = node.property(QStringLiteral("lvl")).toInt();
        const bool unfolded = node.property(QStringLiteral("collapsed")).toBool();
        const QJSValue title = node.property(QStringLiteral("title"));
        // The fields must stay in the order rowText() uses, since the two texts are compared as
        // whole strings. A title that is false in script terms, such as null or 0, becomes empty
        // instead of "null" or "0".
        rows << QStringList{node.property(QStringLiteral("product_category_id")).toString(),
                            title.toBool() ? title.toString() : QString(),
                            QString::number(lvl),
                            QString::number(5 * lvl * (lvl + 1)),
                            children.property(QStringLiteral("length")).toInt() > 0 ? "1" : "0",
                            node.property(QStringLiteral("is_prod_group")).toNumber() == 1 ? "1" : "0",
                            unfolded ? "1" : "0"}
                    .join(QLatin1Char('|'));
        // Children follow their parent directly and before its next sibling, which is the order of
        // the model's rows. Below a folded node nothing is added, even if nodes deeper down are
        // marked unfolded.
        if (unfolded) {
            appendShownNodes(children, rows);
        }
    }
}

QStringList shownRows(const QJSValue &nodes) {
    QStringList rows;
    appendShownNodes(nodes, rows);
    return rows;
}

// Every character of the catalogue's category titles (the root's aside), once each.
QSet<QChar> titleCharactersOfCatalogue() {
    QSet<QChar> characters;
    {
        // This reads the file through its own connection, so the expected characters don't depend
        // on the query layer under test. The scope ends the query and the handle before the
        // connection is removed by name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("titles"));
        db.setDatabaseName(OfflineStorage::databaseFileOf(name()));
        db.open();
        QSqlQuery query(QStringLiteral("SELECT title FROM product_category WHERE product_category_id <> 1"), db);
        while (query.next()) {
            // Characters are taken as UTF-16 units, the same units the model's QString is split
            // into when the sets are compared.
            for (const QChar c : query.value(0).toString()) {
                characters.insert(c);
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("titles"));
    return characters;
}

}  // namespace

class TestCategoryTreeModel : public QObject {
    Q_OBJECT

    QJSEngine m_engine;
    // Set again by init() before each test function and data row. The pointer doesn't own the
    // service; the engine does, so nothing here may delete it.
    CatalogueQueries *m_queries = nullptr;

    // The tree as the main page asks for it: search, brand, sphere, function, unfolded.
    void fill(CategoryTreeModel &model, const QString &search = {}, int brand = 0, const QString &sphere = {},
              const QString &func = {}, bool open = false) {
        // The filters go over as QJSValue, the type a script call would bring. By default they are
        // an empty string and 0, which narrow nothing, so fill(model) asks for the whole folded
        // tree.
        m_queries->fillTree(name(), &model, QJSValue(search), QJSValue(brand), QJSValue(sphere), QJSValue(func), open);
    }
    QJSValue nodes(const QString &search = {}, int brand = 0, const QString &sphere = {}, const QString &func = {},
                   bool open = false) {
        // Must pass the same arguments as fill() in the same order, or the comparison of model and
        // nodes would be between two different questions.
        return m_queries->getAll(name(), QJSValue(search), QJSValue(brand), QJSValue(sphere), QJSValue(func), open);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), name()));
        // a fresh service, owned by the engine as the program's QML engine owns its singleton
        m_queries = new CatalogueQueries;
        m_engine.newQObject(m_queries);
    }

    // The rows of the main page are those of the tree the query layer gives for the same
    // question, on both catalogues, folded, unfolded and narrowed every way the filter narrows it.
    void rowsAreThoseOfTheTree_data() {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("brand");
        QTest::addColumn<QString>("sphere");
        QTest::addColumn<QString>("func");
        QTest::addColumn<bool>("open");
        const QString tiny = TestEnvironment::tinyCatalogue();
        const QString demo = TestEnvironment::demoCatalogue();
        QTest::newRow("tiny, the whole tree folded") << tiny << "" << 0 << ""
                                                     << "" << false;
        QTest::newRow("tiny, the whole tree unfolded") << tiny << "" << 0 << ""
                                                       << "" << true;
        QTest::newRow("tiny, a word") << tiny << "выключатели" << 0 << ""
                                      << "" << true;
        QTest::newRow("tiny, transliterated") << tiny << "vyklyuchateli" << 0 << ""
                                              << "" << true;
        QTest::newRow("tiny, a brand") << tiny << "" << 3 << ""
                                       << "" << true;
        QTest::newRow("tiny, two words and a brand") << tiny << "автоматические ВА" << 3 << ""
                                                     << "" << true;
        // Both sides have to be empty here: no rows in the model and a tree of length 0.
        QTest::newRow("tiny, nothing found") << tiny << "несуществующая" << 0 << ""
                                             << "" << true;
        QTest::newRow("demo, the whole tree folded") << demo << "" << 0 << ""
                                                     << "" << false;
        QTest::newRow("demo, the whole tree unfolded") << demo << "" << 0 << ""
                                                       << "" << true;
        QTest::newRow("demo, a word") << demo << "автомат" << 0 << ""
                                      << "" << true;
        QTest::newRow("demo, a sphere") << demo << "" << 0 << "Жилые здания"
                                        << "" << true;
        QTest::newRow("demo, a function and a word") << demo << "выкл" << 0 << ""
                                                     << "Защита от перегрузки" << true;
        QTest::newRow("demo, an unknown sphere") << demo << "" << 0 << "Нет такой"
                                                 << "" << true;
    }

    void rowsAreThoseOfTheTree() {
        QFETCH(QString, catalogue);
        QFETCH(QString, search);
        QFETCH(int, brand);
        QFETCH(QString, sphere);
        QFETCH(QString, func);
        QFETCH(bool, open);
        // Replaces the tiny catalogue that init() has just installed under the same name, so the
        // demo rows really read the other file.
        QVERIFY(installCatalogueFile(catalogue, name()));
        CategoryTreeModel model;
        // The tester checks the model's consistency on each signal it emits and reports a breach
        // as a test failure. It is declared after the model so that it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(model, search, brand, sphere, func, open);
        const QJSValue tree = nodes(search, brand, sphere, func, open);
        QCOMPARE(rowsOf(model), shownRows(tree));
        // length() counts the top-level nodes only, while count() and rowCount() count the rows
        // shown. With the tiny tree unfolded these numbers differ, so they can't stand in for each
        // other.
        QCOMPARE(model.length(), tree.property(QStringLiteral("length")).toInt());
        QCOMPARE(model.count(), model.rowCount());
    }

    // What the tiny catalogue's main page shows, row by row.
    void rowsOfTheTinyCatalogue_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("brand");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("rows");
        // Each expected row follows rowText(): "10|Модульное оборудование|0|0|1|0|0" is category
        // 10 at level 0 with indent 0, having children, not a product group, and folded.
        QTest::newRow("whole tree") << "" << 0 << false
                                    << QStringList{"10|Модульное оборудование|0|0|1|0|0",
                                                   "20|Электроустановочные изделия|0|0|1|0|0",
                                                   "30|Корпуса и кабеленесущие системы|0|0|1|0|0",
                                                   "40|Светотехника|0|0|1|0|0"};
        // a match keeps its ancestors, not its other descendants
        QTest::newRow("brand 3") << "" << 3 << true
                                 << QStringList{"10|Модульное оборудование|0|0|1|0|1",
                                                "11|Автоматические выключатели|1|10|1|0|1",
                                                "112|Автоматические выключатели ВА-201 \"Профи\"|2|30|0|1|1",
                                                "20|Электроустановочные изделия|0|0|1|0|1",
                                                "21|Розетки и выключатели|1|10|1|0|1",
                                                "211|Розетки серии \"Мира\"|2|30|0|1|1",
                                                "212|Рамки O'Line|2|30|0|1|1"};
        // The apostrophe is part of the search word, so this row also shows that a quote reaches
        // the search as plain text. The match is category 212, and 20 and 21 come along only as
        // its ancestors.
        QTest::newRow("a product group's word")
            << "O'Line" << 0 << true
            << QStringList{"20|Электроустановочные изделия|0|0|1|0|1", "21|Розетки и выключатели|1|10|1|0|1",
                           "212|Рамки O'Line|2|30|0|1|1"};
        QTest::newRow("nothing") << "несуществующая" << 0 << true << QStringList{};
    }

    void rowsOfTheTinyCatalogue() {
        QFETCH(QString, search);
        QFETCH(int, brand);
        QFETCH(bool, open);
        QFETCH(QStringList, rows);
        CategoryTreeModel model;
        fill(model, search, brand, {}, {}, open);
        // Rows are compared as a whole list, so a wrong order, an extra sibling or a missing
        // ancestor fails as surely as a wrong title.
        QCOMPARE(rowsOf(model), rows);
    }

    // Unfolding puts a category's sub-list below it as it was last left; folding takes the whole
    // sub-tree away; a category without children only turns its arrow.
    void unfoldAndFold() {
        CategoryTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(model);
        // The spies are made after the first fill, so they record only what the toggles below
        // cause.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy counted(&model, &CategoryTreeModel::countChanged);
        QVERIFY(inserted.isValid() && removed.isValid() && counted.isValid());

        model.toggle(0);
        QCOMPARE(idsOf(model), (QList<int>{10, 11, 12, 20, 30, 40}));
        // rowsInserted carries parent, first and last; mid(1) drops the parent. Categories 11 and
        // 12 go in below row 0, which gives rows 1 to 2.
        QCOMPARE(inserted.takeFirst().mid(1), (QVariantList{1, 2}));
        QCOMPARE(model.data(model.index(0), CategoryTreeModel::IsUnfoldedRole).toBool(), true);
        model.toggle(1);
        QCOMPARE(idsOf(model), (QList<int>{10, 11, 111, 112, 12, 20, 30, 40}));
        model.toggle(0);
        QCOMPARE(idsOf(model), (QList<int>{10, 20, 30, 40}));
        // Folding row 0 removes 11, 111, 112 and 12 as one range, rows 1 to 4, rather than one
        // signal for each level.
        QCOMPARE(removed.takeFirst().mid(1), (QVariantList{1, 4}));
        QCOMPARE(model.data(model.index(0), CategoryTreeModel::IsUnfoldedRole).toBool(), false);
        model.toggle(0);
        // Category 11 was unfolded when its parent was folded, and the model kept that state, so
        // 111 and 112 return together with it.
        QCOMPARE(idsOf(model), (QList<int>{10, 11, 111, 112, 12, 20, 30, 40}));
        // One countChanged for each of the four toggles so far, the refolding included.
        QCOMPARE(counted.count(), 4);

        // a product group: the flag turns, no rows come or go
        inserted.clear();
        model.toggle(2);
        QCOMPARE(model.data(model.index(2), CategoryTreeModel::IsUnfoldedRole).toBool(), true);
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(inserted.count(), 0);

        // the last row, and rows outside the list
        model.toggle(7);
        // Row 7 is category 40, the last in the list, so its children 41 and 42 are appended at
        // the very end as rows 8 and 9.
        QCOMPARE(idsOf(model), (QList<int>{10, 11, 111, 112, 12, 20, 30, 40, 41, 42}));
        // Row 9 is category 42, which has no children; turning its arrow must not disturb the
        // folding of its parent in the next step.
        model.toggle(9);
        model.toggle(7);
        QCOMPARE(idsOf(model), (QList<int>{10, 11, 111, 112, 12, 20, 30, 40}));
        model.toggle(7);
        // With ten rows the valid range is 0 to 9. A toggle just before or just past it is
        // ignored, and the count stays 10.
        model.toggle(-1);
        model.toggle(10);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.categoryIdAt(8).toInt(), 41);
        // An index past the end gives an invalid QVariant, which a caller can tell apart from an
        // id of 0.
        QVERIFY(!model.categoryIdAt(10).isValid());

        // a tree filled again comes as the service gives it
        fill(model);
        // The unfolded state of category 40 belongs to the old tree and is dropped on refilling.
        QCOMPARE(idsOf(model), (QList<int>{10, 20, 30, 40}));
    }

    // Script nodes handed over are shown by the rules the screen read them with: no title is an
    // empty one, a level is a number, a flag is what the script makes of it.
    void takesScriptNodes() {
        CategoryTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The nodes mix types on purpose. Level "1" becomes 1 with indent 10, level "x" and a
        // missing level become 0, and is_prod_group "1" counts as 1. The title 0 turns empty like
        // null, collapsed: 1 counts as unfolded, and 9006 stays hidden because 9005 is folded.
        model.setTree(m_engine.evaluate(QStringLiteral(R"([
            { product_category_id: 9001, title: "Ωмега", lvl: 0, collapsed: true, subItems: [
                { product_category_id: 9002, title: null, lvl: "1", is_prod_group: "1", collapsed: false },
                { product_category_id: 9003, title: 0, lvl: "x", collapsed: 1, subItems: [
                    { product_category_id: 9004, title: "ΣΩ", lvl: 2, is_prod_group: 1, subItems: [] } ] } ] },
            { product_category_id: 9005, title: "Без детей", collapsed: false, subItems: [
                { product_category_id: 9006, title: "Скрыт", lvl: 1 } ] }
        ])")));
        QCOMPARE(rowsOf(model), (QStringList{"9001|Ωмега|0|0|1|0|1", "9002||1|10|0|1|0", "9003||0|0|1|0|1",
                                             "9004|ΣΩ|2|30|0|1|0", "9005|Без детей|0|0|1|0|0"}));
        // Five rows are shown, but only 9001 and 9005 are at the top level.
        QCOMPARE(model.length(), 2);
        // An undefined value in place of an array clears the model.
        model.setTree(QJSValue());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.length(), 0);
    }

    // A catalogue file replaced under the same name, or changed in place, is read again.
    void fileReplacedUnderTheSameName_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("another catalogue in its place") << true;
        QTest::newRow("a title changed in place") << false;
    }

    void fileReplacedUnderTheSameName() {
        QFETCH(bool, replace);
        CategoryTreeModel model;
        fill(model);
        QCOMPARE(model.rowCount(), 4);
        const QStringList before = rowsOf(model);
        if (replace) {
            QVERIFY(installCatalogueFile(TestEnvironment::demoCatalogue(), name()));
        } else {
            QVERIFY(changeCatalogueFile(name(),
                                        "UPDATE product_category SET title = 'Новое' WHERE product_category_id = 20"));
        }
        fill(model);
        // Without this check the comparison below could pass with both sides still giving the old
        // content.
        QVERIFY(rowsOf(model) != before);
        // nodes() asks the same service that filled the model before the change, so both ways of
        // reading have to notice the new file.
        QCOMPARE(rowsOf(model), shownRows(nodes()));
        if (!replace) {
            QCOMPARE(rowText(model, 1), QStringLiteral("20|Новое|0|0|1|0|0"));
        }
    }

    // The whole tree handed over folded brings every character of the catalogue's titles, once
    // each (folded sub-lists included); a filtered tree, unfolded, leaves them as they were.
    void titleCharacters() {
        CategoryTreeModel model;
        QSignalSpy changed(&model, &CategoryTreeModel::titleCharactersChanged);
        fill(model);
        const QString characters = model.titleCharacters();
        // Comparing sets ignores order and repeats; the size check that follows is what rules out
        // a character listed twice.
        QCOMPARE(QSet<QChar>(characters.cbegin(), characters.cend()), titleCharactersOfCatalogue());
        QCOMPARE(characters.size(), titleCharactersOfCatalogue().size());
        QCOMPARE(changed.count(), 1);
        fill(model, QStringLiteral("Рамки"), 0, {}, {}, true);
        QCOMPARE(model.titleCharacters(), characters);
        fill(model);
        // The third fill brings the same characters again, so no further signal is sent; the one
        // counted belongs to the first fill.
        QCOMPARE(changed.count(), 1);
    }

    // No catalogue (nothing installed yet) and a catalogue without its file give an empty tree.
    void noCatalogue() {
        CategoryTreeModel model;
        fill(model);
        QVERIFY(model.rowCount() > 0);
        // The filters are undefined here instead of empty strings and 0, and the call has to
        // accept that too.
        m_queries->fillTree(QString(), &model, {}, {}, {}, {}, false);
        QCOMPARE(model.rowCount(), 0);
        // Filled again so that the next check sees a model being emptied, not one that was empty
        // already.
        fill(model);
        m_queries->fillTree(QStringLiteral("never installed"), &model, {}, {}, {}, {}, false);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.length(), 0);
    }
};

NEVK_TEST_GUI_MAIN(TestCategoryTreeModel)
#include "tst_categorytreemodel.moc"
