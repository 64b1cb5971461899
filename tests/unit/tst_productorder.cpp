// The product tables' order (names and articles in natural order, prices with the products
// without a price last, a second click reversing, equal keys keeping the list's order) and the
// comparison list's rules (at most four, each product once).
#include "choosing/comparisonlist.h"
#include "choosing/naturalorder.h"
#include "choosing/productsortmodel.h"
#include "testinstallation.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Starts above Qt::UserRole to stay clear of Qt's own roles. The value after Price is taken as
// well: resultGroupsAreSortedApart uses Price + 1, so a role added at the end would collide with
// it.
enum Role { Title = Qt::UserRole + 1, Article, Price };

// Rows as (article, title, price); an invalid price is an empty cell.
QStandardItemModel *makeList(QObject *parent) {
    struct Row {
        int article;
        const char *title;
        QVariant price;
    };
    // The order of the rows is part of the test data, since ties are expected to fall back to it:
    // 1010, 202, 33, 4004, 55, 6.
    const QList<Row> rows{
        {1010, "Автомат 10А", 15000}, {202, "Автомат 2А", QVariant()},  // no price
        {33, "автомат 16А", 0},                                         // price 0 reads as none
        {4004, "Автомат 10А", 12000},                                   // same name as the first
        {55, "Бокс", 15000},                                            // same price as the first
        {6, "Автомат 2А", 9000},
    };
    auto *model = new QStandardItemModel(parent);
    // These names are the keys passed to sortBy, so renaming one here means changing the clicks in
    // the tests too.
    model->setItemRoleNames({{Title, "title"}, {Article, "product_id"}, {Price, "price_value"}});
    for (const Row &row : rows) {
        auto *item = new QStandardItem;
        item->setData(row.title, Title);
        item->setData(row.article, Article);
        item->setData(row.price, Price);
        // appendRow takes ownership of the item, and the model itself belongs to parent, so
        // neither is deleted by hand.
        model->appendRow(item);
    }
    return model;
}

// Reads the rows through the general model interface, so it reports the order a view would see in
// the sorted model.
QList<int> articles(const QAbstractItemModel &model) {
    QList<int> list;
    for (int i = 0; i < model.rowCount(); ++i) {
        list << model.data(model.index(i, 0), Article).toInt();
    }
    return list;
}

}  // namespace

