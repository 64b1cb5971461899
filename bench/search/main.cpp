// bench-search index CATALOGUE
//   build <median ms> <resident MB> <buffer MB> <products> <words>   three builds of the product index
//   query <label> <median ms> <rows>                          one search, median of 31, per text
//   analogues <kinds ms> <first ms> <median ms> <rows> <product>   the kinds of the groups read (in
//       the program, by the index's worker after its build), the analogues of the first card, the
//       median of 15 cards; the product is one of them, for the reference
//   typo <label> <median ms> <rows> <meant>                   one search of a text with typing
//       errors or trade words, median of 31, and the text the user meant (for the reference)
// bench-search screen CATALOGUE
//   enter <median> <worst> <search> <index> <plain>   Enter in the search field to the first frame
//       that shows the result list with the index's rows (20 searches, real window), then the
//       median milliseconds of the query layer's product search as the screen runs it, of the
//       index's share (its search and the reading of its rows), and of the product search reading
//       every product, for the same texts
//   key <median> <worst>   the last key of a text typed into the search field to the first frame
//       that shows the index's rows for the whole text (20 texts, the typing pause included)
// The texts are those the run script gives sqlite3 too; see `kTexts`.
#include "../common/frametimer.h"
#include "../common/harness.h"
#include "app/paths.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "app/webengine.h"
#include "search/analoguefinder.h"
#include "search/productindexdata.h"
#include "storage/backendconnection.h"
#include "storage/catalogueconnection.h"
#include "storage/offlinestorage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

struct BenchText {
    const char *label;
    const char *text;
};

// One, two and three words, and a 4-digit article fragment, from the large catalogue's titles.
const BenchText kTexts[] = {
    {"1 word", "выключатель"},
    {"2 words", "выключатель 3P"},
    {"3 words", "выключатель автоматический C16"},
    {"4-digit fragment", "2368"},
};

// Typing errors and the trade's words, each with the text the user meant.
const BenchText kTypos[][2] = {
    {{"1 typo", "выклюатель"}, {"", "выключатель"}},
    {{"2 typos", "авотматичесуий"}, {"", "автоматический"}},
    {{"trade words", "автомат 2п с16"}, {"", "выключатель автоматический 2P C16"}},
    {{"a typo in a word half typed", "выклюат"}, {"", "выключат"}},
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

std::unique_ptr<ProductIndexData> build(const QString &file) {
    auto data = std::make_unique<ProductIndexData>();
    QString error;
    if (!data->build(file, {}, &error)) {
        return nullptr;
    }
    return data;
}

void benchAnalogues(const QString &file);

int benchIndex(const QString &file) {
    QVector<double> times;
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<ProductIndexData> kept = build(file);
    times.append(timer.nsecsElapsed() / 1e6);
    if (!kept) {
        std::fprintf(stderr, "cannot build the index of %s\n", qPrintable(file));
        return 1;
    }
    const double resident = residentMegabytes() - before;
    for (int i = 0; i < 2; ++i) {
        timer.restart();
        build(file);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("build %.1f %.1f %.1f %d %d\n", median(times), resident, kept->bytes() / 1048576.0, kept->size(),
                kept->wordCount());
    // Median milliseconds of 31 searches of the text, and the rows found.
    auto timeSearch = [&](const char *text, int *rows) {
        ProductQuery query;
        query.text = QString::fromUtf8(text);
        query.typing = true;  // as the search screen asks while keys come
        QVector<double> runs;
        for (int i = 0; i < 31; ++i) {
            timer.restart();
            *rows = kept->find(query).size();
            runs.append(timer.nsecsElapsed() / 1e6);
        }
        return median(runs);
    };
    int rows = 0;
    for (const BenchText &text : kTexts) {
        const double ms = timeSearch(text.text, &rows);
        std::printf("query %s\t%.2f %d\n", text.label, ms, rows);
    }
    for (const auto &typo : kTypos) {
        const double ms = timeSearch(typo[0].text, &rows);
        std::printf("typo %s\t%.2f %d %s\n", typo[0].label, ms, rows, typo[1].text);
    }
    benchAnalogues(file);
    return 0;
}

// Products spread over the catalogue that have main characteristics.
QVector<qint64> productsWithMainValues(const QString &file, int count) {
    QVector<qint64> ids;
    sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("bench"));
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT DISTINCT o.object_id FROM object_has_spec o JOIN spec s ON s.spec_id = o.spec_id "
                       "WHERE s.is_main = 1 AND o.object_id % 97 = 0 ORDER BY o.object_id",
                       -1, &query, nullptr);
    QVector<qint64> all;
    while (sqlite3_step(query) == SQLITE_ROW) {
        all.append(sqlite3_column_int64(query, 0));
    }
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    for (int i = 0; i < count && !all.isEmpty(); ++i) {
        ids.append(all.at(static_cast<int>(static_cast<qint64>(all.size()) * i / count)));
    }
    return ids;
}

