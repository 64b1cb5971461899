// The customers store and the lines outside the catalogue on real SQLite files: a customer reads
// back with its conditions in order, a change replaces them whole, a deletion takes them along,
// what the form would save is checked first, a file of a newer schema is left alone, and a
// program killed (SIGKILL) while it saves leaves each store with the old or the new content,
// never a part of both.
#include "app/paths.h"
#include "testinstallation.h"
#include "workspace/customers.h"
#include "workspace/customerstore.h"
#include "workspace/specificationstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Set only for the child process of killedWhileSaving(). Its presence turns this same program into
// the endless writer, and its value names the two files.
const char *const kSaveLoop = "NEVK_TEST_SAVE_LOOP";
// The parent expects exactly these numbers of rows after the kill, so a save cut short would show
// up as a different count.
constexpr int kConditions = 60;
constexpr int kFreeLines = 40;

// The generation number is stamped on the customer twice: in full in the contact, and as g % 90 in
// the percentage of each condition. For g = 95 the contact ends in 95 and all percentages are 5.
// Neighbouring generations always differ in that remainder, so a mix of old and new conditions can
// be seen.
CustomerStore::Customer generation(qint64 id, int g) {
    CustomerStore::Customer customer{
        id, QStringLiteral("ООО «Поколение»"), QStringLiteral("7800000000"), QStringLiteral("поколение %1").arg(g), {}};
    for (int i = 0; i < kConditions; ++i) {
        customer.conditions.append(
            {i % 2 == 0 ? 1 : 3, 100 + i, QStringLiteral("Категория %1").arg(i), double(g % 90)});
    }
    return customer;
}

QVector<FreeLine> freeGeneration(int g) {
    QVector<FreeLine> lines;
    for (int i = 0; i < kFreeLines; ++i) {
        // Here the quantity carries the generation number, the same in each line.
        lines.append({QStringLiteral("Работа %1").arg(i), QStringLiteral("ч"), g, 100000 + i});
    }
    return lines;
}

// The child's part: saves new generations into both stores (the files named by the variable, as
// "customers-file|specifications-file") until it is killed.
[[noreturn]] void saveForever() {
    const QStringList files = qEnvironmentVariable(kSaveLoop).split('|');
    CustomerStore customers(files.value(0));
    SpecificationStore specifications(files.value(1));
    // Id 0 asks for a new customer, and the id returned is used for all later saves. The loop
    // therefore rewrites one customer, and the parent can expect a list of exactly one.
    const qint64 id = customers.save(generation(0, 1));
    specifications.setFreeLines(0, freeGeneration(1));
    for (int g = 2;; ++g) {
        customers.save(generation(id, g));
        specifications.setFreeLines(0, freeGeneration(g));
    }
}

}  // namespace

class TestCustomerStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // This has to come first: initTestCase() runs before init(), so the child never gets to
        // the code that deletes the files it is writing.
        if (qEnvironmentVariableIsSet(kSaveLoop)) {
            saveForever();
        }
        // SQLite creates a missing database file but not a missing directory.
        QDir().mkpath(databasesDirectory());
    }

    void init() {
        QFile::remove(CustomerStore::defaultFile());
        QFile::remove(SpecificationStore::defaultFile());
    }

    void customersReadBack() {
        qint64 first = 0;
        qint64 second = 0;
        {
            CustomerStore store;
            QVERIFY2(store.isOpen(), qPrintable(store.lastError()));
            // Brand, category, title and percentage differ between the conditions, so a changed
            // order or swapped fields would be noticed. The negative percentage has to come back
            // with its sign.
            first =
                store.save({0,
                            QStringLiteral("ООО «Ромашка»"),
                            QStringLiteral("7812345678"),
                            QStringLiteral("Иванов"),
                            {{1, 0, QString(), 12}, {3, 21, QStringLiteral("Розетки"), 5.5}, {0, 0, QString(), -3}}});
            second = store.save({0, QStringLiteral("ИП Андреев"), QString(), QString(), {}});
            // Real ids are above 0, because 0 stands for "not saved yet" on the way in and
            // "nothing written" on the way out.
            QVERIFY(first > 0 && second > first);
        }
        CustomerStore store;  // a fresh store: the data lives in the file
        const auto list = store.list();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).name, QStringLiteral("ИП Андреев"));  // by name
        const auto customer = store.load(first);
        QVERIFY(customer);
        QCOMPARE(customer->inn, QStringLiteral("7812345678"));
        QCOMPARE(customer->conditions.size(), 3);
        QCOMPARE(customer->conditions.at(1).brandId, 3);
        QCOMPARE(customer->conditions.at(1).categoryId, qint64(21));
        QCOMPARE(customer->conditions.at(1).categoryTitle, QStringLiteral("Розетки"));
        QCOMPARE(customer->conditions.at(1).percent, 5.5);
        QCOMPARE(customer->conditions.at(2).percent, -3.0);

        // A change replaces the conditions whole; a deletion takes them along.
        CustomerStore::Customer changed = *customer;
        changed.conditions = {{0, 40, QStringLiteral("Светотехника"), 8}};
        // Saving with an existing id keeps that id instead of adding a second customer.
        QCOMPARE(store.save(changed), first);
        QCOMPARE(store.load(first)->conditions.size(), 1);
        QVERIFY(store.remove(first));
        QVERIFY(!store.load(first));
        // The table is counted through a separate connection, since conditions left without their
        // customer wouldn't be visible through load().
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        {
            db.setDatabaseName(CustomerStore::defaultFile());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM discount_condition")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), CustomerStore::kSchemaVersion);
            db.close();
        }
        // The handle is let go before the connection is removed by name; the query has already
        // ended with its scope.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("side"));
        // Saving over a customer that is gone writes nothing.
        QCOMPARE(store.save(changed), qint64(0));
        // The one left is "ИП Андреев"; the failed save has not brought the deleted customer back.
        QCOMPARE(store.list().size(), 1);
    }

    void newerSchemaIsLeftAlone() {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(CustomerStore::defaultFile());
            QVERIFY(db.open());
            // Only the version number is written, with no tables, so the refusal to open rests on
            // that number alone.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 9"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        CustomerStore store;
        QVERIFY(!store.isOpen());
        QVERIFY(store.lastError().contains(QStringLiteral("9")));
        // A store that didn't open answers a save with 0, like any save that writes nothing.
        QCOMPARE(store.save({0, QStringLiteral("Новый"), {}, {}, {}}), qint64(0));
    }

    void checked_data() {
        QTest::addColumn<QVariantMap>("customer");
        QTest::addColumn<QString>("problem");  // empty: saved
        // The percentage is text with a decimal comma, and checked() expects it to be stored as
        // 12.5.
        const QVariantMap condition{{"brand", 1}, {"categoryId", 0}, {"percent", "12,5"}};
        QTest::newRow("name, INN of a company, a condition")
            << QVariantMap{{"name", "ООО «Ромашка»"}, {"inn", "7812345678"}, {"conditions", QVariantList{condition}}}
            << "";
        QTest::newRow("INN of a sole trader") << QVariantMap{{"name", "ИП Петров"}, {"inn", "781234567890"}} << "";
        QTest::newRow("no name") << QVariantMap{{"name", "  "}} << "Укажите название";
        // Lengths of 10 and 12 digits pass in the rows above; 11 lies between them and must be
        // refused, so a mere range check wouldn't do.
        QTest::newRow("INN of 11 digits") << QVariantMap{{"name", "А"}, {"inn", "78123456789"}} << "ИНН";
        QTest::newRow("INN with letters") << QVariantMap{{"name", "А"}, {"inn", "78123456ab"}} << "ИНН";
        QTest::newRow("unknown brand") << QVariantMap{{"name", "А"},
                                                      {"conditions",
                                                       QVariantList{QVariantMap{{"brand", 2}, {"percent", 5}}}}}
                                       << "Условие 1: неизвестный бренд";
        // Conditions are numbered from 1 in the message. The first one is valid, so the complaint
        // has to name the second.
        QTest::newRow("discount over 100")
            << QVariantMap{{"name", "А"}, {"conditions", QVariantList{condition, QVariantMap{{"percent", "101"}}}}}
            << "Условие 2: скидка";
        QTest::newRow("discount not a number")
            << QVariantMap{{"name", "А"}, {"conditions", QVariantList{QVariantMap{{"percent", "много"}}}}}
            << "Условие 1: скидка";
    }

    void checked() {
        QFETCH(QVariantMap, customer);
        QFETCH(QString, problem);
        Customers customers;
        QSignalSpy changed(&customers, &Customers::listChanged);
        QVERIFY(changed.isValid());
        const QVariantMap result = customers.save(customer);
        // An empty problem means the save must succeed. Otherwise the text is a part of the
        // message to look for, and the checks below make sure that a refusal stores nothing and
        // sends no signal.
        QCOMPARE(result["ok"].toBool(), problem.isEmpty());
        QVERIFY2(result["message"].toString().contains(problem.isEmpty() ? QStringLiteral("сохранён") : problem),
                 qPrintable(result["message"].toString()));
        QCOMPARE(customers.list().size(), problem.isEmpty() ? 1 : 0);
        QCOMPARE(changed.count(), problem.isEmpty() ? 1 : 0);
        // Only one of the accepted rows has conditions, the one with "12,5".
        if (problem.isEmpty() && customer.contains("conditions")) {
            QCOMPARE(customers.list().first().toMap()["conditions"].toList().first().toMap()["percent"].toDouble(),
                     12.5);
        }
    }

    // A program killed while it saves a customer with its conditions and the lines outside the
    // catalogue: each store holds one whole generation afterwards, at any moment of the kill.
    void killedWhileSaving() {
        for (int round = 0; round < 4; ++round) {
            // The framework calls init() once for the whole function, so each further round has to
            // remove the files of the previous one itself.
            init();
            QProcess child;
            // setProcessEnvironment() replaces the whole environment, so the variable is added to
            // a copy of the current one.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kSaveLoop),
                               CustomerStore::defaultFile() + '|' + SpecificationStore::defaultFile());
            child.setProcessEnvironment(environment);
            child.setWorkingDirectory(QDir::currentPath());
            // Any one function: the loop runs from initTestCase and never returns.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("customersReadBack")});
            QVERIFY(child.waitForStarted());
            // Kill it at some moment after a few generations have been written.
            const int after = 3 + int(QRandomGenerator::global()->bounded(20));
            // Opens a fresh store at each poll to see what the child has really committed. The
            // contact "поколение 7" gives 7, and an empty list gives 0.
            auto written = [] {
                CustomerStore store;
                const auto list = store.list();
                return list.isEmpty() ? 0 : list.first().contact.section(' ', 1).toInt();
            };
            QTRY_VERIFY_WITH_TIMEOUT(written() >= after, 20000);
            child.kill();  // SIGKILL: no clean-up runs
            QVERIFY(child.waitForFinished());
            // Tells a killed child from one that ended by itself, which would mean the save loop
            // had never run.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            CustomerStore customers;
            QVERIFY2(customers.isOpen(), qPrintable(customers.lastError()));
            const auto list = customers.list();
            QCOMPARE(list.size(), 1);
            const int g = list.first().contact.section(' ', 1).toInt();
            // The child goes on writing between the last poll and the kill, so g may be above the
            // awaited number but not below it.
            QVERIFY(g >= after);
            QCOMPARE(list.first().conditions.size(), kConditions);
            // With g = 12 each percentage must be 12; a single other value would mean that
            // conditions of two generations were mixed.
            for (const CustomerStore::Condition &condition : list.first().conditions) {
                QCOMPARE(condition.percent, double(g % 90));
            }
            SpecificationStore specifications;
            const QVector<FreeLine> lines = specifications.freeLines(0);
            QCOMPARE(lines.size(), kFreeLines);
            // The lines are compared with each other first, because their generation may differ
            // from the customer's; the two stores are saved separately and only each one has to be
            // whole.
            for (const FreeLine &line : lines) {
                QCOMPARE(line.quantity, lines.first().quantity);
            }
            QVERIFY(lines.first().quantity >= g - 1 && lines.first().quantity <= g + 1);
        }
    }
};

NEVK_TEST_MAIN(TestCustomerStore)
#include "tst_customerstore.moc"