// The slots share no state: each builds its own list and sort model, so they can be changed or
// reordered independently.
class ProductOrderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naturalOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("2 before 10") << "2"
                                     << "10" << -1;
        QTest::newRow("10 before 10A") << "10"
                                       << "10A" << -1;
        // When a digit run meets a letter at the same position, the number goes first, so "10A"
        // precedes "A1".
        QTest::newRow("number before text") << "10A"
                                            << "A1" << -1;
        QTest::newRow("leading zeros") << "007"
                                       << "7" << 0;
        // The runs are compared in turn: the text and 47 are equal, then 2 is less than 16.
        QTest::newRow("inside a name") << "ВА-47 2А"
                                       << "ВА-47 16А" << -1;
        QTest::newRow("case does not decide") << "автомат"
                                              << "Автомат" << 0;
        // Twenty nines against a one with twenty zeros. Neither fits in 64 bits, so converting the
        // runs to integers would overflow, while 20 digits against 21 still gives the right order.
        QTest::newRow("longer run than a 64-bit number") << "99999999999999999999"
                                                         << "100000000000000000000" << -1;
        QTest::newRow("prefix first") << "Бокс"
                                      << "Бокс 2" << -1;
        QTest::newRow("empty first") << ""
                                     << "0" << -1;
    }
    // compare must return exactly -1, 0 or 1, as the result is checked for equality, and swapping
    // the arguments must flip the sign.
    void naturalOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(NaturalOrder::compare(a, b), order);
        QCOMPARE(NaturalOrder::compare(b, a), -order);
        // The sort keys the tables make for many rows order the same way.
        const int keyOrder = NaturalOrder::sortKey(a).compare(NaturalOrder::sortKey(b));
        // Reduced to its sign, because a string comparison may return any positive or negative
        // number.
        QCOMPARE(keyOrder < 0 ? -1 : (keyOrder > 0 ? 1 : 0), order);
    }

    void sorting_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("list order until a click") << QStringList{} << QList<int>{1010, 202, 33, 4004, 55, 6};
        // Equal names keep the list's order, in both directions.
        QTest::newRow("name") << QStringList{"title"} << QList<int>{202, 6, 1010, 4004, 33, 55};
        // Not the previous row read backwards, which would put 4004 before 1010 and 6 before 202.
        // Just the comparison is reversed; rows with equal names stay in list order.
        QTest::newRow("name reversed") << QStringList{"title", "title"} << QList<int>{55, 33, 1010, 4004, 202, 6};
        // As text, 1010 would come before 202 and 6 would be last.
        QTest::newRow("article, as numbers") << QStringList{"product_id"} << QList<int>{6, 33, 55, 202, 1010, 4004};
        QTest::newRow("article reversed")
            << QStringList{"product_id", "product_id"} << QList<int>{4004, 1010, 202, 55, 33, 6};
        // The prices run 9000, 12000, 15000, 15000. Then come 202 with no price and 33 with price
        // 0, both counted as missing and kept in list order.
        QTest::newRow("price, missing last") << QStringList{"price_value"} << QList<int>{6, 4004, 1010, 55, 202, 33};
        QTest::newRow("price reversed, missing still last")
            << QStringList{"price_value", "price_value"} << QList<int>{1010, 55, 4004, 6, 202, 33};
        // The direction belongs to the chosen column: after a descending price, the first click on
        // the article starts ascending.
        QTest::newRow("another column starts ascending")
            << QStringList{"price_value", "price_value", "product_id"} << QList<int>{6, 33, 55, 202, 1010, 4004};
        QTest::newRow("third click ascends again")
            << QStringList{"product_id", "product_id", "product_id"} << QList<int>{6, 33, 55, 202, 1010, 4004};
    }
    void sorting() {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, order);
        // Declared before the sort model so that it is destroyed after it; the source list owned
        // here thus outlives the model reading it.
        QObject owner;
        ProductSortModel sorted;
        sorted.setSource(makeList(&owner));
        for (const QString &key : clicks) {
            sorted.sortBy(key);
        }
        QCOMPARE(articles(sorted), order);
    }

    // The filter refills the list while a column is chosen: the new rows come in sorted.
    void refilledListStaysSorted() {
        QObject owner;
        QStandardItemModel *list = makeList(&owner);
        ProductSortModel sorted;
        sorted.setSource(list);
        sorted.sortBy("price_value");
        sorted.sortBy("price_value");
        // Removes 1010, 202 and 33. With 7 added at 99000, the descending prices are 99000, 15000,
        // 12000 and 9000, giving 7, 55, 4004, 6.
        list->removeRows(0, 3);
        auto *item = new QStandardItem;
        item->setData("Новый", Title);
        item->setData(7, Article);
        item->setData(99000, Price);
        list->appendRow(item);
        QCOMPARE(articles(sorted), (QList<int>{7, 55, 4004, 6}));
        // Created after the two clicks, so it counts the signal from reset alone. reset clears the
        // key and brings back the source order, with the appended row last.
        QSignalSpy spy(&sorted, &ProductSortModel::orderChanged);
        sorted.reset();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(sorted.sortKey(), QString());
        QCOMPARE(articles(sorted), (QList<int>{4004, 55, 6, 7}));
    }

    // The search's rows and the suggestions after them are each sorted, the groups kept apart.
    void resultGroupsAreSortedApart() {
        QObject owner;
        QStandardItemModel *list = makeList(&owner);
        // setItemRoleNames replaces the whole table, so the existing names are copied and
        // extended; otherwise sortBy would lose "product_id".
        QHash<int, QByteArray> roles = list->roleNames();
        roles.insert(Price + 1, "resultGroup");
        list->setItemRoleNames(roles);
        const QStringList groups{"found", "found", "found", "more", "more", "more"};
        for (int row = 0; row < list->rowCount(); ++row) {
            list->item(row)->setData(groups.at(row), Price + 1);
        }
        ProductSortModel sorted;
        sorted.setSource(list);
        sorted.sortBy("product_id");
        QCOMPARE(articles(sorted), (QList<int>{33, 202, 1010, 6, 55, 4004}));
        // The second click reverses the order inside the groups but not the groups themselves:
        // "found" still precedes "more".
        sorted.sortBy("product_id");
        QCOMPARE(articles(sorted), (QList<int>{1010, 202, 33, 4004, 55, 6}));
    }

    void comparisonHoldsFourAtMost() {
        ComparisonList list;
        QSignalSpy changed(&list, &ComparisonList::changed);
        QSignalSpy refused(&list, &ComparisonList::refused);
        QVERIFY(list.add(11));
        QVERIFY(list.add("12"));  // ids as text are the same products
        QVERIFY(list.add(QVariant(qint64(13))));
        // Returns true although nothing is added, so the result means that the product is in the
        // list, not that the list changed.
        QVERIFY(list.add(11));  // already chosen: kept once
        QCOMPARE(list.count(), 3);
        QVERIFY(list.contains("11"));
        QVERIFY(list.toggle(14));
        QVERIFY(list.full());
        // With four chosen, a fifth is turned down: toggle returns false, refused is emitted and
        // the list stays as it was.
        QVERIFY(!list.toggle(15));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(list.ids(), (QVariantList{11, 12, 13, 14}));
        // Toggling a chosen product removes it and also returns true. The freed place is then
        // filled at the end of the list, not where 12 stood.
        QVERIFY(list.toggle(12));
        QCOMPARE(list.ids(), (QVariantList{11, 13, 14}));
        QVERIFY(list.add(15));
        QCOMPARE(list.ids(), (QVariantList{11, 13, 14, 15}));
        // Six real changes: 11, 12, 13 and 14 added, 12 removed, 15 added. The repeated 11 and the
        // refused 15 emit nothing.
        QCOMPARE(changed.count(), 6);
        QVERIFY(!list.add("not a number"));
        list.clear();
        QCOMPARE(list.count(), 0);
    }
};

NEVK_TEST_MAIN(ProductOrderTest)
#include "tst_productorder.moc"
