// The saved specifications store on a real SQLite file: what is saved reads back, a write that
// fails half-way leaves nothing behind, the undo copies of cleared baskets stay ten, and a file
// of a newer schema is left alone.
#include "app/paths.h"
#include "testinstallation.h"
#include "workspace/specificationstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A null QVariant stands for an absent price, and weight and volume default to null in the same
// way. The tests can then tell a value that was never given from a stored 0.
SpecificationRow row(qint64 id, qint64 quantity, const QString &title, const QVariant &price,
                     const QVariant &weight = QVariant(), const QVariant &volume = QVariant()) {
    SpecificationRow r;
    r.productId = id;
    r.quantity = quantity;
    r.title = title;
    r.measure = QStringLiteral("шт");
    r.priceValue = price;
    r.weight = weight;
    r.volume = volume;
    return r;
}

// The rows cover the awkward cases: quotes and an apostrophe in a title, a null price in the
// second row, and a weight without a volume in the third. Several tests depend on there being
// three, because their triggers fail at position 3, and on the total 38900 * 3 + 12900 * 20 =
// 374700.
QVector<SpecificationRow> threeRows() {
    return {row(123456, 3, QStringLiteral("Выключатель \"ВА-101\" O'Line"), 38900, 0.115, 0.00018),
            row(890123, 1, QStringLiteral("Светильник без цены"), QVariant()),
            row(99999, 20, QStringLiteral("Лампа"), 12900, 0.5)};
}

// Runs a statement on the store's file through a connection of the test's own.
void execOnFile(const QString &file, const QString &sql) {
    {
        // The inner scope matters: the query and the handle must be destroyed before
        // removeDatabase, or Qt reports the connection as still in use. SQLite creates a file that
        // does not exist yet, so this helper can also build a database before any store has opened
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
}

}  // namespace

// Qt Test runs init() before each test slot, so every test starts without a store file and none
// depends on what another has written.
class TestSpecificationStore : public QObject {
    Q_OBJECT

private:
    // Path of the file the stores work on, kept so that tests can reach it through plain SQL as
    // well.
    QString m_file;

private Q_SLOTS:
    // The directory is made first because SQLite creates a missing file but not a missing folder.
    // Removing the old file also makes ids start again at 1, which the schema upgrade test counts
    // on.
    void init() {
        QDir().mkpath(databasesDirectory());
        m_file = SpecificationStore::defaultFile();
        QFile::remove(m_file);
    }

