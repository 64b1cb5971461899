// Query benchmark: times the catalogue queries through the real DbConnect script in a QML engine
// on a large catalogue, and the basket export, and in the same run the same SQL statements
// through the sqlite3 command-line tool. Prints one tab-separated line per figure:
// figure, ours, reference, ratio, target, PASS|FAIL. A query figure passes within a ratio of its
// reference. With NEVK_BENCH_SHOW_SQL set, each reference script is shown on stderr.
//
//   nevk-bench-query CATALOGUE.sqlite SCRATCH_DIR
#include "app/paths.h"
#include "app/qmltypes.h"
#include "basket/basketexport.h"
#include "basket/basketstore.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr int kWarmups = 2;
constexpr int kRuns = 15;
constexpr int kReferenceRuns = 5;
constexpr int kReferenceRepeats = 10;

QTextStream out(stdout);
QTextStream err(stderr);

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `prepare`, when given, runs untimed before each call.
double medianMs(const std::function<void()> &call, const std::function<void()> &prepare = {}) {
    for (int i = 0; i < kWarmups; ++i) {
        if (prepare) {
            prepare();
        }
        call();
    }
    QVector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare) {
            prepare();
        }
        QElapsedTimer t;
        t.start();
        call();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

QByteArray fileHash(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return hash.result().toHex();
}

// A bound value written as an SQL literal.
QString literal(const QJsonValue &v) {
    if (v.isNull() || v.isUndefined()) {
        return QStringLiteral("NULL");
    }
    if (v.isBool()) {
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    return "'" + v.toString().replace("'", "''") + "'";
}

// The recorded statements of one call as an SQL script with the values written in.
QString sqlScript(const QByteArray &statementsJson) {
    QString script;
    for (const QJsonValue &entry : QJsonDocument::fromJson(statementsJson).array()) {
        const QJsonObject o = entry.toObject();
        QString sql = o["sql"].toString();
        const QJsonArray params = o["params"].toArray();
        int from = 0;
        for (const QJsonValue &p : params) {
            const int mark = sql.indexOf('?', from);
            if (mark < 0) {
                break;
            }
            const QString text = literal(p);
            sql.replace(mark, 1, text);
            from = mark + text.size();
        }
        script += sql.trimmed();
        if (!script.endsWith(';')) {
            script += ';';
        }
        script += '\n';
    }
    return script;
}

double runSqlite(const QString &database, const QString &script) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-readonly"), database});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0) {
        err << "sqlite3 failed: " << p.readAllStandardError() << "\n";
    }
    return ms;
}

// Milliseconds the sqlite3 tool takes for the script run once, as its first question after it
// opened the database (its page cache empty): time of the script - time of an empty script,
// median of runs. The reference of a query layer's first read of a catalogue.
double coldReferenceMs(const QString &database, const QString &script) {
    constexpr int kColdRuns = 15;
    QVector<double> times;
    for (int i = 0; i < kColdRuns; ++i) {
        const double base = runSqlite(database, QStringLiteral("SELECT 1;\n"));
        times << std::max(0.0, runSqlite(database, script) - base);
    }
    return median(times);
}

// Milliseconds the sqlite3 tool takes for the script asked again and again, its pages in its
// cache: (time of the script repeated - time of an empty script) / repeats, median of runs. The
// reference of what the query layer answers from the tables it keeps. A short script is repeated
// until a run takes some tens of milliseconds, so that the start's jitter does not swamp it.
double referenceMs(const QString &database, const QString &script) {
    const auto measure = [&](int repeats) {
        const QString repeated = script.repeated(repeats);
        QVector<double> times;
        for (int i = 0; i < kReferenceRuns; ++i) {
            const double base = runSqlite(database, QStringLiteral("SELECT 1;\n"));
            const double full = runSqlite(database, repeated);
            times << std::max(0.0, (full - base) / repeats);
        }
        return median(times);
    };
    const double estimate = measure(kReferenceRepeats);
    constexpr double kRunMs = 40;
    constexpr int kMaxRepeats = 400;
    if (estimate * kReferenceRepeats >= kRunMs) {
        return estimate;
    }
    const int repeats = estimate > 0 ? std::min(kMaxRepeats, int(std::ceil(kRunMs / estimate))) : kMaxRepeats;
    return measure(repeats);
}