void benchAnalogues(const QString &file) {
    const QVector<qint64> products = productsWithMainValues(file, 15);
    if (products.isEmpty()) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    AnalogueFinder::prepare(file);
    const double kinds = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const int rows = AnalogueFinder::find(file, products.first()).size();
    const double first = timer.nsecsElapsed() / 1e6;
    QVector<double> cards;
    for (const qint64 id : products) {
        timer.restart();
        AnalogueFinder::find(file, id);
        cards.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("analogues %.1f %.1f %.1f %d %lld\n", kinds, first, median(cards), rows,
                static_cast<long long>(products.at(7)));
}

// Waits, handling events, until the harness says the search screen shows rows for the text.
bool waitForShown(QQuickWindow *window, const QString &text) {
    QElapsedTimer wait;
    wait.start();
    while (bench::call(window, "shownText").toString() != text) {
        if (wait.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The last key of the text to the first frame with the index's rows for the whole text.
double keyToRows(QQuickWindow *window, const QString &text) {
    bench::call(window, "prepare", text.chopped(1));
    waitForShown(window, text.chopped(1));
    timeToFrame(window, [] {});
    QElapsedTimer timer;
    timer.start();
    const QString key = text.right(1);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QCoreApplication::sendEvent(window, &release);
    if (!waitForShown(window, text)) {
        return 10000;
    }
    timeToFrame(window, [] {});
    return timer.nsecsElapsed() / 1e6;
}

int benchScreen(const QString &file) {
    if (!bench::installCatalogue(file)) {
        std::fprintf(stderr, "cannot install %s\n", qPrintable(file));
        return 2;
    }
    registerQmlTypes();
    QQmlApplicationEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    engine.load(QUrl("qrc:/bench-search/harness.qml"));
    if (engine.rootObjects().isEmpty()) {
        return 2;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    timeToFrame(window, [] {});
    // The index is built in the background at start; the figure is for searches once it is there.
    QElapsedTimer wait;
    wait.start();
    while (!bench::call(window, "prepare", QString()).toBool() && wait.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    QVector<double> times;
    const QStringList texts{QString::fromUtf8("2368"), QString::fromUtf8("fdnjvfn"),
                            QString::fromUtf8("выключатель 3р с16"), QString::fromUtf8("автомат 16"),
                            QString::fromUtf8("ва-101 3p")};
    for (int i = 0; i < 20; ++i) {
        const QString text = texts.at(i % texts.size());
        bench::call(window, "prepare", text);
        timeToFrame(window, [] {});
        times.append(timeToFrame(window, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(window, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(window, &release);
        }));
        std::fprintf(stderr, "enter \"%s\" %.1f ms, rows %s\n", qPrintable(text), times.last(),
                     qPrintable(bench::call(window, "rows").toString()));
    }
    QVector<double> own;
    QVector<double> index;
    QVector<double> plain;
    for (const QString &text : texts) {
        const QVariantList shares = bench::call(window, "shareTimes", text).toList();
        own.append(shares.value(0).toDouble());
        index.append(shares.value(1).toDouble());
        plain.append(shares.value(2).toDouble());
        std::fprintf(stderr, "\"%s\": product search %.0f ms (reading every product %.0f ms), index %.0f ms\n",
                     qPrintable(text), own.last(), plain.last(), index.last());
    }
    std::printf("enter %.1f %.1f %.1f %.1f %.1f\n", median(times), *std::max_element(times.begin(), times.end()),
                median(own), median(index), median(plain));
    QVector<double> keys;
    const QStringList typed{QString::fromUtf8("выключа"),    QString::fromUtf8("выклюатель"),
                            QString::fromUtf8("автомат 16"), QString::fromUtf8("автомат 2п с16"),
                            QString::fromUtf8("2368"),       QString::fromUtf8("выключатель 3р с1"),
                            QString::fromUtf8("контактор"),  QString::fromUtf8("fdnjvfn"),
                            QString::fromUtf8("ва-101 3"),   QString::fromUtf8("авотматический")};
    for (int i = 0; i < 20; ++i) {
        const QString text = typed.at(i % typed.size());
        keys.append(keyToRows(window, text));
        std::fprintf(stderr, "key \"%s\" %.1f ms, rows %s\n", qPrintable(text), keys.last(),
                     qPrintable(bench::call(window, "rows").toString()));
    }
    std::printf("key %.1f %.1f\n", median(keys), *std::max_element(keys.begin(), keys.end()));
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-search index|screen CATALOGUE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("index")) {
        QCoreApplication app(argc, argv);
        qInstallMessageHandler(quiet);
        return benchIndex(file);
    }
    prepareWebEngine();
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    return benchScreen(file);
}
