/*
 * Checks that the answers of the catalogue service follow the catalogue file on disk, and that the
 * conditions built from search words find the right rows. A catalogue is installed under one fixed
 * name before a test runs; the service tests then change it with plain SQL and compare what the
 * service says with the text just written. The word test leaves the service aside: it opens the
 * same file over its own SQLite connection and sets the built condition against a plainly written
 * one.
 */
#include "catalogue/cataloguequeries.h"
#include "catalogue/categorytreemodel.h"
#include "catalogue/querywords.h"
#include "storage/offlinestorage.h"
#include "testenvironment.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QJSEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QApplication>
#include <QTest>

#include <functional>

// Lets a QVariant hold this function type, which a test data column needs. The Read aliases
// further down must name exactly this type.
Q_DECLARE_METATYPE(std::function<QString(CatalogueQueries *, const QString &)>)

namespace {

const char kName[] = "0database01.03.2016";

QString catalogueFile() {
    return OfflineStorage::databaseFileOf(QString::fromLatin1(kName));
}

// A failed change marks the running test as failed and shows the statement, but the return inside
// QVERIFY2 leaves just this helper, so the caller goes on.
void write(const QString &statement) {
    QVERIFY2(changeCatalogueFile(QString::fromLatin1(kName), statement), qPrintable(statement));
}

// The title of a node of the tree the service gives, found by its id.
QString titleIn(const QJSValue &nodes, int id) {
    // A node without subItems passes an undefined value here; its length converts to 0, which ends
    // the recursion.
    const int count = nodes.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue node = nodes.property(quint32(i));
        if (node.property(QStringLiteral("product_category_id")).toInt() == id) {
            return node.property(QStringLiteral("title")).toString();
        }
        const QString below = titleIn(node.property(QStringLiteral("subItems")), id);
        // Null means the id was not found under this node, so the search moves on to the next
        // sibling.
        if (!below.isNull()) {
            return below;
        }
    }
    return QString();
}

// The ids of the rows of a table whose text column meets a condition.
QList<qint64> idsWhere(QSqlDatabase &db, const QString &table, const QString &condition, const QVariantList &params) {
    QSqlQuery query(db);
    // Placeholders can stand for values but not for a table name or a condition, so those two are
    // put into the text. The fixed order lets two results be compared as lists.
    query.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid").arg(table, condition));
    for (const QVariant &value : params) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        // Keeps a query that failed apart from one that ran and found nothing, which gives an
        // empty list.
        return {-1};
    }
    QList<qint64> ids;
    while (query.next()) {
        ids << query.value(0).toLongLong();
    }
    return ids;
}

}  // namespace

// Qt Test runs the private slots as tests, calls init before each data row, and pairs a test with
// its rows through the _data suffix.
class TestCatalogueQueries : public QObject {
    Q_OBJECT

    QJSEngine m_engine;

    // A fresh service, owned by the engine as the program's QML engine owns its singleton.
    CatalogueQueries *service() {
        auto *queries = new CatalogueQueries;
        // The object has no parent, so the engine takes ownership and deletes it; tests must not.
        m_engine.newQObject(queries);
        return queries;
    }

private Q_SLOTS:
    void init() { QVERIFY(installCatalogueFile(TestEnvironment::tinyCatalogue(), QString::fromLatin1(kName))); }

    // The category tree read at the start, before the service exists, is what the service made
    // next gives for it, unless the file has changed since.
    void treeReadAtTheStart_data() {
        QTest::addColumn<bool>("changedAfterwards");
        QTest::newRow("file unchanged") << false;
        QTest::newRow("file changed after the read") << true;
    }

