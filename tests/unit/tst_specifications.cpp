// A saved specification reopened on a newer catalogue: changed prices, titles and units are
// marked, articles the catalogue no longer has are kept apart and saved again, nothing is
// repriced until the new prices are accepted; the current specification gets the same marks when
// a newer catalogue is installed; what it is stays across restarts; and a cleared basket comes
// back with the specification that was open.
#include "app/paths.h"
#include "basket/basketrow.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"
#include "testinstallation.h"
#include "workspace/specifications.h"
#include "workspace/specificationstore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Follows specifications through saving, reopening on an edited catalogue, clearing and restoring.
// Rows go into saveAs() as variant maps and come back from open() or restoreCleared() as JSON
// text, which basketRows() turns into the same kind of map, ready for isModified() or saveOpen().
// changeCatalogue() edits the installed database to play the newer catalogue. Because init()
// deletes the store and installs a fresh catalogue before each test, the tests don't depend on
// their order.
QVariantMap basketRow(qint64 id, qint64 quantity, const QString &title, const QVariant &price) {
    return {{"product_id", id},     {"quantity", quantity}, {"title", title},      {"measure", QStringLiteral("шт")},
            {"price_value", price}, {"weight", 0.1},        {"volume", QVariant()}};
}

// The basket as the tiny catalogue would have put it there.
QVariantList savedBasket() {
    // These values must agree with the tiny catalogue. Any difference would show up as an extra
    // change where reopenedOnANewerCatalogue() expects exactly two.
    return {basketRow(123456, 2, QStringLiteral("Выключатель автоматический ВА-101 1P C16"), 38900),
            basketRow(123457, 1, QStringLiteral("Выключатель автоматический ВА-101 1P C25"), 41200),
            basketRow(2345, 5, QStringLiteral("Вспомогательный контакт ВА-201 \"Профи\""), 24000),
            basketRow(99999, 10, QStringLiteral("Лампа светодиодная А60 10 Вт"), 12900)};
}

void changeCatalogue(const QStringList &statements) {
    {
        // The connection lives in the inner scope so that no copy of it or query on it is left
        // when removeDatabase() is called; Qt warns if one is.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(OfflineStorage::currentCatalogueFile());
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY(q.exec(sql));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
}

// The basket's rows after an opened or compared specification has put its own in place, as the
// screens read them.
QVariantList basketRows(const QVariantMap &) {
    QVector<BasketRow> table;
    QString error;
    if (!readBasketRows(table, &error)) {
        qWarning().noquote() << "basket not read:" << error;
    }
    QVariantList rows;
    for (const BasketRow &r : table) {
        rows.append(QVariantMap{{"product_id", qint64(r.productId)},
                                {"quantity", qint64(r.quantity)},
                                {"title", r.title},
                                {"measure", r.measure},
                                {"price_value", r.price ? QVariant(qint64(*r.price)) : QVariant()},
                                {"weight", r.weight ? QVariant(*r.weight) : QVariant()},
                                {"volume", r.volume ? QVariant(*r.volume) : QVariant()}});
    }
    return rows;
}

// A newer catalogue installed under a name of its own: 123456 dearer, 99999 renamed, 2345 withdrawn.
void installNewerCatalogue(const QString &logicalName) {
    QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), logicalName));
    changeCatalogue({"UPDATE product SET price_value = 42000 WHERE product_id = 123456",
                     "UPDATE product SET title = 'Лампа А60 10 Вт' WHERE product_id = 99999",
                     "DELETE FROM product WHERE product_id = 2345", "UPDATE info SET date = '16.12.2026'"});
}

// Keeps the order of the rows, so comparing the result checks their sequence as well as which
// articles are there.
QList<qint64> articles(const QVariantList &rows) {
    QList<qint64> ids;
    for (const QVariant &row : rows) {
        ids.append(row.toMap().value("product_id").toLongLong());
    }
    return ids;
}

}  // namespace

class TestSpecifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QDir().mkpath(databasesDirectory());
        // Tests look at list().first() and at the size of the list, which holds only if no
        // specification is left from an earlier test.
        QFile::remove(SpecificationStore::defaultFile());
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("0database15.12.2026")));
    }

    void reopenedOnANewerCatalogue() {
        Specifications specifications;
        QSignalSpy opened(&specifications, &Specifications::openChanged);
        QVERIFY(opened.isValid());
        const qint64 id = specifications.saveAs(QStringLiteral("Щит 1"), savedBasket(), QStringLiteral("ООО Ток"));
        QVERIFY(id > 0);
        // Saving under a name also makes that specification the open one.
        QCOMPARE(specifications.openId(), id);
        QCOMPARE(specifications.openName(), QStringLiteral("Щит 1"));
        QCOMPARE(specifications.status(), QStringLiteral("Спецификация «Щит 1» сохранена"));
        QVERIFY(!specifications.isModified(savedBasket()));
        // The total is the sum of price times quantity: 77800 + 41200 + 120000 + 129000 = 368000.
        QCOMPARE(specifications.list().first().toMap().value("total").toLongLong(),
                 qint64(38900 * 2 + 41200 + 24000 * 5 + 12900 * 10));

        // One article gets a new price, one a new title and one disappears; 99999 stays as it was
        // and must get no mark. The new info date is checked after the next save.
        changeCatalogue({"UPDATE product SET price_value = 42000 WHERE product_id = 123456",
                         "UPDATE product SET title = 'Выключатель ВА-101 1P C25 (новый)' WHERE product_id = 123457",
                         "DELETE FROM product WHERE product_id = 2345", "UPDATE info SET date = '16.12.2026'"});
        specifications.closeOpen();
        const QVariantMap result = specifications.open(id);
        QVERIFY(result.value("ok").toBool());
        // The price and the title make two changes. The deleted 2345 is counted as missing, not as
        // changed.
        QCOMPARE(result.value("changed").toInt(), 2);
        QCOMPARE(result.value("missing").toInt(), 1);
        // The basket gets the rows as saved, prices included, without the missing article.
        const QVariantList rows = basketRows(result);
        QCOMPARE(articles(rows), (QList<qint64>{123456, 123457, 99999}));
        QCOMPARE(rows.first().toMap().value("price_value").toLongLong(), 38900);

        const QVariantMap marks = specifications.marks();
        // QVariantMap sorts its keys, so this order doesn't depend on the basket's.
        QCOMPARE(marks.keys(), (QStringList{"123456", "123457"}));
        const QVariantMap price = marks.value("123456").toMap();
        QVERIFY(price.value("priceChanged").toBool());
        QCOMPARE(price.value("oldPrice").toLongLong(), 38900);
        QCOMPARE(price.value("newPrice").toLongLong(), 42000);
        const QVariantMap title = marks.value("123457").toMap();
        QVERIFY(!title.value("priceChanged").toBool());
        QCOMPARE(title.value("newTitle").toString(), QStringLiteral("Выключатель ВА-101 1P C25 (новый)"));
        QCOMPARE(articles(specifications.missingRows()), QList<qint64>{2345});
        // The basket has three rows and the saved specification four, yet it counts as unmodified:
        // the missing row is kept apart and isn't taken for a deletion.
        QVERIFY(!specifications.isModified(rows));

        // Saving again keeps the row the catalogue no longer has.
        QVERIFY(specifications.saveOpen(rows));
        SpecificationStore store;
        const auto saved = store.load(id);
        QCOMPARE(saved->rows.size(), 4);
        QCOMPARE(saved->rows.last().productId, qint64(2345));
        QCOMPARE(saved->summary.catalogueDate, QStringLiteral("16.12.2026"));

        // One button takes the catalogue's values; the quantities stay.
        const QVariantList accepted = specifications.acceptNewPrices(rows);
        QCOMPARE(articles(accepted), (QList<qint64>{123456, 123457, 99999}));
        QCOMPARE(accepted.at(0).toMap().value("price_value").toLongLong(), 42000);
        QCOMPARE(accepted.at(0).toMap().value("quantity").toLongLong(), 2);
        QCOMPARE(accepted.at(1).toMap().value("title").toString(), QStringLiteral("Выключатель ВА-101 1P C25 (новый)"));
        QVERIFY(specifications.marks().isEmpty());
        QVERIFY(specifications.isModified(accepted));
    }

    void clearedBasketComesBack() {
        Specifications specifications;
        const qint64 id = specifications.saveAs(QStringLiteral("Щит 2"), savedBasket());
        const qint64 cleared = specifications.keepCleared(savedBasket());
        QVERIFY(cleared > 0);
        QCOMPARE(specifications.openId(), qint64(0));
        QVERIFY(specifications.list().first().toMap().value("name").toString().startsWith("Очищено "));
        QCOMPARE(specifications.keepCleared({}), qint64(0));  // an empty basket leaves nothing to bring back

        const QVariantMap back = specifications.restoreCleared(cleared);
        QVERIFY(back.value("ok").toBool());
        QCOMPARE(articles(basketRows(back)), (QList<qint64>{123456, 123457, 2345, 99999}));
        QCOMPARE(specifications.openId(), id);
        QCOMPARE(specifications.openName(), QStringLiteral("Щит 2"));
        QVERIFY(!specifications.isModified(basketRows(back)));
        // Back in the basket, the rows are not kept a second time.
        for (const QVariant &saved : specifications.list()) {
            QVERIFY2(!saved.toMap().value("cleared").toBool(), qPrintable(saved.toMap().value("name").toString()));
        }
    }

    // The rows out of the totals are part of the specification: a clear keeps them for the undo.
    void clearedRowsOutOfTheCatalogueComeBackToo() {
        Specifications specifications;
        installNewerCatalogue(QStringLiteral("1database16.12.2026"));
        const QVariantMap checked = specifications.checkCatalogue(savedBasket());
        QCOMPARE(checked.value("missing").toInt(), 1);
        const qint64 cleared = specifications.keepCleared(basketRows(checked));
        QVERIFY(cleared > 0);
        QVERIFY(specifications.missingRows().isEmpty());
        const QVariantMap back = specifications.restoreCleared(cleared);
        QCOMPARE(articles(basketRows(back)), (QList<qint64>{123456, 123457, 99999}));
        QCOMPARE(articles(specifications.missingRows()), QList<qint64>{2345});
    }

    // After an install the basket is compared as an opened specification is: the rows the new
    // catalogue no longer has leave it (and its totals), the others are marked where they differ.
    void currentSpecificationFollowsANewCatalogue_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("changedByUser");
        QTest::addColumn<bool>("modifiedAfter");
        QTest::newRow("never saved") << false << false << true;
        QTest::newRow("saved, as saved") << true << false << false;
        QTest::newRow("saved, then changed") << true << true << true;
    }
    void currentSpecificationFollowsANewCatalogue() {
        QFETCH(bool, saved);
        QFETCH(bool, changedByUser);
        QFETCH(bool, modifiedAfter);
        Specifications specifications;
        QVariantList basket = savedBasket();
        if (saved) {
            QVERIFY(specifications.saveAs(QStringLiteral("Щит 4"), basket) > 0);
        }
        if (changedByUser) {
            QVariantMap first = basket.first().toMap();
            first.insert("quantity", 7);
            basket[0] = first;
        }
        QVERIFY(specifications.needsCheck());  // never compared
        const QVariantMap same = specifications.checkCatalogue(basket);
        QVERIFY(!same.value("basketChanged").toBool());
        QVERIFY(specifications.marks().isEmpty());
        QVERIFY(!specifications.needsCheck());
        installNewerCatalogue(QStringLiteral("1database16.12.2026"));
        QVERIFY(specifications.needsCheck());

        const QVariantMap result = specifications.checkCatalogue(basket);
        QVERIFY(result.value("ok").toBool());
        QVERIFY(result.value("basketChanged").toBool());
        const QVariantList rows = basketRows(result);
        QCOMPARE(articles(rows), (QList<qint64>{123456, 123457, 99999}));
        QCOMPARE(rows.first().toMap().value("price_value").toLongLong(), 38900);  // nothing repriced
        QCOMPARE(specifications.marks().keys(), (QStringList{"123456", "99999"}));
        QCOMPARE(specifications.marks().value("123456").toMap().value("newPrice").toLongLong(), 42000);
        QCOMPARE(articles(specifications.missingRows()), QList<qint64>{2345});
        QCOMPARE(specifications.isModified(rows), modifiedAfter);
        QVERIFY(!specifications.needsCheck());
        QVERIFY(specifications.status().startsWith("Спецификация сверена с каталогом от 16.12.2026"));

        // Once more on the same catalogue: nothing moves, the marks stay.
        const QVariantMap again = specifications.checkCatalogue(rows);
        QVERIFY(!again.value("basketChanged").toBool());
        QCOMPARE(specifications.marks().size(), 2);
        QCOMPARE(specifications.missingRows().size(), 1);

        // A later catalogue that has the article again brings the row back, at its old price.
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("2database17.12.2026")));
        const QVariantMap back = specifications.checkCatalogue(rows);
        QVERIFY(back.value("basketChanged").toBool());
        QCOMPARE(articles(basketRows(back)), (QList<qint64>{123456, 123457, 99999, 2345}));
        QVERIFY(specifications.missingRows().isEmpty());
        QVERIFY(specifications.marks().isEmpty());
    }

    // A row whose article left the catalogue since the marks were made is never priced again.
    void acceptingNewPricesLeavesWithdrawnRowsOut() {
        Specifications specifications;
        installNewerCatalogue(QStringLiteral("1database16.12.2026"));
        const QVariantMap checked = specifications.checkCatalogue(savedBasket());
        changeCatalogue({"DELETE FROM product WHERE product_id = 123456"});
        const QVariantList accepted = specifications.acceptNewPrices(basketRows(checked));
        QCOMPARE(articles(accepted), (QList<qint64>{123457, 99999}));
        QCOMPARE(accepted.last().toMap().value("title").toString(), QStringLiteral("Лампа А60 10 Вт"));
        QCOMPARE(articles(specifications.missingRows()), (QList<qint64>{2345, 123456}));
        QVERIFY(specifications.marks().isEmpty());
    }

    // What the current specification is survives a restart: the saved one it came from (with its
    // customer and whether it has changed), its marks and its rows out of the catalogue.
    void currentStateSurvivesARestart() {
        QVariantList rows;
        {
            Specifications before;
            const qint64 id = before.saveAs(QStringLiteral("Щит 5"), savedBasket(), QStringLiteral("ООО Ток"));
            QVERIFY(id > 0);
            installNewerCatalogue(QStringLiteral("1database16.12.2026"));
            rows = basketRows(before.checkCatalogue(savedBasket()));
        }
        Specifications after;
        after.restore();
        QVERIFY(after.openId() > 0);
        QCOMPARE(after.openName(), QStringLiteral("Щит 5"));
        QCOMPARE(after.openCustomer(), QStringLiteral("ООО Ток"));
        QVERIFY(!after.isModified(rows));
        QVERIFY(after.isModified(savedBasket()));
        QCOMPARE(after.marks().keys(), (QStringList{"123456", "99999"}));
        QCOMPARE(after.marks().value("123456").toMap().value("oldPrice").toLongLong(), 38900);
        QCOMPARE(articles(after.missingRows()), QList<qint64>{2345});
        QVERIFY(!after.needsCheck());
        // Saved again after the restart: over the same one, with the row out of the catalogue.
        QVERIFY(after.saveOpen(rows));
        QCOMPARE(after.list().size(), 1);
        QCOMPARE(after.list().first().toMap().value("rows").toInt(), 4);

        // Started on another catalogue than the rows were compared with: they are compared again.
        QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QStringLiteral("2database17.12.2026")));
        Specifications later;
        QVERIFY(later.needsCheck());
        // The saved one deleted meanwhile: the basket is a specification of its own.
        QVERIFY(later.remove(later.openId()));
        Specifications last;
        last.restore();
        QCOMPARE(last.openId(), qint64(0));
        QCOMPARE(last.openName(), QString());
    }

    // The current specification's lines outside the catalogue go with "Сохранить как…" and
    // "Сохранить", come back with the specification opened, count as a change, and are kept with
    // a cleared specification to come back with it.
    void freeLinesGoWithTheSpecification() {
        Specifications specifications;
        QSignalSpy changed(&specifications, &Specifications::freeLinesChanged);
        QVERIFY(changed.isValid());
        QCOMPARE(specifications.addFreeLine(
                     {{"title", "Монтаж щита"}, {"measure", "усл."}, {"quantity", "1"}, {"price", "15 000,50"}}),
                 QString());
        QCOMPARE(specifications.freeLines().first().toMap().value("price_value").toLongLong(), 1500050);
        QCOMPARE(changed.count(), 1);
        const qint64 first = specifications.saveAs(QStringLiteral("С монтажом"), savedBasket());
        QVERIFY(!specifications.isModified(savedBasket()));
        QCOMPARE(specifications.addFreeLine({{"title", "Доставка"}, {"quantity", "2"}, {"price", "2500"}}), QString());
        QCOMPARE(specifications.freeLines().last().toMap().value("measure").toString(), QStringLiteral("шт"));
        QCOMPARE(specifications.freeLines().last().toMap().value("cost").toLongLong(), 500000);
        QVERIFY(specifications.isModified(savedBasket()));
        QVERIFY(specifications.saveOpen(savedBasket()));
        QVERIFY(!specifications.isModified(savedBasket()));

        const qint64 second = specifications.saveAs(QStringLiteral("Без работ"), savedBasket());
        QCOMPARE(specifications.removeFreeLine(0), QString());
        QCOMPARE(specifications.removeFreeLine(0), QString());
        QCOMPARE(specifications.removeFreeLine(0), QStringLiteral("Нет такой строки"));
        QVERIFY(specifications.saveOpen(savedBasket()));

        QVERIFY(specifications.open(first).value("ok").toBool());
        QCOMPARE(specifications.freeLines().size(), 2);
        QVERIFY(specifications.open(second).value("ok").toBool());
        QVERIFY(specifications.freeLines().isEmpty());
        QVERIFY(specifications.open(first).value("ok").toBool());

        const qint64 cleared = specifications.keepCleared(savedBasket());
        QVERIFY(cleared > 0);
        QVERIFY(specifications.freeLines().isEmpty());
        QVERIFY(specifications.restoreCleared(cleared).value("ok").toBool());
        QCOMPARE(specifications.freeLines().size(), 2);
        QCOMPARE(specifications.updateFreeLine(1, {{"title", "Доставка"}, {"quantity", "3"}, {"price", "2500"}}),
                 QString());
        QCOMPARE(specifications.freeLines().at(1).toMap().value("quantity").toLongLong(), 3);
    }

    void freeLineRefused_data() {
        QTest::addColumn<QVariantMap>("line");
        QTest::addColumn<QString>("problem");
        const QVariantMap good{{"title", "Монтаж"}, {"measure", "ч"}, {"quantity", "2"}, {"price", "1500"}};
        auto with = [&](const char *key, const QVariant &value) {
            QVariantMap line = good;
            line.insert(key, value);
            return line;
        };
        QTest::newRow("no title") << with("title", "   ") << "Укажите наименование";
        QTest::newRow("title too long") << with("title", QString(2001, QChar(0x0416))) << "длиннее 2000";
        QTest::newRow("a unit of ten letters") << with("measure", "километров") << QString();
        QTest::newRow("unit longer than 12") << with("measure", "квадратных метров") << "Единица измерения";
        QTest::newRow("quantity 0") << with("quantity", "0") << "Количество";
        QTest::newRow("quantity a fraction") << with("quantity", "1,5") << "Количество";
        QTest::newRow("price negative") << with("price", "-10") << "Цена";
        QTest::newRow("price three decimals") << with("price", "10,555") << "Цена";
        QTest::newRow("price words") << with("price", "дёшево") << "Цена";
        QTest::newRow("price with spaces and comma") << with("price", "1 234,5") << QString();
    }

    void freeLineRefused() {
        QFETCH(QVariantMap, line);
        QFETCH(QString, problem);
        Specifications specifications;
        const QString answer = specifications.addFreeLine(line);
        QVERIFY2(problem.isEmpty() ? answer.isEmpty() : answer.contains(problem), qPrintable(answer));
        QCOMPARE(specifications.freeLines().size(), problem.isEmpty() ? 1 : 0);
    }

    void namesAndListOperations() {
        Specifications specifications;
        // The suggested name is today's date followed by the title of the first row.
        QCOMPARE(specifications.defaultName(savedBasket()),
                 QDate::currentDate().toString("dd.MM.yyyy") + " Выключатель автоматический ВА-101 1P C16");
        // A name of spaces counts as empty: the result is 0 and nothing is stored, which the final
        // list size confirms.
        QCOMPARE(specifications.saveAs(QStringLiteral("   "), savedBasket()), qint64(0));
        QCOMPARE(specifications.status(), QStringLiteral("Введите название спецификации"));
        const qint64 id = specifications.saveAs(QStringLiteral("Щит 3"), savedBasket());
        QVERIFY(specifications.rename(id, QStringLiteral("Щит 3А")));
        QCOMPARE(specifications.openName(), QStringLiteral("Щит 3А"));
        const qint64 copy = specifications.duplicate(id);
        QVERIFY(copy > 0);
        QCOMPARE(specifications.status(), QStringLiteral("Сделана копия «Щит 3А (копия)»"));
        // Removing the open specification also closes it. The copy has its own rows, so it stays
        // in the list with all four.
        QVERIFY(specifications.remove(id));
        QCOMPARE(specifications.openId(), qint64(0));
        const QVariantList list = specifications.list();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toMap().value("rows").toInt(), 4);
    }
};

NEVK_TEST_MAIN(TestSpecifications)
#include "tst_specifications.moc"