void printLine(const QString &figure, double ours, double reference, const QString &target, bool pass) {
    const QString ratio = reference > 0 ? QString::number(ours / reference, 'f', 1) : QStringLiteral("-");
    out << figure << '\t' << QString::number(ours, 'f', 2) << " ms\t"
        << (reference > 0 ? QString::number(reference, 'f', 2) + " ms" : QStringLiteral("-")) << '\t' << ratio << '\t'
        << target << '\t' << (pass ? "PASS" : "FAIL") << '\n';
    out.flush();
}

// The figure passes within `maxRatio` times its reference.
void printFigure(const QString &figure, double ours, double reference, double maxRatio) {
    printLine(figure, ours, reference, QStringLiteral("<= %1x ref").arg(maxRatio),
              reference > 0 && ours <= maxRatio * reference);
}

// The most frequent lower-case Cyrillic word of at least five letters in the texts.
QString frequentWord(QSqlQuery &q, const QString &sql, const QString &fallback) {
    QHash<QString, int> counts;
    static const QRegularExpression separators(QStringLiteral("[^A-Za-zА-Яа-я0-9]+"));
    static const QRegularExpression cyrillic(QStringLiteral("^[а-я]{5,}$"));
    if (q.exec(sql)) {
        while (q.next()) {
            for (const QString &w : q.value(0).toString().split(separators, Qt::SkipEmptyParts)) {
                if (cyrillic.match(w).hasMatch()) {
                    ++counts[w];
                }
            }
        }
    }
    QString best = fallback;
    int bestCount = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// A query-layer operation may take at most this many times the sqlite3 tool's time for the same
// statements; the first read after the catalogue is selected, twice.
constexpr double kQueryRatio = 1.3;
constexpr double kFirstReadRatio = 2;

struct Case {
    QString figure;
    QString op;
    QJsonArray args;
    // Before each call the catalogue is selected again, as the screens do before every question
    // (Again), or after another catalogue was selected, so that nothing read before is kept
    // (Fresh: a newly installed catalogue).
    enum class Selection { Kept, Again, Fresh } selection = Selection::Kept;
    double maxRatio = kQueryRatio;
    // Turns the recorded statements into the reference script (none: they are run as they are).
    std::function<QString(const QString &)> reference = {};
};

// The title most categories are linked to in a link table, e.g. the sphere of most categories.
QString mostLinkedTitle(QSqlQuery &q, const QString &vocabulary, const QString &linkTable, const QString &idColumn) {
    if (q.exec(QStringLiteral("SELECT v.title FROM %1 v JOIN %2 l ON l.%3 = v.%3 GROUP BY v.%3 "
                              "ORDER BY COUNT(*) DESC, v.%3 LIMIT 1")
                   .arg(vocabulary, linkTable, idColumn)) &&
        q.next()) {
        return q.value(0).toString();
    }
    return QString();
}

// The sphere or function filter of the recorded statements written as the join of the link table
// that the category tree's description gives, so that the figure is compared with that query;
// empty when the statements hold no such filter.
QString withLinkJoin(const QString &script) {
    static const QRegularExpression linked(
        QStringLiteral("SELECT (.*?) FROM product_category WHERE product_category\\.product_category_id IN "
                       "\\(SELECT product_category_id FROM (\\w+) WHERE (\\w+) = ([^)]+)\\)"));
    static const QRegularExpression bareId(QStringLiteral("\\bproduct_category_id\\b"));
    QString joined = script;
    QRegularExpressionMatch match = linked.match(joined);
    if (!match.hasMatch()) {
        // not the expected form of the filter: no reference, so the figure fails
        err << "no sphere or function filter in the statements to compare with the join\n";
        return QString();
    }
    while (match.hasMatch()) {
        QString columns = match.captured(1);
        columns.replace(bareId, QStringLiteral("product_category.product_category_id"));
        const QString join = QStringLiteral(
                                 "SELECT %1 FROM product_category LEFT JOIN %2 l ON l.product_category_id = "
                                 "product_category.product_category_id WHERE l.%3 = %4")
                                 .arg(columns, match.captured(2), match.captured(3), match.captured(4));
        joined.replace(match.capturedStart(), match.capturedLength(), join);
        match = linked.match(joined, match.capturedStart() + join.size());
    }
    return joined;
}

// Picks the arguments of the timed calls from the catalogue itself.
QVector<Case> chooseCases(const QString &database) {
    BackendConnection connection(database);
    QSqlQuery q(connection.database());
    QVector<Case> cases;

    const QString categoryWord = frequentWord(q, "SELECT title FROM product_category", "автомат");
    const QString productWord = frequentWord(q, "SELECT title FROM product", "выключатель");

    qlonglong group = 0;
    int groupSize = 0;
    if (q.exec(
            "SELECT product_category_id, COUNT(*) FROM product GROUP BY product_category_id ORDER BY 2 DESC LIMIT 1") &&
        q.next()) {
        group = q.value(0).toLongLong();
        groupSize = q.value(1).toInt();
    }
    QJsonObject selected;
    QVector<qlonglong> specs;
    if (q.exec(QStringLiteral("SELECT o.spec_id FROM object_has_spec o JOIN product p ON p.product_id = o.object_id "
                              "WHERE p.product_category_id = %1 GROUP BY o.spec_id ORDER BY COUNT(*) DESC LIMIT 2")
                   .arg(group))) {
        while (q.next()) {
            specs << q.value(0).toLongLong();
        }
    }
    for (qlonglong spec : specs) {
        QJsonArray values;
        if (q.exec(QStringLiteral("SELECT o.value FROM object_has_spec o JOIN product p ON p.product_id = o.object_id "
                                  "WHERE p.product_category_id = %1 AND o.spec_id = %2 GROUP BY o.value "
                                  "ORDER BY COUNT(*) DESC LIMIT 2")
                       .arg(group)
                       .arg(spec))) {
            while (q.next()) {
                values << q.value(0).toString();
            }
        }
        selected[QString::number(spec)] = values;
    }

    // The top category with the most categories below it.
    QHash<qlonglong, QVector<qlonglong>> children;
    QVector<qlonglong> tops;
    if (q.exec("SELECT product_category_id, parent_id FROM product_category")) {
        while (q.next()) {
            children[q.value(1).toLongLong()] << q.value(0).toLongLong();
            if (q.value(1).toLongLong() == 1) {
                tops << q.value(0).toLongLong();
            }
        }
    }
    std::function<int(qlonglong)> countBelow = [&](qlonglong id) {
        int n = 0;
        for (qlonglong c : children.value(id)) {
            n += 1 + countBelow(c);
        }
        return n;
    };
    qlonglong top = tops.isEmpty() ? 1 : tops.first();
    for (qlonglong t : tops) {
        if (countBelow(t) > countBelow(top)) {
            top = t;
        }
    }
    double averagePrice = 0;
    if (q.exec("SELECT AVG(price_value) FROM product") && q.next()) {
        averagePrice = q.value(0).toDouble();
    }

    cases << Case{"getAll()", "getAll", QJsonArray{}};
    cases << Case{"getAll(), first call after getDatabase", "getAll", QJsonArray{}, Case::Selection::Again,
                  kFirstReadRatio};
    cases << Case{"getAll(), first read of a newly selected catalogue", "getAll", QJsonArray{}, Case::Selection::Fresh,
                  kFirstReadRatio};
    cases << Case{"getAll(\"" + categoryWord + "\")", "getAll", QJsonArray{categoryWord, 0, "", "", true}};
    const QString sphere =
        mostLinkedTitle(q, "product_category_sphere", "product_category_has_sphere", "product_category_sphere_id");
    const QString func =
        mostLinkedTitle(q, "product_category_func", "product_category_has_func", "product_category_func_id");
    // The screens filter with a sub-query of the link table (see DbConnect.js); these two are
    // compared with the join of the link table that the category tree's description gives, a
    // different statement that finds the same categories (listing one once per link).
    cases << Case{"getAll(sphere \"" + sphere + "\"), against the link join",
                  "getAll",
                  QJsonArray{"", 0, sphere, "", true},
                  Case::Selection::Kept,
                  kQueryRatio,
                  withLinkJoin};
    cases << Case{"getAll(function \"" + func + "\"), against the link join",
                  "getAll",
                  QJsonArray{"", 0, "", func, true},
                  Case::Selection::Kept,
                  kQueryRatio,
                  withLinkJoin};
    cases << Case{"searchProducts(\"" + productWord + "\")", "searchProducts", QJsonArray{productWord, false}};
    cases << Case{QStringLiteral("getProducts(2 specs, %1 products)").arg(groupSize), "getProducts",
                  QJsonArray{group, "", 0, 0, selected}};
    cases << Case{QStringLiteral("getProducts(2 specs, %1 products) into the group's list").arg(groupSize),
                  "getProductsIntoGroupList", QJsonArray{group, "", 0, 0, selected}};
    cases << Case{QStringLiteral("getSpecProdGroup(%1)").arg(group), "getSpecProdGroup", QJsonArray{group}};
    cases << Case{QStringLiteral("getCategoriesFromFilter(top %1, %2 below)").arg(top).arg(countBelow(top)),
                  "getCategoriesFromFilter",
                  QJsonArray{top, qRound64(averagePrice * 0.5), qRound64(averagePrice * 1.5), QJsonObject{}}};
    return cases;
}

bool writeBasket(int rows) {
    const QString file = OfflineStorage::databasePath(OfflineStorage::baseName("basket"));
    QFile::remove(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-basket");
        db.setDatabaseName(file);
        if (!db.open()) {
            return false;
        }
        QSqlQuery q(db);
        q.exec(QString::fromLatin1(BasketStore::createTableStatement()));
        db.transaction();
        for (int i = 0; i < rows; ++i) {
            q.prepare(
                "INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                "VALUES (?, ?, ?, 'шт', ?, 0.5, 0.001)");
            q.addBindValue(100000 + i);
            q.addBindValue(1 + i % 17);
            q.addBindValue(
                QStringLiteral("Выключатель автоматический ВА-47-29 %1P %2А, характеристика C").arg(1 + i % 4).arg(i));
            q.addBindValue(i % 10 ? QVariant(999 + 37 * i) : QVariant());
            q.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("bench-basket");
    return true;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_LOGGING_RULES", "qml.debug=false;default.debug=false");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: nevk-bench-query CATALOGUE.sqlite SCRATCH_DIR\n";
        return 2;
    }
    const QString source = QFileInfo(args.at(1)).absoluteFilePath();
    const QString scratch = QDir(args.at(2)).absoluteFilePath("query-install");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch + "/Win32");
    QDir::setCurrent(scratch + "/Win32");
    QDir().mkpath(databasesDirectory());

    const QString logicalName = QStringLiteral("0database01.03.2016");
    const QString base = OfflineStorage::baseName(logicalName);
    const QString installed = OfflineStorage::databasePath(base);
    if (!QFile::copy(source, installed) || !OfflineStorage::writeCatalogueDescriptor(base)) {
        err << "cannot install " << source << "\n";
        return 1;
    }
    const QByteArray sourceHash = fileHash(source);

    registerQmlTypes();
    QQmlEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(NEVK_BENCH_QML)));
    std::unique_ptr<QObject> bench(component.create());
    if (!bench) {
        err << component.errorString() << "\n";
        return 1;
    }
    QVariant opened;
    QMetaObject::invokeMethod(bench.get(), "open", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, logicalName));
    if (!opened.toBool()) {
        err << "cannot open the catalogue through LocalStorage\n";
        return 1;
    }

    double smallestReference = std::numeric_limits<double>::max();
    for (const Case &c : chooseCases(installed)) {
        const QString argsJson = QString::fromUtf8(QJsonDocument(c.args).toJson(QJsonDocument::Compact));
        const auto open = [&](const QString &name) {
            QMetaObject::invokeMethod(bench.get(), "open", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, name));
        };
        const QString otherCatalogue = QStringLiteral("bench-other-catalogue");
        // The statements of a first call, with nothing read before.
        open(otherCatalogue);
        open(logicalName);
        QVariant statements;
        QMetaObject::invokeMethod(bench.get(), "statements", Q_RETURN_ARG(QVariant, statements), Q_ARG(QVariant, c.op),
                                  Q_ARG(QVariant, argsJson));
        QVariant count;
        const double ours = medianMs(
            [&] {
                if (c.selection != Case::Selection::Kept) {
                    open(logicalName);
                }
                QMetaObject::invokeMethod(bench.get(), "run", Q_RETURN_ARG(QVariant, count), Q_ARG(QVariant, c.op),
                                          Q_ARG(QVariant, argsJson));
            },
            [&] {
                if (c.selection == Case::Selection::Fresh) {
                    open(otherCatalogue);
                }
            });
        err << c.figure << ": " << count.toInt() << " results; " << argsJson << "\n";
        const QString script = sqlScript(statements.toString().toUtf8());
        const QString referenceScript = c.reference ? c.reference(script) : script;
        if (qEnvironmentVariableIsSet("NEVK_BENCH_SHOW_SQL")) {
            err << referenceScript << "\n";
        }
        // A first read is compared with the tool's first question, a kept answer with its
        // repeated one.
        const bool firstRead = c.selection == Case::Selection::Fresh;
        const double reference =
            firstRead ? coldReferenceMs(installed, referenceScript) : referenceMs(installed, referenceScript);
        smallestReference = std::min(smallestReference, reference);
        printFigure(firstRead ? c.figure + " (sqlite3: its first question)" : c.figure, ours, reference, c.maxRatio);
    }

    // What a call of the harness costs without an operation (the call from C++, the arguments'
    // parse): part of every figure above, so it must stay a small part of the smallest of them.
    {
        QVariant count;
        const double ours = medianMs([&] {
            QMetaObject::invokeMethod(bench.get(), "run", Q_RETURN_ARG(QVariant, count),
                                      Q_ARG(QVariant, QStringLiteral("none")), Q_ARG(QVariant, QStringLiteral("[]")));
        });
        printLine(QStringLiteral("(the harness's call alone, in every figure)"), ours, 0,
                  QStringLiteral("<= 0.25x the smallest ref"), ours <= 0.25 * smallestReference);
    }

    // The basket export of 1,000 rows: no query-layer operation but the writing of a workbook,
    // which the sqlite3 tool does not do; its reference only reads the rows, so the figure keeps a
    // time target of its own and shows the ratio for information.
    if (writeBasket(1000)) {
        BasketExport exporter;
        bool saved = true;
        const double ours = medianMs([&] { saved = exporter.exportBasket() == BasketExport::Result::Saved && saved; });
        const double reference =
            referenceMs(OfflineStorage::databasePath(OfflineStorage::baseName("basket")), "SELECT * FROM basket;\n");
        constexpr double kExportTargetMs = 300;
        printLine(saved ? "basket export (1000 rows; reference: reading them)" : "basket export (1000 rows, FAILED)",
                  ours, reference, QStringLiteral("<= %1 ms").arg(kExportTargetMs), saved && ours <= kExportTargetMs);
    }

    bench.reset();
    const bool unchanged = fileHash(installed) == sourceHash && QFileInfo(installed).size() == QFileInfo(source).size();
    out << "catalogue file byte-identical after the run\t" << (unchanged ? "yes" : "no") << "\t-\t-\tyes\t"
        << (unchanged ? "PASS" : "FAIL") << '\n';
    return 0;
}