    void treeReadAtTheStart() {
        QFETCH(bool, changedAfterwards);
        // Written before the read ahead, so that the title expected later differs from the one
        // installed.
        write(QStringLiteral("UPDATE product_category SET title = 'Прочитано заранее' WHERE product_category_id = 40"));
        CatalogueQueries::readTreeAheadAtStart(QString::fromLatin1(kName));
        CatalogueQueries *queries = service();
        // The service already exists here but has not been asked for anything yet, so the change
        // falls between the read ahead and its first use.
        if (changedAfterwards) {
            // what the read ahead found is older than the file now
            write(
                QStringLiteral("UPDATE product_category SET title = 'Изменено потом' WHERE product_category_id = 40"));
        }
        const QString expected =
            changedAfterwards ? QStringLiteral("Изменено потом") : QStringLiteral("Прочитано заранее");
        // the main page's tree takes the read ahead
        CategoryTreeModel model;
        queries->fillTree(QString::fromLatin1(kName), &model, {}, {}, {}, {}, false);
        // Row 3 of the model is where category 40 is expected, the one whose title was changed.
        QCOMPARE(model.data(model.index(3), CategoryTreeModel::TitleRole).toString(), expected);
        const QJSValue tree = queries->getAll(QString::fromLatin1(kName), {}, {}, {}, {}, false);
        QCOMPARE(titleIn(tree, 40), expected);
        // Taken once: a service made later reads for itself.
        QCOMPARE(titleIn(service()->getAll(QString::fromLatin1(kName), {}, {}, {}, {}, false), 40), titleIn(tree, 40));
    }

    void noReadWithoutACatalogueFile() {
        // Neither an unknown name nor a null one may stop the start; the service must then give an
        // empty tree.
        CatalogueQueries::readTreeAheadAtStart(QStringLiteral("never installed"));
        CatalogueQueries::readTreeAheadAtStart(QString());
        const QJSValue tree = service()->getAll(QStringLiteral("never installed"), {}, {}, {}, {}, false);
        QCOMPARE(tree.property(QStringLiteral("length")).toInt(), 0);
    }

