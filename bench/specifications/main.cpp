// Two figures of the saved specifications, each the median of several runs from the request to
// the first frame that shows the result:
//   open    a saved specification of ROWS rows (a tenth of them repriced since) opened onto the
//           specification screen: read, compared with the catalogue, put into the basket, shown;
//   import  a workbook read, matched to the catalogue and shown in the import preview.
// Usage: bench-specifications CATALOGUE WORKBOOK ROWS; prints "open-ms import-ms".
#include "../common/frametimer.h"
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "storage/offlinestorage.h"
#include "workspace/specificationstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// Takes the list by value, so sorting leaves the caller's measurements in run order. With five
// times the result is the one at index 2; an even count gives the upper of the two middle values.
// The list must not be empty, since `at` needs a valid index.
double median(QVector<double> times) {
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The catalogue installed as the current one, as the installer leaves it.
bool installCatalogue(const QString &source) {
    const QString name = QStringLiteral("0database15.12.2026");
    const QString base = OfflineStorage::baseName(name);
    // QFile::copy refuses to overwrite, so a catalogue left by an earlier run has to go first or
    // the copy below fails.
    QFile::remove(OfflineStorage::databasePath(base));
    if (!QFile::copy(source, OfflineStorage::databasePath(base)) || !OfflineStorage::writeCatalogueDescriptor(base)) {
        return false;
    }
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    // Both keys describe the same file: `base` is derived from `name` and also names the copied
    // database, so the three must change together.
    settings.setValue("dbHash", base);
    settings.setValue("dbName", name);
    return true;
}

// A specification of the catalogue's first `count` products, every tenth priced differently.
qint64 saveSpecification(const QString &catalogue, int count) {
    QVector<SpecificationRow> rows;
    {
        // The inner block ends the lives of `db` and `q` before removeDatabase below; Qt warns
        // about a connection still in use if either outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(catalogue);
        if (!db.open()) {
            return 0;
        }
        QSqlQuery q(db);
        // The fixed order makes every run pick the same products. The catalogue needs at least
        // `count` of them, because main compares the rows shown with ROWS.
        q.exec(QStringLiteral("SELECT product_id, title, measure, price_value, weight, volume FROM product "
                              "ORDER BY product_id LIMIT %1")
                   .arg(count));
        while (q.next()) {
            SpecificationRow row;
            row.productId = q.value(0).toLongLong();
            // `rows.size()` is the index of the row being built, so quantities cycle from 1 to 9:
            // row 0 gets 1, row 8 gets 9, row 9 gets 1 again.
            row.quantity = 1 + rows.size() % 9;
            row.title = q.value(1).toString();
            row.measure = q.value(2).toString();
            // Rows 0, 10, 20 and so on are saved 100 above the catalogue, so a price of 45000
            // becomes 45100 and opening finds a difference. A null price stays null, even on a
            // tenth row, instead of turning into 0.
            row.priceValue = q.value(3).isNull()
                                 ? QVariant()
                                 : QVariant(q.value(3).toLongLong() + (rows.size() % 10 == 0 ? 100 : 0));
            row.weight = q.value(4);
            row.volume = q.value(5);
            rows.append(row);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    SpecificationStore store;
    // The id goes back to main, which takes 0 as failure, the same value returned when the
    // catalogue does not open.
    return store.create({0, QStringLiteral("Бенчмарк")}, rows);
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench-specifications CATALOGUE WORKBOOK ROWS\n");
        return 2;
    }
    const QString catalogue = QString::fromLocal8Bit(argv[1]);
    const QString workbook = QString::fromLocal8Bit(argv[2]);
    const int rows = QString(argv[3]).toInt();
    // QFile::copy does not create folders, so this must precede installCatalogue.
    QDir().mkpath(databasesDirectory());
    // Starts without the specifications saved by earlier runs.
    QFile::remove(SpecificationStore::defaultFile());
    if (!installCatalogue(catalogue)) {
        std::fprintf(stderr, "could not install %s\n", argv[1]);
        return 1;
    }
    const qint64 id = saveSpecification(catalogue, rows);
    if (id == 0) {
        std::fprintf(stderr, "could not save the specification\n");
        return 1;
    }

    registerQmlTypes();
    QQmlApplicationEngine engine;
    // Set before the load, so that QML opening its databases during start-up already looks in this
    // folder.
    engine.setOfflineStoragePath(dataDirectory());
    engine.load(QUrl("qrc:/bench-specifications/harness.qml"));
    if (engine.rootObjects().isEmpty()) {
        return 2;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject *tools = window->findChild<QObject *>(QStringLiteral("specificationTools"));
    QObject *importPanel = window->findChild<QObject *>(QStringLiteral("importPanel"));
    if (!tools || !importPanel) {
        std::fprintf(stderr, "the specification tools are not on the screen\n");
        return 1;
    }
    // An empty action waits for a frame, keeping the window's first drawing out of the first
    // figure.
    timeToFrame(window, [] {});

    QVector<double> opening;
    QVector<double> importing;
    for (int i = 0; i < 5; ++i) {
        // Emptied and drawn outside the timing, so each run opens onto an empty basket.
        QMetaObject::invokeMethod(window, "clearBasket");
        timeToFrame(window, [] {});
        opening.append(timeToFrame(window, [&] { QMetaObject::invokeMethod(tools, "openNow", Q_ARG(QVariant, id)); }));
        QVariant shown;
        QMetaObject::invokeMethod(window, "basketRows", Q_RETURN_ARG(QVariant, shown));
        // A time counts only if the whole specification arrived; otherwise the benchmark stops
        // without printing figures.
        if (shown.toInt() != rows) {
            std::fprintf(stderr, "shown %d rows of %d\n", shown.toInt(), rows);
            return 1;
        }

        importing.append(
            timeToFrame(window, [&] { QMetaObject::invokeMethod(tools, "importFile", Q_ARG(QVariant, workbook)); }));
        const QVariant preview = importPanel->property("preview");
        const int lines = preview.toMap().value(QStringLiteral("lines")).toList().size();
        if (lines == 0) {
            std::fprintf(stderr, "the preview is empty: %s\n",
                         qPrintable(preview.toMap().value(QStringLiteral("message")).toString()));
            return 1;
        }
        // Closed again so that the next run's import starts from the same state.
        QMetaObject::invokeMethod(importPanel, "close");
        std::fprintf(stderr, "open %.1f ms, import %.1f ms (%d lines)\n", opening.last(), importing.last(), lines);
    }
    std::printf("%.1f %.1f\n", median(opening), median(importing));
    return 0;
}
