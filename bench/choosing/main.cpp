// Choosing in the large product group of the large catalogue, in a real window:
//   counts <median> <worst> <first>  the filter counts after a tick, the counter alone (20 ticks),
//                                 and its first count of the group, which reads the group
//   screen <median> <worst>       a tick until the frame that shows the new counts (20 ticks)
//   sort <median> <worst>         a click on a column heading until the frame that shows the order
//   chips <characteristics> <values> <products>
// With --sql it prints instead one statement that counts the same for a choice on two
// characteristics, for the sqlite3 tool to run as the reference.
// Arguments: [--sql] the catalogue database file, the id of the large product group.
#include "../common/frametimer.h"
#include "../common/harness.h"
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "app/webengine.h"
#include "choosing/facetcounter.h"
#include "storage/offlinestorage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

const char kCatalogueName[] = "0database01.03.2016";

QVariant call(QObject *object, const char *method, const QVariant &a = QVariant(), const QVariant &b = QVariant()) {
    QVariant result;
    if (b.isValid()) {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                  Q_ARG(QVariant, b));
    } else if (a.isValid()) {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    } else {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result));
    }
    return result;
}

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double worst(const QVector<double> &values) {
    return *std::max_element(values.begin(), values.end());
}

// The characteristics of the group's filter and their first two values, read from spec_values.
QVector<QStringList> groupChips(const QString &file, int groupId) {
    QVector<QStringList> chips;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "chips");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.prepare(
            "SELECT spec_id, json_extract(\"values\", '$[0]'), json_extract(\"values\", '$[1]') FROM spec_values "
            "WHERE product_category_id = ? ORDER BY spec_id");
        q.addBindValue(groupId);
        q.exec();
        while (q.next()) {
            chips.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
    }
    QSqlDatabase::removeDatabase("chips");
    return chips;
}

QString quoted(const QString &text) {
    return QLatin1Char('\'') + QString(text).replace("'", "''") + QLatin1Char('\'');
}

// The same counts in one statement, for the sqlite3 tool: the total of the selection, then per
// value of every characteristic the group's filter offers, the products that have it and meet
// the other characteristics' choice. `chosen` holds (spec id, value) pairs of distinct specs.
QString countingStatement(int groupId, const QVector<QPair<QString, QString>> &chosen) {
    QStringList tables{
        QString("base(id) AS (SELECT product_id FROM product WHERE product_category_id = %1)").arg(groupId)};
    QString totalWhere;
    QString facetWhere;
    for (int i = 0; i < chosen.size(); ++i) {
        tables << QString(
                      "chosen%1(id) AS (SELECT o.object_id FROM base CROSS JOIN object_has_spec o ON o.object_id = "
                      "base.id WHERE o.spec_id = %2 AND o.value IN (%3))")
                      .arg(i)
                      .arg(chosen.at(i).first, quoted(chosen.at(i).second));
        totalWhere += QString(i == 0 ? " WHERE" : " AND") + QString(" id IN (SELECT id FROM chosen%1)").arg(i);
        facetWhere +=
            QString(" AND (o.spec_id = %1 OR o.object_id IN (SELECT id FROM chosen%2))").arg(chosen.at(i).first).arg(i);
    }
    return "WITH " + tables.join(", ") + " SELECT NULL, NULL, COUNT(*) FROM base" + totalWhere +
           " UNION ALL SELECT o.spec_id, o.value, COUNT(DISTINCT o.object_id) FROM base CROSS JOIN object_has_spec o"
           " ON o.object_id = base.id WHERE o.spec_id IN (SELECT spec_id FROM spec_values WHERE product_category_id "
           "= " +
           QString::number(groupId) + ")" + facetWhere + " GROUP BY o.spec_id, o.value;";
}

}  // namespace