    // Every table the service keeps is read again once the catalogue's file has changed under the
    // same name (an update installed in place, a repaired file).
    void keptTablesFollowTheFile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        using Read = std::function<QString(CatalogueQueries *, const QString &)>;
        // Each row brings its own reader, which boils one answer of the service down to a string,
        // so a single test body serves them all.
        QTest::addColumn<Read>("read");
        QTest::newRow("category tree") << "UPDATE product_category SET title = 'Новое' WHERE product_category_id = 41"
                                       << "Новое" << Read([](CatalogueQueries *q, const QString &name) {
                                              return titleIn(q->getAll(name, {}, {}, {}, {}, false), 41);
                                          });
        QTest::newRow("main page's tree")
            << "UPDATE product_category SET title = 'Новое' WHERE product_category_id = 40"
            << "Новое" << Read([](CatalogueQueries *q, const QString &name) {
                   CategoryTreeModel model;
                   q->fillTree(name, &model, {}, {}, {}, {}, false);
                   return model.data(model.index(3), CategoryTreeModel::TitleRole).toString();
               });
        // Moving category 41 under 20 changes its chain of ancestors, listed from the nearest up:
        // 20, then 1, then 0.
        QTest::newRow("category links") << "UPDATE product_category SET parent_id = 20 WHERE product_category_id = 41"
                                        << "20,1,0" << Read([](CatalogueQueries *q, const QString &name) {
                                               return q->getAncestors(name, 41).toVariant().toStringList().join(',');
                                           });
        QTest::newRow("specification groups")
            << "UPDATE spec_group SET title = 'Новая группа' WHERE spec_group_id = 1"
            << "Новая группа" << Read([](CatalogueQueries *q, const QString &name) {
                   return q->getSpecCategories(name).property(1).property(QStringLiteral("title")).toString();
               });
        // The update renames the values of category 111 together, so the first item shows the
        // change whatever the order.
        QTest::newRow("filter values of a group")
            << "UPDATE spec_values SET title = 'Новый' WHERE product_category_id = 111"
            << "Новый" << Read([](CatalogueQueries *q, const QString &name) {
                   return q->getSpecProdGroup(name, 111)
                       .property(0)
                       .property(QStringLiteral("items"))
                       .property(0)
                       .property(QStringLiteral("title"))
                       .toString();
               });
        QTest::newRow("file categories")
            << "UPDATE file_category SET title = 'Новые документы' WHERE file_category_id = 1"
            << "Новые документы" << Read([](CatalogueQueries *q, const QString &name) {
                   return q->getFileCategories(name).property(1).property(QStringLiteral("title")).toString();
               });
    }

    void keptTablesFollowTheFile() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        using Read = std::function<QString(CatalogueQueries *, const QString &)>;
        QFETCH(Read, read);
        // One service does all the reading in a row, since a new one would have nothing kept from
        // before the change.
        CatalogueQueries *queries = service();
        const QString name = QString::fromLatin1(kName);
        const QString before = read(queries, name);
        // If the installed text already equalled the expected one, the last comparison would prove
        // nothing.
        QVERIFY(before != expected);
        // With the file untouched, a second read must agree with the first.
        QCOMPARE(read(queries, name), before);
        write(change);
        QCOMPARE(read(queries, name), expected);
    }

    // The condition a search word becomes finds exactly the rows whose text holds one of the
    // word's spellings: for every word of every title and name of the catalogue, typed as it
    // stands, in lower case, in capitals, with a capital first letter and without its first
    // letter, and for pieces of it.
    void wordConditionMatchesItsSpellings() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("words"));
        db.setDatabaseName(catalogueFile());
        QVERIFY(db.open());
        QSet<QString> typed;
        {
            // The inner block destroys this query before the connection is closed and removed.
            QSqlQuery texts(db);
            QVERIFY(
                texts.exec(QStringLiteral("SELECT title FROM product UNION ALL SELECT name FROM product"
                                          " UNION ALL SELECT title FROM product_category")));
            while (texts.next()) {
                for (const QString &word : QueryWords::splitTerms(texts.value(0).toString())) {
                    if (word.isEmpty()) {
                        continue;
                    }
                    const QString lower = word.toLower();
                    // "Насос" gives "Насос", "насос", "НАСОС", "Насос" again, "асос", "Нас" and
                    // "сос"; the set drops the repeat.
                    for (const QString &form : {word, lower, word.toUpper(), lower.left(1).toUpper() + lower.mid(1),
                                                word.mid(1), word.left(3), word.mid(2, 4)}) {
                        // A one-letter word leaves nothing after its first letter, and an empty
                        // piece would be found in any text.
                        if (!form.isEmpty()) {
                            typed.insert(form);
                        }
                    }
                }
            }
        }
        // Guards against a loop that passes because it had hardly any words to try.
        QVERIFY2(typed.size() > 100, qPrintable(QString::number(typed.size())));
        static const QRegularExpression cyrillic(QString::fromUtf8("[а-яА-Я]"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QString &word : qAsConst(typed)) {
            // SQLite's LIKE ignores case for ASCII letters alone by default, so Cyrillic spellings
            // have to be listed one by one.
            const QStringList spellings =
                cyrillic.match(word).hasMatch() ? QueryWords::caseVariants(word) : QStringList{word};
            const bool like = latin.match(word).hasMatch();
            QStringList plain;
            QVariantList plainParams;
            for (const QString &spelling : spellings) {
                // A word with a Latin letter is matched by LIKE, regardless of ASCII case; other
                // words are looked for exactly as spelled.
                plain << (like ? QStringLiteral("title LIKE ?") : QStringLiteral("instr(title, ?) > 0"));
                plainParams << (like ? QString('%' + spelling + '%') : spelling);
            }
            for (const QString table : {QStringLiteral("product"), QStringLiteral("product_category")}) {
                QVariantList params;
                // Fills params with the values for its placeholders, so the list must start empty
                // for each table.
                const QString condition = QueryWords::containsTerm(QStringLiteral("title"), word, params, true);
                // Comparing row ids catches both rows missed and rows found wrongly.
                QCOMPARE(idsWhere(db, table, condition, params),
                         idsWhere(db, table, plain.join(QStringLiteral(" OR ")), plainParams));
            }
        }
        db.close();
        // The handle has to let go of the connection first, or removeDatabase warns that it is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("words"));
    }
};

NEVK_TEST_GUI_MAIN(TestCatalogueQueries)
#include "tst_cataloguequeries.moc"