    void savedRowsReadBack() {
        qint64 id = 0;
        {
            // This store lives only inside the block, so it is destroyed before the second one
            // reads the file.
            SpecificationStore store;
            QVERIFY2(store.isOpen(), qPrintable(store.lastError()));
            SpecificationStore::Summary summary;
            summary.name = QStringLiteral("Объект «Лесная, 5»");
            summary.customer = QStringLiteral("ООО \"Свет\"");
            summary.note = QStringLiteral("второй этаж");
            summary.catalogueDate = QStringLiteral("15.12.2026");
            id = store.create(summary, threeRows());
            QVERIFY2(id > 0, qPrintable(store.lastError()));
        }
        // A fresh store on the same file: the data lives in the file, not in the object.
        SpecificationStore store;
        const auto spec = store.load(id);
        // QVERIFY leaves the test on failure, so the dereferences below are reached only when a
        // specification was loaded.
        QVERIFY(spec);
        QCOMPARE(spec->summary.name, QStringLiteral("Объект «Лесная, 5»"));
        QCOMPARE(spec->summary.customer, QStringLiteral("ООО \"Свет\""));
        QCOMPARE(spec->summary.note, QStringLiteral("второй этаж"));
        QCOMPARE(spec->summary.catalogueDate, QStringLiteral("15.12.2026"));
        QVERIFY(spec->summary.created.isValid());
        QCOMPARE(spec->rows.size(), 3);
        const auto expected = threeRows();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(spec->rows.at(i).productId, expected.at(i).productId);
            QCOMPARE(spec->rows.at(i).quantity, expected.at(i).quantity);
            QCOMPARE(spec->rows.at(i).title, expected.at(i).title);
            // Nullness is compared apart from the number because a null QVariant converts to 0: a
            // missing price saved as 0 would pass the toLongLong comparison on the next line.
            QCOMPARE(spec->rows.at(i).priceValue.isNull(), expected.at(i).priceValue.isNull());
            QCOMPARE(spec->rows.at(i).priceValue.toLongLong(), expected.at(i).priceValue.toLongLong());
            QCOMPARE(spec->rows.at(i).weight.isNull(), expected.at(i).weight.isNull());
            QCOMPARE(spec->rows.at(i).volume.isNull(), expected.at(i).volume.isNull());
        }
        const auto list = store.list();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().rows, 3);
        QCOMPARE(list.first().total, qint64(38900 * 3 + 12900 * 20));  // the row without a price adds nothing

        // Versioned, and described like the other databases, so the cleaning at start keeps it.
        QSqlQuery version(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check")));
        {
            // The false argument fetches the connection without opening it, since its file name is
            // set only on the next line.
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("check"), false);
            db.setDatabaseName(m_file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), SpecificationStore::kSchemaVersion);
        }
        // Assigning an empty query lets go of the one made on this connection, which has to happen
        // before the connection is removed.
        version = QSqlQuery();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        // completeBaseName drops only what follows the last dot, so a file "a.b.db" would be
        // paired with "a.b.ini" beside it.
        const QString descriptor = QFileInfo(m_file).path() + "/" + QFileInfo(m_file).completeBaseName() + ".ini";
        QSettings ini(descriptor, QSettings::IniFormat);
        QCOMPARE(ini.value("Description").toString(), QStringLiteral("SpecificationsDatabase"));
        QCOMPARE(ini.value("Version").toString(), QStringLiteral("0.1"));
    }

    // A write that fails in the middle (here: the third row) changes nothing at all.
    void failedWritesChangeNothing() {
        qint64 id = 0;
        {
            SpecificationStore store;
            // One row is written before the trigger exists, to give the failing writes below
            // something they could damage.
            id = store.create({0, QStringLiteral("Первая")}, {row(1, 1, QStringLiteral("один"), 100)});
            QVERIFY(id > 0);
        }
        // The trigger is stored in the database file, so it also fires for inserts made through
        // the store's connection. RAISE(ABORT) undoes only the failing statement; rows 1 and 2
        // disappear only if the store rolls back its whole transaction.
        execOnFile(m_file,
                   QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON specification_row WHEN NEW.position = 3 "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        SpecificationStore store;
        QCOMPARE(store.create({0, QStringLiteral("Вторая")}, threeRows()), qint64(0));
        QVERIFY(store.lastError().contains(QStringLiteral("disk full")));
        // Still one entry: the header of the second specification must go along with its rows.
        QCOMPARE(store.list().size(), 1);

        // Here the old row is at stake: the replacement fails at its third insert, and the single
        // row titled "один" must still be there afterwards.
        QVERIFY(!store.replaceRows(id, threeRows(), QStringLiteral("16.12.2026")));
        const auto kept = store.load(id);
        QVERIFY(kept);
        QCOMPARE(kept->rows.size(), 1);
        QCOMPARE(kept->rows.first().title, QStringLiteral("один"));

        QCOMPARE(store.keepCleared(threeRows(), QString(), QDateTime::currentDateTime()), qint64(0));
        QCOMPARE(store.list().size(), 1);

        // Two rows pass the trigger: the same store writes again once the fault is gone.
        QVERIFY(store.replaceRows(id, threeRows().mid(0, 2), QStringLiteral("16.12.2026")));
        QCOMPARE(store.load(id)->rows.size(), 2);
        QCOMPARE(store.load(id)->summary.catalogueDate, QStringLiteral("16.12.2026"));
    }

    void clearedBasketsKeepTheTenNewest() {
        SpecificationStore store;
        // This name starts with the same word as the generated ones, so the test fails if pruning
        // goes by name instead of by the cleared flag.
        QVERIFY(store.create({0, QStringLiteral("Очищено вручную")}, threeRows()) > 0);
        const QDateTime start(QDate(2026, 12, 21), QTime(9, 0, 0));
        // The copies are stamped a minute apart, from 09:00 to 09:11, and 1 + i % 3 gives them
        // one, two or three rows, never none.
        for (int i = 0; i < 12; ++i) {
            QVERIFY(store.keepCleared(threeRows().mid(0, 1 + i % 3), QString(), start.addSecs(60 * i)) > 0);
        }
        int cleared = 0;
        QStringList names;
        for (const auto &s : store.list()) {
            if (s.cleared) {
                ++cleared;
                names.append(s.name);
            }
        }
        QCOMPARE(cleared, SpecificationStore::kClearedKept);
        // The list runs from newest to oldest. Of twelve copies the two oldest, 09:00 and 09:01,
        // are dropped, which leaves 09:11 down to 09:02.
        QCOMPARE(names.first(), QStringLiteral("Очищено 21.12.2026 09:11:00"));
        QCOMPARE(names.last(), QStringLiteral("Очищено 21.12.2026 09:02:00"));
        QCOMPARE(store.list().size(), 11);  // the user's own specification is never pruned
    }

    void renameDuplicateRemove() {
        SpecificationStore store;
        const qint64 id = store.create({0, QStringLiteral("Щитовая")}, threeRows());
        QVERIFY(store.rename(id, QStringLiteral("Щитовая, корпус 2")));
        // An UPDATE that matches no row is not an error in SQL, so success of the statement alone
        // is not enough for rename to return true.
        QVERIFY(!store.rename(id + 100, QStringLiteral("нет такой")));
        const qint64 copy = store.duplicate(id, QStringLiteral("Щитовая, корпус 3"));
        QVERIFY(copy > 0 && copy != id);
        QCOMPARE(store.load(copy)->rows.size(), 3);
        QCOMPARE(store.load(id)->summary.name, QStringLiteral("Щитовая, корпус 2"));
        QVERIFY(store.remove(id));
        QVERIFY(!store.load(id));
        QCOMPARE(store.load(copy)->rows.size(), 3);
        // The removed specification's rows went with it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Asked in plain SQL because load() already finds nothing once the header is gone, and so
        // would not reveal rows left behind.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM specification_row WHERE specification_id = %1").arg(id)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // Both the query and the handle must be emptied before removeDatabase; there is no inner
        // scope here to destroy them.
        q = QSqlQuery();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    }

    // Lines outside the catalogue: kept with their specification (in its total, copied with it,
    // deleted with it) and, under id 0, for the current one, each set apart from the others.
    void freeLines() {
        SpecificationStore store;
        // Quantity comes before price in each line, so these add 1 * 1500000 + 2 * 250000 =
        // 2000000 to the 374700 of the catalogue rows.
        const QVector<FreeLine> work = {{QStringLiteral("Монтаж щита"), QStringLiteral("усл."), 1, 1500000},
                                        {QStringLiteral("Доставка"), QStringLiteral("рейс"), 2, 250000}};
        const qint64 id = store.create({0, QStringLiteral("С работами")}, threeRows(), work);
        QVERIFY2(id > 0, qPrintable(store.lastError()));
        QVERIFY(store.freeLines(0).isEmpty());
        QCOMPARE(store.load(id)->freeLines, work);
        QCOMPARE(store.list().first().total, qint64(38900 * 3 + 12900 * 20 + 1500000 + 2 * 250000));

        QVERIFY(store.setFreeLines(0, {work.at(1)}));
        const QVector<FreeLine> current = store.freeLines(0);
        // The lines are passed by pointer so that leaving them out differs from giving a new set.
        // Here the two saved lines are replaced by the one in current.
        QVERIFY(store.replaceRows(id, threeRows(), QString(), &current));
        QCOMPARE(store.load(id)->freeLines, current);
        QVERIFY(store.replaceRows(id, threeRows(), QString()));  // no lines given: they stay
        QCOMPARE(store.load(id)->freeLines, current);

        const qint64 copy = store.duplicate(id, QStringLiteral("Копия"));
        QCOMPARE(store.load(copy)->freeLines, current);
        QVERIFY(store.remove(id));
        // Read by id and not through load(), so that lines outliving their removed specification
        // would show up.
        QCOMPARE(store.freeLines(id), QVector<FreeLine>());
        QCOMPARE(store.freeLines(copy), current);
        QCOMPARE(store.freeLines(0), current);

        // A failing write of the lines leaves the specification as it was.
        execOnFile(m_file, QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON free_line WHEN NEW.position = 2 "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The second line fails after an empty set of rows was given. The three rows must survive
        // too, so rows and lines have to be written in one transaction.
        QVERIFY(!store.replaceRows(copy, {}, QString(), &work));
        QCOMPARE(store.load(copy)->rows.size(), 3);
        QCOMPARE(store.load(copy)->freeLines, current);
    }

    // A file of the first schema (rows only) gains the table of free lines and keeps its rows.
    void upgradesTheFirstSchema() {
        execOnFile(m_file, QStringLiteral("CREATE TABLE specification (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                          " name TEXT NOT NULL, created TEXT NOT NULL, changed TEXT NOT NULL,"
                                          " catalogue_date TEXT NOT NULL DEFAULT '', customer TEXT NOT NULL DEFAULT '',"
                                          " note TEXT NOT NULL DEFAULT '', cleared INTEGER NOT NULL DEFAULT 0)"));
        execOnFile(m_file,
                   QStringLiteral("CREATE TABLE specification_row (specification_id INTEGER NOT NULL"
                                  " REFERENCES specification(id) ON DELETE CASCADE, position INTEGER NOT NULL,"
                                  " product_id INTEGER NOT NULL, quantity INTEGER NOT NULL, title TEXT NOT NULL,"
                                  " measure TEXT NOT NULL, price_value INTEGER NULL, weight REAL NULL,"
                                  " volume REAL NULL, PRIMARY KEY (specification_id, position))"));
        execOnFile(m_file, QStringLiteral("INSERT INTO specification (name, created, changed) VALUES ('Старая',"
                                          " '2026-12-01T10:00:00', '2026-12-01T10:00:00')"));
        // The leading 1 is the id AUTOINCREMENT gave the specification just inserted into the
        // fresh file.
        execOnFile(m_file, QStringLiteral("INSERT INTO specification_row VALUES (1, 1, 123456, 2, 'Выключатель', 'шт',"
                                          " 38900, NULL, NULL)"));
        // SQLite leaves user_version at 0 unless it is set, so the old schema has to be marked as
        // version 1 before the store opens the file.
        execOnFile(m_file, QStringLiteral("PRAGMA user_version = 1"));
        SpecificationStore store;
        QVERIFY2(store.isOpen(), qPrintable(store.lastError()));
        QCOMPARE(store.load(1)->rows.size(), 1);
        QCOMPARE(store.list().first().total, qint64(77800));
        // Writing a line shows that the new table is usable. It adds 3 * 100000 to the old row's 2
        // * 38900 = 77800.
        QVERIFY(store.setFreeLines(1, {{QStringLiteral("Монтаж"), QStringLiteral("ч"), 3, 100000}}));
        QCOMPARE(store.list().first().total, qint64(77800 + 300000));
    }

    // The short-lived store first creates a complete file, so the raised version number is the
    // only thing that can make the second one refuse it.
    void leavesANewerSchemaAlone() {
        { SpecificationStore store; }
        execOnFile(m_file, QStringLiteral("PRAGMA user_version = 7"));
        SpecificationStore store;
        QVERIFY(!store.isOpen());
        QVERIFY(store.lastError().contains(QStringLiteral("7")));
        // A store that did not open still answers calls: create gives 0 and list comes back empty.
        QCOMPARE(store.create({0, QStringLiteral("x")}, threeRows()), qint64(0));
        QVERIFY(store.list().isEmpty());
    }
};

NEVK_TEST_MAIN(TestSpecificationStore)
#include "tst_specificationstore.moc"