int main(int argc, char *argv[]) {
    const bool sqlOnly = argc > 1 && QByteArray(argv[1]) == "--sql";
    const int first = sqlOnly ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: bench-choosing [--sql] CATALOGUE GROUP_ID\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[first]);
    const int groupId = QString::fromLocal8Bit(argv[first + 1]).toInt();
    if (sqlOnly) {
        QCoreApplication app(argc, argv);
        const QVector<QStringList> chips = groupChips(file, groupId);
        if (chips.size() < 2) {
            return 1;
        }
        std::printf("%s\n", qPrintable(countingStatement(groupId, {{chips.at(0).at(0), chips.at(0).at(1)},
                                                                   {chips.at(1).at(0), chips.at(1).at(2)}})));
        return 0;
    }

    prepareWebEngine();
    QApplication app(argc, argv);
    if (!bench::installCatalogue(file, kCatalogueName)) {
        return 2;
    }
    const QVector<QStringList> chips = groupChips(file, groupId);
    registerQmlTypes();
    QQmlApplicationEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    engine.load(QUrl("qrc:/bench-choosing/harness.qml"));
    if (engine.rootObjects().isEmpty() || chips.size() < 2) {
        return 2;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    timeToFrame(window, [] {});
    timeToFrame(window, [&] { call(window, "openGroup", groupId); });
    if (call(window, "productRows").toInt() != 2000) {
        std::fprintf(stderr, "the group shows %d products\n", call(window, "productRows").toInt());
        return 1;
    }
    // The group's first counts come a frame after its products (they have a row of their own):
    // the ticks start once they are on screen.
    QElapsedTimer firstCounts;
    firstCounts.start();
    while (call(window, "showCount").toInt() < 0 && firstCounts.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    timeToFrame(window, [] {});
    int values = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "values");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QString("SELECT SUM(json_array_length(\"values\")) FROM spec_values WHERE product_category_id = %1")
                   .arg(groupId));
        values = q.next() ? q.value(0).toInt() : 0;
    }
    QSqlDatabase::removeDatabase("values");

    // The counter alone: the selections a user makes tick by tick (two characteristics at a time).
    FacetCounter counter;
    counter.setDatabaseName(kCatalogueName);
    // The first count of a group reads it from the catalogue (when the group is opened).
    QElapsedTimer firstTimer;
    firstTimer.start();
    if (counter.count(groupId, QString(), {}, {}, {}).value("total").toInt() != 2000) {
        return 1;
    }
    const double firstRead = firstTimer.nsecsElapsed() / 1e6;
    QVector<double> counts;
    for (int i = 0; i < 20; ++i) {
        const QStringList &a = chips.at(i % chips.size());
        const QStringList &b = chips.at((i + 1) % chips.size());
        QVariantMap selection{{a.at(0), QVariantList{a.at(1)}}};
        if (i % 2) {
            selection.insert(b.at(0), QVariantList{b.at(2)});
        }
        QElapsedTimer timer;
        timer.start();
        const QVariantMap result = counter.count(groupId, QString(), {}, {}, selection);
        counts.append(timer.nsecsElapsed() / 1e6);
        if (result.value("total").toInt() < 0) {
            return 1;
        }
    }

    // On screen: a chip ticked (or unticked) until the frame that shows the new counts.
    QVector<double> screen;
    QVector<double> handler;
    for (int i = 0; i < 20; ++i) {
        const QStringList &chip = chips.at((i / 2) % chips.size());
        double inCall = 0;
        screen.append(timeToFrame(window, [&] {
            QElapsedTimer timer;
            timer.start();
            call(window, "tick", chip.at(0).toInt(), chip.at(1));
            inCall = timer.nsecsElapsed() / 1e6;
        }));
        handler.append(inCall);
        std::fprintf(stderr, "tick %s=%s %.1f ms (handler %.1f ms), shows %d\n", qPrintable(chip.at(0)),
                     qPrintable(chip.at(1)), screen.last(), inCall, call(window, "showCount").toInt());
    }

    // Sorting the 2,000 rows: name, name reversed, price, price reversed, article, article reversed.
    QVector<double> sort;
    for (const char *key : {"title", "title", "price_value", "price_value", "product_id", "product_id"}) {
        sort.append(timeToFrame(window, [&] { call(window, "sortBy", QString(key)); }));
        std::fprintf(stderr, "sort %s %.1f ms, first %d\n", key, sort.last(),
                     call(window, "firstShownArticle").toInt());
    }

    std::printf("counts %.2f %.2f %.1f\n", median(counts), worst(counts), firstRead);
    std::printf("screen %.1f %.1f\n", median(screen), worst(screen));
    std::printf("sort %.1f %.1f\n", median(sort), worst(sort));
    std::printf("chips %d %d %d\n", chips.size(), values, call(window, "productRows").toInt());
    return 0;
}
